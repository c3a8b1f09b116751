/*
 * Pins the texts by which channels, audiences, statuses and categories are named, labelled and
 * read back. Each parameterised case wraps one reading in a function that returns text, so values
 * of different enum types fit one table and one test body. Small helpers turn a text into an enum
 * value and back into its name, which makes a fallback visible as the name of the default. A
 * separate test fixes the sequence of names and labels.
 */
#include "app/features/communication/domain/communication_vocabulary.h"

#include "app/core/push/communication_category.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

// One reading of the vocabulary: what a function makes of a value or a text.
struct VocabularyCase {
    const char* name;
    // Runs when the test body calls it, not when the table is built, so a lookup that finds
    // nothing and throws in value() fails its own case alone.
    std::function<QString()> read;
    const char* expected;

    // GoogleTest finds this function by the type of its argument and uses it to print the case's
    // name; without it a failure would show the parameter as raw bytes.
    friend void PrintTo(const VocabularyCase& c, std::ostream* out) { *out << c.name; }
};

// The parser returns a value for unmatched text too, so no default is given here. It is looser
// than the lookups below: "super_admin" and "SuperAdmin" both give superAdmin and "PARENT" gives
// parent, but "super admin" with a space gives all.
QString audienceOf(const char* text) {
    return communicationAudienceName(communicationAudienceFromString(QString::fromUtf8(text)));
}

// How a stored channel or status reads where the records read it: the exact name, else the default.
QString storedChannel(const char* text) {
    // The lookup itself returns nothing for "SMS" or an empty text; the default is added here. It
    // repeats the one the record readers apply, so the two have to change together.
    return communicationChannelName(
        findCommunicationChannel(QString::fromUtf8(text)).value_or(CommunicationChannel::fcm));
}
QString storedStatus(const char* text) {
    // Case matters here as well: "Sent" is not found and becomes queued, while "retrying" is found
    // and keeps its name.
    return deliveryStatusName(findDeliveryStatus(QString::fromUtf8(text)).value_or(DeliveryStatus::queued));
}

class CommunicationVocabulary : public ::testing::TestWithParam<VocabularyCase> {};

TEST_P(CommunicationVocabulary, ReadsAndNamesAsStored) {
    EXPECT_EQ(GetParam().read(), QString::fromUtf8(GetParam().expected));
}

// No name generator is given, so GoogleTest numbers the cases. Their names contain spaces, which
// it does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Texts, CommunicationVocabulary,
    ::testing::Values(
        VocabularyCase{"audience super_admin", [] { return audienceOf("super_admin"); }, "superAdmin"},
        VocabularyCase{"audience SuperAdmin", [] { return audienceOf("SuperAdmin"); }, "superAdmin"},
        VocabularyCase{"audience super admin keeps its space", [] { return audienceOf("super admin"); }, "all"},
        VocabularyCase{"audience Students is no name", [] { return audienceOf("Students"); }, "all"},
        VocabularyCase{"audience PARENT", [] { return audienceOf("PARENT"); }, "parent"},
        VocabularyCase{"channel SMS is no name", [] { return storedChannel("SMS"); }, "fcm"},
        VocabularyCase{"channel sms", [] { return storedChannel("sms"); }, "sms"},
        VocabularyCase{"channel missing", [] { return storedChannel(""); }, "fcm"},
        VocabularyCase{"status Sent is no name", [] { return storedStatus("Sent"); }, "queued"},
        VocabularyCase{"status retrying", [] { return storedStatus("retrying"); }, "retrying"},
        VocabularyCase{"campaign status by name",
                       [] { return campaignStatusName(findCampaignStatus(QStringLiteral("sending")).value()); },
                       "sending"},
        VocabularyCase{"channel label", [] { return communicationChannelLabel(CommunicationChannel::fcm); },
                       "Push (FCM)"},
        VocabularyCase{"delivery label", [] { return deliveryStatusLabel(DeliveryStatus::cancelled); }, "Cancelled"},
        VocabularyCase{"campaign label", [] { return campaignStatusLabel(CampaignStatus::scheduled); }, "Scheduled"},
        VocabularyCase{"channel debug text", [] { return communicationChannelDebugText(CommunicationChannel::sms); },
                       "CommunicationChannel.sms"},
        VocabularyCase{"audience debug text",
                       [] { return communicationAudienceDebugText(CommunicationAudience::superAdmin); },
                       "CommunicationAudience.superAdmin"},
        VocabularyCase{"delivery debug text", [] { return deliveryStatusDebugText(DeliveryStatus::delivered); },
                       "DeliveryStatus.delivered"},
        VocabularyCase{"campaign debug text", [] { return campaignStatusDebugText(CampaignStatus::draft); },
                       "CampaignStatus.draft"},
        VocabularyCase{"category debug text",
                       [] { return communicationCategoryDebugText(CommunicationCategory::feeReminder); },
                       "CommunicationCategory.feeReminder"}));

TEST(CommunicationVocabularyOrder, NamesAndLabelsFollowTheDeclaredOrder) {
    QStringList channels;
    // This list is written out by hand, so it fixes names and labels but not the numeric values of
    // the enum. The loops below count up from 0 and fix those too.
    for (CommunicationChannel c : {CommunicationChannel::fcm, CommunicationChannel::whatsapp,
                                   CommunicationChannel::email, CommunicationChannel::sms})
        channels << communicationChannelName(c) + u'=' + communicationChannelLabel(c);
    EXPECT_EQ(channels.join(u','), QStringLiteral("fcm=Push (FCM),whatsapp=WhatsApp,email=Email,sms=SMS"));

    QStringList statuses;
    // Relies on the values running from 0 without gaps and on cancelled being the last: queued is
    // 0 and cancelled 6. A status inserted before cancelled changes the joined text, but one added
    // after it would not be visited.
    for (int i = 0; i <= static_cast<int>(DeliveryStatus::cancelled); ++i)
        statuses << deliveryStatusName(static_cast<DeliveryStatus>(i)) + u'=' +
                        deliveryStatusLabel(static_cast<DeliveryStatus>(i));
    EXPECT_EQ(statuses.join(u','), QStringLiteral("queued=Queued,processing=Processing,sent=Sent,delivered=Delivered,"
                                                  "failed=Failed,retrying=Retrying,cancelled=Cancelled"));

    QStringList campaigns;
    // The same rule holds for campaigns, where draft is 0 and cancelled is 5.
    for (int i = 0; i <= static_cast<int>(CampaignStatus::cancelled); ++i)
        campaigns << campaignStatusName(static_cast<CampaignStatus>(i)) + u'=' +
                         campaignStatusLabel(static_cast<CampaignStatus>(i));
    EXPECT_EQ(campaigns.join(u','), QStringLiteral("draft=Draft,scheduled=Scheduled,sending=Sending,sent=Sent,"
                                                   "failed=Failed,cancelled=Cancelled"));

    QStringList audiences;
    // The walk ends at all, value 6, so a new audience has to stand before it to be covered.
    // Audiences are compared by name alone, without labels.
    for (int i = 0; i <= static_cast<int>(CommunicationAudience::all); ++i)
        audiences << communicationAudienceName(static_cast<CommunicationAudience>(i));
    EXPECT_EQ(audiences.join(u','), QStringLiteral("student,parent,teacher,staff,admin,superAdmin,all"));
}

} // namespace
} // namespace morvik
