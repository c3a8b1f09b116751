/*
 * Checks how a campaign is split into one message per reachable recipient and a worded count of
 * those left out. Each case runs a one-channel campaign through the plan and compares the
 * addresses, in order, and the first unreachable text.
 */
#include "app/features/communication/domain/campaign_delivery_plan.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

CampaignRecipient planParent(const char* id, std::optional<QString> phone, std::optional<QString> email,
                             std::optional<QString> userId) {
    // The name is made from the id; the contact details stay as given, so blank or padded numbers
    // reach the plan untouched.
    return {QString::fromLatin1(id),
            CampaignRecipient::Kind::parent,
            QStringLiteral("Parent ") + id,
            std::move(phone),
            std::move(email),
            std::move(userId)};
}

struct DeliveryPlanCase {
    const char* name;
    CommunicationChannel channel;
    std::vector<CampaignRecipient> recipients;
    QStringList addresses;
    // The expected sentence about those left out, empty when everyone can be reached.
    QString unreachable;
};

class CampaignDeliveryPlanCases : public ::testing::TestWithParam<DeliveryPlanCase> {};

TEST_P(CampaignDeliveryPlanCases, EachRecipientGetsAnItemAtTheAddressItsChannelNeeds) {
    const DeliveryPlanCase& c = GetParam();
    CommunicationCampaign campaign;
    campaign.id = QStringLiteral("c1");
    campaign.title = QStringLiteral("Holiday");
    campaign.channels = {c.channel};
    campaign.schoolId = QStringLiteral("school-a");
    const CampaignDeliveryPlan plan = CampaignDeliveryPlan::of(campaign, c.recipients);
    QStringList addresses;
    for (const CampaignDeliveryPlan::Item& item : plan.items) {
        addresses << item.message.recipientAddress.value_or(QString());
        EXPECT_TRUE(item.key.startsWith(QStringLiteral("c1_") + communicationChannelName(c.channel) + "_"));
        // The default makes a missing campaign id fail the comparison instead of throwing.
        EXPECT_EQ(item.message.data.value("campaignId", ""), "c1");
    }
    EXPECT_EQ(addresses, c.addresses);
    // Just the first entry is compared, which is enough as each campaign here has a single
    // channel.
    EXPECT_EQ(plan.unreachable.empty() ? QString() : plan.unreachable.front().text(), c.unreachable);
}

// The blank number of b counts like the missing one of c, giving "2 parents", while " +912 " is
// trimmed and kept. One person left out takes the singular, and a parent mixed with a user becomes
// "recipients". For a push the address is the user id. Tests are named by index because GoogleTest
// does not accept the spaces and commas of the case names.
INSTANTIATE_TEST_SUITE_P(
    Channels, CampaignDeliveryPlanCases,
    ::testing::Values(
        DeliveryPlanCase{"sms takes the mobile number, a blank one is none",
                         CommunicationChannel::sms,
                         {planParent("a", "+911", "a@x", "a"), planParent("b", QStringLiteral("  "), "b@x", "b"),
                          planParent("c", std::nullopt, std::nullopt, std::nullopt)},
                         {"+911"},
                         "2 parents have no mobile number"},
        DeliveryPlanCase{"whatsapp takes the mobile number too",
                         CommunicationChannel::whatsapp,
                         {planParent("a", " +912 ", std::nullopt, std::nullopt)},
                         {"+912"},
                         ""},
        DeliveryPlanCase{"e-mail takes the address",
                         CommunicationChannel::email,
                         {planParent("a", "+911", "a@x", "a"), planParent("b", "+912", std::nullopt, "b")},
                         {"a@x"},
                         "1 parent has no e-mail address"},
        DeliveryPlanCase{"a push takes the account",
                         CommunicationChannel::fcm,
                         {planParent("a", "+911", "a@x", std::nullopt),
                          {"u1", CampaignRecipient::Kind::user, "Asha", std::nullopt, std::nullopt, "u1"},
                          {"u2", CampaignRecipient::Kind::user, "Ravi", std::nullopt, std::nullopt, std::nullopt}},
                         {"u1"},
                         "2 recipients have no app account"}),
    [](const ::testing::TestParamInfo<DeliveryPlanCase>& info) { return "case" + std::to_string(info.index); });

} // namespace
} // namespace morvik
