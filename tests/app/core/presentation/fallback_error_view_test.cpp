/*
 * Checks that a widget which fails to build is replaced by an error view while its neighbours stay
 * as they are. buildGuarded() runs a build function; when that throws or returns null, it returns
 * whatever the installed error view builder makes from the error text. That builder is shared by
 * the whole process, so the fixture installs the standard one before each of its tests, and the
 * last test puts it back after using its own.
 */
#include "app/core/presentation/fallback_error_view.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <stdexcept>

namespace morvik {
namespace {

QWidget* failingPart() {
    // This text is expected unchanged in the view, in its label and in the console line.
    throw std::runtime_error("roster query failed: permission-denied");
}

QWidget* workingPart() {
    auto* label = new QLabel(QStringLiteral("Attendance 92%"));
    label->setObjectName(QStringLiteral("workingPart"));
    return label;
}

class FallbackErrorViewTest : public ::testing::Test {
protected:
    void SetUp() override { installFallbackErrorView(); }
    // GoogleTest creates a new fixture for each test, so lines captured in one test do not count
    // in another.
    testing::ConsoleCapture console;
};

TEST_F(FallbackErrorViewTest, ReplacesOnlyThePartThatFailedToBuild) {
    QWidget panel;
    auto* layout = new QHBoxLayout(&panel);
    layout->addWidget(buildGuarded(QStringLiteral("attendance tile"), workingPart, &panel));
    layout->addWidget(buildGuarded(QStringLiteral("roster tile"), failingPart, &panel));

    const auto fallbacks = panel.findChildren<FallbackErrorView*>();
    // This must stop the test on a wrong count, because fallbacks[0] is read below.
    ASSERT_EQ(fallbacks.size(), 1);
    panel.resize(1400, 400);
    panel.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(fallbacks[0]->errorText(), "roster query failed: permission-denied");
    EXPECT_EQ(fallbacks[0]->findChild<QLabel*>(QStringLiteral("fallbackErrorTitle"))->text(),
              "This component could not be loaded.");
    EXPECT_TRUE(fallbacks[0]->findChild<QLabel*>(QStringLiteral("fallbackErrorTitle"))->font().bold());
    EXPECT_EQ(fallbacks[0]->findChild<QLabel*>(QStringLiteral("fallbackErrorText"))->text(),
              "roster query failed: permission-denied");
    ASSERT_NE(panel.findChild<QLabel*>(QStringLiteral("workingPart")), nullptr);
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("workingPart"))->text(), "Attendance 92%");

    // Just one line may name the failed part, and the part that was built leaves none.
    EXPECT_EQ(
        console.matching(QStringLiteral("] BUILD FAILED roster tile: roster query failed: permission-denied")).size(),
        1);
    EXPECT_TRUE(console.matching(QStringLiteral("attendance tile")).isEmpty());
}

TEST_F(FallbackErrorViewTest, APartThatBuildsNothingFailsToo) {
    // The cast gives the lambda the return type QWidget*; a bare nullptr would make it
    // std::nullptr_t.
    QWidget* part = buildGuarded(QStringLiteral("empty tile"), [] { return static_cast<QWidget*>(nullptr); });
    // No parent was passed to buildGuarded(), so the test has to delete the widget itself.
    std::unique_ptr<QWidget> owned(part);
    ASSERT_NE(qobject_cast<FallbackErrorView*>(part), nullptr);
    EXPECT_EQ(qobject_cast<FallbackErrorView*>(part)->errorText(), "empty tile built nothing");
}

TEST_F(FallbackErrorViewTest, ALongErrorIsCutToFiveLinesWithAnEllipsis) {
    QString error;
    for (int i = 0; i < 60; ++i)
        error += QStringLiteral("word%1 ").arg(i);
    const QFont font;
    const QString shown = FallbackErrorView::elidedErrorText(error.trimmed(), font, 200);
    // Line breaks stand between lines, so a text cut to the limit holds one fewer than its number
    // of lines.
    EXPECT_EQ(shown.count(u'\n'), FallbackErrorView::maxErrorLines - 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();

    const QString shortError = QStringLiteral("not found");
    EXPECT_EQ(FallbackErrorView::elidedErrorText(shortError, font, 200), shortError);
}

TEST(FallbackErrorViewBeforeInstall, AFailedPartShowsTheErrorTextAlone) {
    // A plain label stands in for the standard view, which shows that buildGuarded() uses
    // whichever builder is set.
    setErrorViewBuilder([](const QString& error, QWidget* parent) -> QWidget* { return new QLabel(error, parent); });
    std::unique_ptr<QWidget> part(buildGuarded(QStringLiteral("tile"), failingPart));
    ASSERT_NE(qobject_cast<QLabel*>(part.get()), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(part.get())->text(), "roster query failed: permission-denied");
    installFallbackErrorView();
}

} // namespace
} // namespace morvik
