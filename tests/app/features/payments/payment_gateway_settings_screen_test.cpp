/*
 * Checks who may read and change the payment gateway settings and which document they work on. A
 * school administrator uses the document named after the school, the super administrator the one
 * named "global", and the other users tried here are refused on saving. Each test stores settings
 * first, opens the screen, edits or saves, and then reads the database again, because a message
 * alone does not prove what was written.
 */
#include "app/features/payments/presentation/payment_gateway_settings_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/toggle_switch.h"

#include "payment_screen_environment.h"
#include "app/features/payments/data/payment_collections.h"

#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::PaymentScreenEnvironment;

// The uid is the same for all roles and is the value expected in `updatedBy` after a save.
AppUser paymentSettingsUser(UserRole role, std::optional<QString> school) {
    return AppUser{.uid = QStringLiteral("u-1"), .role = role, .schoolId = std::move(school)};
}

QStringList paymentSettingsDocuments(PaymentScreenEnvironment& env) {
    QStringList ids;
    for (const DocumentSnapshot& document : *env.service().collection(collections::paymentConfig).get())
        ids << document.id();
    // Sorted so that comparisons do not depend on the order in which the collection is read.
    ids.sort();
    return ids;
}

// Sets only the UPI fields and leaves the rest at the defaults of the config. It replaces the
// document directly, so it can also play a change made elsewhere while the screen is open.
void paymentSettingsStore(PaymentScreenEnvironment& env, const QString& id, const QString& vpa) {
    PaymentGatewayConfig config;
    config.upiEnabled = true;
    config.upiVpaPlaceholder = vpa;
    ASSERT_TRUE(
        env.service().collection(collections::paymentConfig).doc(id).set(paymentGatewayConfigToDocument(config)));
}

TEST(PaymentGatewaySettingsScreenTest, FillsOnceFromTheSchoolsSettingsAndSavesThem) {
    PaymentScreenEnvironment env(paymentSettingsUser(UserRole::schoolAdmin, QStringLiteral("A")));
    paymentSettingsStore(env, QStringLiteral("A"), QStringLiteral("a@bank"));
    // The platform's document holds a different address, so the field's text tells which of the
    // two was loaded.
    paymentSettingsStore(env, QStringLiteral("global"), QStringLiteral("platform@bank"));
    env.open(QStringLiteral("/dashboard/payments/settings"));
    auto* screen = env.screen<PaymentGatewaySettingsScreen>();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->upiSwitch()->isChecked());
    EXPECT_FALSE(screen->razorpaySwitch()->isChecked());
    EXPECT_EQ(screen->upiVpaField()->text(), QStringLiteral("a@bank"));
    EXPECT_EQ(screen->razorpayKeyField()->text(), QStringLiteral("YOUR_RAZORPAY_KEY_ID"));

    // A later change of the stored settings leaves the user's edits alone.
    screen->stripeKeyField()->setText(QStringLiteral("  pk_placeholder  "));
    screen->razorpaySwitch()->click();
    // The screen is already open with unsaved edits when the stored address changes underneath it.
    paymentSettingsStore(env, QStringLiteral("A"), QStringLiteral("changed@bank"));
    drainEvents();
    EXPECT_EQ(screen->upiVpaField()->text(), QStringLiteral("a@bank"));
    EXPECT_EQ(screen->stripeKeyField()->text(), QStringLiteral("  pk_placeholder  "));

    screen->saveButton()->click();
    drainEvents();
    EXPECT_EQ(env.snackText(), QStringLiteral("Payment gateway settings saved"));
    // The button must be back in its normal state once the save is done, ready for another one.
    EXPECT_EQ(screen->saveButton()->text(), QStringLiteral("Save"));
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    const DocumentSnapshot saved = *env.service().collection(collections::paymentConfig).doc("A").get();
    EXPECT_EQ(saved.get("razorpayEnabled"), DocumentValue(true));
    EXPECT_EQ(saved.get("stripePublishableKeyPlaceholder"), DocumentValue("pk_placeholder"));
    // The save writes what the form shows, so "a@bank" replaces the "changed@bank" stored in the
    // meantime.
    EXPECT_EQ(saved.get("upiVpaPlaceholder"), DocumentValue("a@bank"));
    EXPECT_EQ(saved.get("updatedBy"), DocumentValue("u-1"));
    // The test never enters this value, yet the saved document must carry it.
    EXPECT_EQ(saved.get("webhookSecretRef"), DocumentValue("secrets/payment_webhook"));
    // Saving for a school must leave the platform's own document as it was.
    EXPECT_EQ(env.service().collection(collections::paymentConfig).doc("global").get()->get("upiVpaPlaceholder"),
              DocumentValue("platform@bank"));
}

TEST(PaymentGatewaySettingsScreenTest, TheSuperAdministratorWorksOnThePlatformsSettings) {
    PaymentScreenEnvironment env(paymentSettingsUser(UserRole::superAdmin, std::nullopt));
    paymentSettingsStore(env, QStringLiteral("global"), QStringLiteral("platform@bank"));
    env.open(QStringLiteral("/dashboard/payments/settings"));
    auto* screen = env.screen<PaymentGatewaySettingsScreen>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->upiVpaField()->text(), QStringLiteral("platform@bank"));
    screen->saveButton()->click();
    drainEvents();
    EXPECT_EQ(env.snackText(), QStringLiteral("Payment gateway settings saved"));
    // The user has no school, so the save must reuse "global" and create no further document.
    EXPECT_EQ(paymentSettingsDocuments(env), QStringList{"global"});
}

// Every other role, and a school administrator without a school, is refused and nothing is written.
class PaymentGatewaySettingsRefusal : public ::testing::TestWithParam<std::pair<UserRole, std::optional<QString>>> {};

TEST_P(PaymentGatewaySettingsRefusal, SavesNothing) {
    PaymentScreenEnvironment env(paymentSettingsUser(GetParam().first, GetParam().second));
    // Stored so that the next check can tell the difference: were the platform's settings shown,
    // the field would read "platform@bank".
    paymentSettingsStore(env, QStringLiteral("global"), QStringLiteral("platform@bank"));
    env.open(QStringLiteral("/dashboard/payments/settings"));
    auto* screen = env.screen<PaymentGatewaySettingsScreen>();
    ASSERT_TRUE(screen);
    // Nothing is stored for the school, and without a school the platform's settings are not shown.
    EXPECT_EQ(screen->upiVpaField()->text(), QStringLiteral("school@upi"));
    // Makes a real edit, so that a save which got through would have something to write.
    screen->upiSwitch()->click();
    screen->saveButton()->click();
    drainEvents();
    // The screen opens for these users, and the refusal comes only when they try to save.
    EXPECT_EQ(env.snackText(), QStringLiteral("Admin access required"));
    EXPECT_EQ(paymentSettingsDocuments(env), QStringList{"global"});
}

// Accountant and principal have a school, so their role alone causes the refusal; the school
// administrator has the right role but no school to save for.
INSTANTIATE_TEST_SUITE_P(Users, PaymentGatewaySettingsRefusal,
                         ::testing::Values(std::pair{UserRole::accountant, std::optional<QString>(QStringLiteral("A"))},
                                           std::pair{UserRole::principal, std::optional<QString>(QStringLiteral("A"))},
                                           std::pair{UserRole::schoolAdmin, std::optional<QString>()}));

} // namespace
} // namespace morvik
