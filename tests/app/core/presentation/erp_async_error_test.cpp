/*
 * Pins how ErpAsyncError turns an error into a title, a message and an icon, and how its retry
 * button behaves. A table of error texts drives one parameterised test, which builds a view from
 * each text and compares the three results. The remaining tests cover failures passed as objects,
 * a title given by the caller, and the button with and without a callback.
 */
#include "app/core/presentation/erp_async_error.h"

#include "app/core/errors/failure.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/theme/theme_test_support.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <ostream>

namespace morvik {
namespace {

// The expected wording is spelled out here rather than read from the view, so a changed text on
// screen fails the tests until it is changed here too.
const QString permissionTitle = QStringLiteral("Unable to load data");
const QString permissionMessage = QStringLiteral("Missing or insufficient permissions. Retry or contact your admin.");
const QString networkTitle = QStringLiteral("Network error");
const QString networkMessage = QStringLiteral("Check your connection and try again.");
const QString otherTitle = QStringLiteral("Something went wrong");

// The rows below fill this struct by position, so the order of the fields matters.
struct WordingCase {
    // This also becomes the end of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    QString error;
    QString title;
    QString message; // empty: the error's own text
    QString icon;
    // GoogleTest finds this through the argument's type and prints the row's name instead of its
    // raw bytes.
    friend void PrintTo(const WordingCase& c, std::ostream* os) { *os << c.name; }
};

class ErpAsyncErrorWording : public ::testing::TestWithParam<WordingCase> {};

TEST_P(ErpAsyncErrorWording, ChoosesTheTextsByTheErrorsText) {
    const WordingCase& c = GetParam();
    const ErpAsyncError view(c.error);
    EXPECT_EQ(view.title(), c.title);
    EXPECT_EQ(view.message(), c.message.isEmpty() ? c.error : c.message);
    EXPECT_EQ(view.icon(), c.icon);
}

// Case matters: "permission-denied" and "PERMISSION_DENIED" are recognised, while
// "Permission-Denied" gets the general title. The last row mentions both kinds of trouble and
// shows that texts and icon are chosen apart: permission wins the texts, network wins the icon.
INSTANTIATE_TEST_SUITE_P(
    Errors, ErpAsyncErrorWording,
    ::testing::Values(
        WordingCase{"permissionDenied", "[cloud/permission-denied] The caller may not read this", permissionTitle,
                    permissionMessage, "error_outline"},
        WordingCase{"permissionUpperCase", "PERMISSION_DENIED: rules", permissionTitle, permissionMessage,
                    "error_outline"},
        WordingCase{"insufficientPermissions", "Missing or insufficient permissions.", permissionTitle,
                    permissionMessage, "error_outline"},
        WordingCase{"failedHostLookup", "Failed host lookup: 'cloud.example'", networkTitle, networkMessage,
                    "wifi_off"},
        WordingCase{"socket", "SocketException: Connection refused", networkTitle, networkMessage, "wifi_off"},
        WordingCase{"unavailable", "[cloud/unavailable] The service is currently unavailable", networkTitle,
                    networkMessage, "wifi_off"},
        WordingCase{"clientException", "ClientException: closed", networkTitle, networkMessage, "wifi_off"},
        WordingCase{"capitalNetworkIsNeither", "Network is down", otherTitle, "", "error_outline"},
        WordingCase{"capitalPermissionIsNeither", "Permission-Denied", otherTitle, "", "error_outline"},
        WordingCase{"bothGetPermissionTextsAndTheNoConnectionIcon", "permission-denied while network was down",
                    permissionTitle, permissionMessage, "wifi_off"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErpAsyncError, AFailureShowsItsTextFormAndAGivenTitleWins) {
    const ErpAsyncError failure(ServerFailure(QStringLiteral("Tenant not found")));
    EXPECT_EQ(failure.title(), otherTitle);
    // The kind of failure stands in front of its text, so the message is not just "Tenant not
    // found".
    EXPECT_EQ(failure.message(), QStringLiteral("ServerFailure: Tenant not found"));

    const ErpAsyncError titled(NetworkFailure(QStringLiteral("network unreachable")), {}, QStringLiteral("Fees"));
    EXPECT_EQ(titled.title(), QStringLiteral("Fees"));
    // A given title replaces the title alone; the message still follows from "network" in the
    // failure's text.
    EXPECT_EQ(titled.message(), networkMessage);
}

TEST(ErpAsyncError, RetryCallsTheActionAndIsDisabledWithoutOne) {
    testing::ScopedAnimations off(false);
    int retries = 0;
    ErpAsyncError withRetry(QStringLiteral("boom"), [&] { ++retries; });
    withRetry.show();
    auto* retry = qobject_cast<FilledIconButton*>(withRetry.actionWidget());
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    EXPECT_EQ(retry->iconName(), QStringLiteral("refresh"));
    EXPECT_EQ(retry->iconSize(), QSize(FilledIconButton::glyphSize, FilledIconButton::glyphSize));
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retries, 1);

    // Without a callback the button stays in place but is disabled, so the assertion that it
    // exists comes before the check of its state.
    const ErpAsyncError withoutRetry(QStringLiteral("boom"));
    ASSERT_NE(withoutRetry.actionWidget(), nullptr);
    EXPECT_FALSE(withoutRetry.actionWidget()->isEnabled());
}

} // namespace
} // namespace morvik
