/*
 * Converts campaigns to and from the documents they are stored as. Writing puts every list in,
 * even an empty one, but leaves out optional fields that are not set. Reading sends texts, lists
 * and the stats through one strict field reader, whose verdict is taken only at the end, while
 * dates are read straight from the stored map beside it. A wrongly typed text can therefore fail
 * the whole read, whereas an unreadable date only counts as absent.
 */
#include "app/features/communication/data/communication_campaign_dto.h"

#include "app/core/utils/field_reader.h"
#include "app/features/communication/data/communication_date.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

DocumentList campaignTextList(const QStringList& texts) {
    DocumentList list;
    list.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts)
        list.emplace_back(text);
    return list;
}

// An unset text writes no key at all, while a set but empty one is written as "". If the document
// is merged over a stored one, unsetting a field therefore does not clear it there.
void putCampaignText(DocumentMap& map, const char* key, const std::optional<QString>& text) {
    if (text) map.set(QString::fromLatin1(key), *text);
}

void putCampaignTime(DocumentMap& map, const char* key, const std::optional<QDateTime>& time) {
    if (time) map.set(QString::fromLatin1(key), Timestamp::fromDateTime(*time));
}

// A missing key and a value that is no date both give nullopt, so callers cannot tell them apart.
// The field reader is bypassed, and nothing here counts towards its failure.
std::optional<QDateTime> campaignDate(const DocumentMap& stored, const char* key) {
    const DocumentValue* value = stored.find(QString::fromLatin1(key));
    return value ? readCommunicationDate(*value) : std::nullopt;
}

} // namespace

DocumentMap communicationCampaignToDocument(const CommunicationCampaign& campaign) {
    DocumentList channels;
    // Keeps the order of the channels and any duplicates.
    for (const CommunicationChannel channel : campaign.channels)
        channels.emplace_back(communicationChannelName(channel));
    DocumentMap document{{QStringLiteral("title"), campaign.title},
                         {QStringLiteral("body"), campaign.body},
                         {QStringLiteral("category"), communicationCategoryName(campaign.category)},
                         {QStringLiteral("channels"), std::move(channels)},
                         {QStringLiteral("status"), campaignStatusName(campaign.status)},
                         {QStringLiteral("createdAt"), Timestamp::fromDateTime(campaign.createdAt)}};
    putCampaignText(document, "schoolId", campaign.schoolId);
    document.set(QStringLiteral("priority"), campaign.priority);
    document.set(QStringLiteral("audienceRoles"), campaignTextList(campaign.audienceRoles));
    document.set(QStringLiteral("departmentIds"), campaignTextList(campaign.departmentIds));
    document.set(QStringLiteral("classIds"), campaignTextList(campaign.classIds));
    document.set(QStringLiteral("sectionIds"), campaignTextList(campaign.sectionIds));
    document.set(QStringLiteral("userIds"), campaignTextList(campaign.userIds));
    putCampaignTime(document, "scheduledAt", campaign.scheduledAt);
    putCampaignText(document, "recurringCron", campaign.recurringCron);
    document.set(QStringLiteral("attachmentUrls"), campaignTextList(campaign.attachmentUrls));
    putCampaignText(document, "createdBy", campaign.createdBy);
    putCampaignTime(document, "sentAt", campaign.sentAt);
    // Stats that are null, an array or a plain value are written as an empty map, so the field has
    // the shape that the read below asks for.
    document.set(QStringLiteral("stats"),
                 documentValueFromJson(campaign.stats.is_object() ? campaign.stats : Json::object()));
    return document;
}

FailureOr<CommunicationCampaign> communicationCampaignFromDocument(const DocumentSnapshot& document,
                                                                   const QDateTime& now) {
    const DocumentMap& stored = document.data();
    // Strict mode does not stop at the first bad field: the calls below still return values, and
    // the campaign counts for nothing until fields.result has been asked.
    DocumentFieldReader fields(stored, FieldReadMode::strict);
    CommunicationCampaign campaign;
    campaign.id = document.id();
    campaign.title = fields.text("title");
    campaign.body = fields.text("body");
    campaign.category = communicationCategoryFromString(fields.text("category", QStringLiteral("general")));
    // An unknown name keeps its place in the list instead of being skipped, so two unknown names
    // give `fcm` twice.
    for (const QString& name : fields.textList("channels"))
        campaign.channels.push_back(findCommunicationChannel(name).value_or(CommunicationChannel::fcm));
    campaign.status = findCampaignStatus(fields.text("status")).value_or(CampaignStatus::draft);
    // The time comes from the caller, so a campaign without a readable date gets whatever each
    // read passes in. Writing such a campaign back stores that time as its "createdAt".
    campaign.createdAt = campaignDate(stored, "createdAt").value_or(now);
    campaign.schoolId = fields.optionalText("schoolId");
    campaign.priority = fields.text("priority", QStringLiteral("Normal"));
    campaign.audienceRoles = fields.textList("audienceRoles", ListElements::textOnly);
    campaign.departmentIds = fields.textList("departmentIds", ListElements::textOnly);
    campaign.classIds = fields.textList("classIds", ListElements::textOnly);
    campaign.sectionIds = fields.textList("sectionIds", ListElements::textOnly);
    campaign.userIds = fields.textList("userIds", ListElements::textOnly);
    // No fallback here, unlike "createdAt": an empty value means that no time was set.
    campaign.scheduledAt = campaignDate(stored, "scheduledAt");
    campaign.recurringCron = fields.optionalText("recurringCron");
    campaign.attachmentUrls = fields.textList("attachmentUrls", ListElements::textOnly);
    campaign.createdBy = fields.optionalText("createdBy");
    campaign.sentAt = campaignDate(stored, "sentAt");
    campaign.stats = documentMapToJson(fields.map("stats"));
    // Hands over the campaign or, if a field read above broke the strict rules, the failure in its
    // place.
    return fields.result(std::move(campaign));
}

} // namespace morvik
