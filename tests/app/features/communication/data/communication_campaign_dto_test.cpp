/*
 * Writes campaign documents to an in-memory database and reads them back through the campaign
 * reader. One test takes a filled campaign through both directions of the mapping and expects an
 * equal one. The other stores raw documents to fix what happens to missing, unknown and wrongly
 * typed fields: some fall back to a default, others fail the whole read.
 */
#include "app/features/communication/data/communication_campaign_dto.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

// Handed to the reader as the current time, which replaces a creation time that is missing or of
// the wrong type. Being fixed, it can be compared exactly.
const QDateTime campaignReadNow(QDate(2026, 6, 1), QTime(9, 0));

class CommunicationCampaignDtoTest : public ::testing::Test {
protected:
    // The document id becomes the campaign's id, which is why even an empty document reads back as
    // "c-1". The write uses EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that
    // returns a value.
    FailureOr<CommunicationCampaign> readBack(const DocumentMap& data) {
        const DocumentReference document = database.collection("communication_campaigns").doc("c-1");
        EXPECT_TRUE(document.set(data));
        return communicationCampaignFromDocument(document.get().value(), campaignReadNow);
    }

    DocumentDatabase database{std::make_shared<MemoryDocumentDatabase>()};
};

TEST_F(CommunicationCampaignDtoTest, ACampaignReadsBackAsItWasWritten) {
    CommunicationCampaign campaign;
    campaign.id = QStringLiteral("c-1");
    campaign.title = QStringLiteral("Fees");
    campaign.body = QStringLiteral("Due Friday");
    campaign.category = CommunicationCategory::feeReminder;
    campaign.channels = {CommunicationChannel::sms, CommunicationChannel::fcm, CommunicationChannel::email};
    campaign.status = CampaignStatus::sent;
    // A day before the read time, so a creation time lost on the way would come back as
    // campaignReadNow and break the equality. Category, status and priority likewise differ from
    // their fallbacks.
    campaign.createdAt = campaignReadNow.addDays(-1);
    campaign.schoolId = QStringLiteral("school-a");
    campaign.priority = QStringLiteral("Emergency");
    campaign.audienceRoles = {QStringLiteral("parent")};
    campaign.departmentIds = {QStringLiteral("d-1")};
    campaign.classIds = {QStringLiteral("c-7"), QStringLiteral("c-8")};
    campaign.sectionIds = {QStringLiteral("s-1")};
    campaign.userIds = {QStringLiteral("u-1")};
    campaign.scheduledAt = campaignReadNow.addDays(3);
    campaign.recurringCron = QStringLiteral("0 9 * * 1");
    campaign.attachmentUrls = {QStringLiteral("https://files.example/a.pdf")};
    campaign.createdBy = QStringLiteral("admin-a");
    campaign.sentAt = campaignReadNow;
    campaign.stats = {{"queued", 3}};
    EXPECT_EQ(readBack(communicationCampaignToDocument(campaign)).value(), campaign);
}

TEST_F(CommunicationCampaignDtoTest, StoredCampaignsReadByTheirRules) {
    const std::vector<std::tuple<const char*, DocumentMap, std::function<void(const CommunicationCampaign&)>>> cases{
        {"an empty document",
         {},
         [](const CommunicationCampaign& c) {
             EXPECT_EQ(c.id, "c-1");
             EXPECT_EQ(c.title, "");
             EXPECT_EQ(c.category, CommunicationCategory::general);
             EXPECT_TRUE(c.channels.empty());
             EXPECT_EQ(c.status, CampaignStatus::draft);
             EXPECT_EQ(c.createdAt, campaignReadNow);
             EXPECT_EQ(c.priority, "Normal");
             EXPECT_EQ(c.schoolId, std::nullopt);
             EXPECT_EQ(c.scheduledAt, std::nullopt);
             EXPECT_EQ(c.stats, Json::object());
         }},
        {"names that match no channel or status",
         {{"channels", DocumentList{"Email", "sms", "telegram"}}, {"status", "Sent"}},
         [](const CommunicationCampaign& c) {
             // Channel names match by exact case. "Email" and "telegram" each turn into fcm in
             // their own place, so three names still give three channels, with the repeated fcm
             // kept.
             EXPECT_EQ(c.channels,
                       (std::vector<CommunicationChannel>{CommunicationChannel::fcm, CommunicationChannel::sms,
                                                          CommunicationChannel::fcm}));
             EXPECT_EQ(c.status, CampaignStatus::draft);
         }},
        {"ISO text dates and a creation time of another type",
         {{"createdAt", 12}, {"scheduledAt", "2026-07-01T10:30:00"}, {"sentAt", "not a date"}},
         [](const CommunicationCampaign& c) {
             // Only the creation time falls back to the read time. A send time that cannot be
             // parsed is left absent, and neither one fails the read.
             EXPECT_EQ(c.createdAt, campaignReadNow);
             EXPECT_EQ(c.scheduledAt, QDateTime(QDate(2026, 7, 1), QTime(10, 30)));
             EXPECT_EQ(c.sentAt, std::nullopt);
         }},
    };
    for (const auto& [name, data, check] : cases) {
        SCOPED_TRACE(name);
        const FailureOr<CommunicationCampaign> read = readBack(data);
        // Has to end the test on a failed read, since the check below dereferences the result.
        ASSERT_TRUE(read) << read.failure().message.toStdString();
        check(*read);
    }
    // Unlike the cases above, these wrong types have no fallback and reject the whole document.
    // One bad element is enough: the number 8 beside "c-7" fails the list.
    const std::vector<std::pair<const char*, DocumentMap>> malformed{
        {"a title that is no text", {{"title", 5}}},
        {"a class id that is no text", {{"classIds", DocumentList{"c-7", 8}}}},
        {"attachments that are no list", {{"attachmentUrls", "a.pdf"}}},
        {"stats that are no map", {{"stats", 2}}},
    };
    for (const auto& [name, data] : malformed)
        EXPECT_FALSE(readBack(data)) << name;
}

} // namespace
} // namespace morvik
