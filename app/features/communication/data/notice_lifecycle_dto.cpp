/*
 * Converts a notice's lifecycle to its map form and back, and reads it from stored documents as
 * well. The two public readers wrap their source in a strict field reader and share readLifecycle,
 * which fills a default lifecycle field by field and leaves the verdict to the reader's result.
 * Dates are written as local text, but are read from text or, where the source has one, from a
 * time value.
 */
#include "app/features/communication/data/notice_lifecycle_dto.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"

#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

Json lifecycleTextList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(toStd(text));
    return list;
}

Json lifecycleDateText(const std::optional<QDateTime>& date) {
    // An unset date is written as null, so its key is present in the map all the same.
    if (!date) return nullptr;
    return toStd(isoDateTimeText(date->toLocalTime()));
}

// Text parsed leniently (none when it does not parse), or a time as a document holds one.
template <class Source> std::optional<QDateTime> lifecycleDate(BasicFieldReader<Source>& read, const char* key) {
    // Times must be caught before the text read, which would take a timestamp for a value of the
    // wrong kind and fail the whole read.
    if (const auto* value = read.value(key); value && Source::isTime(*value)) return read.optionalTime(key);
    const std::optional<QString> text = read.optionalText(key);
    if (!text) return std::nullopt;
    // Text such as "soon" gives no date and the read still succeeds, whereas a number in the same
    // place fails it.
    return parseIsoDateTime(*text);
}

// The read rules, over the JSON form or straight over a stored document.
// Without "noticeId", a document's id names the notice, as "id" does in the JSON form.
template <class Source>
FailureOr<NoticeLifecycle> readLifecycle(BasicFieldReader<Source>& read, const QString* documentId = nullptr) {
    // Starting from a default lifecycle matters: scope and priority are passed back in below as
    // their own fallbacks, so the defaults are kept in one place, the type itself.
    NoticeLifecycle lifecycle;
    const std::optional<QString> noticeId = read.optionalText("noticeId");
    // Order of choice: "noticeId", then the document's id, then the "id" key. A map with only
    // "id": "n1" gives n1; a document d7 without "noticeId" gives d7, even if it holds an "id"
    // field, which is not looked at.
    lifecycle.noticeId = noticeId ? *noticeId : documentId ? *documentId : read.text("id");
    lifecycle.schoolId = read.text("schoolId");
    lifecycle.status = parseNoticeLifecycleStatus(read.text("status"));
    lifecycle.scope = read.text("scope", lifecycle.scope);
    // Unlike a notice's attachments, these lists are read without the text-only rule, so an
    // element that is no text does not fail them.
    lifecycle.departmentIds = read.textList("departmentIds");
    lifecycle.classIds = read.textList("classIds");
    lifecycle.sectionIds = read.textList("sectionIds");
    lifecycle.roleAudience = read.textList("roleAudience");
    lifecycle.expiresAt = lifecycleDate(read, "expiresAt");
    lifecycle.scheduledAt = lifecycleDate(read, "scheduledAt");
    lifecycle.publishedAt = lifecycleDate(read, "publishedAt");
    lifecycle.approvedBy = read.optionalText("approvedBy");
    lifecycle.createdBy = read.optionalText("createdBy");
    lifecycle.pinned = read.flag("pinned");
    lifecycle.priority = read.text("priority", lifecycle.priority);
    // Wrong kinds met in the fields above come out here as one failure, and the partly filled
    // lifecycle is not handed out.
    return read.result(std::move(lifecycle), serverWrongFieldFailure);
}

} // namespace

Json noticeLifecycleToMap(const NoticeLifecycle& lifecycle) {
    Json map = Json::object();
    map["noticeId"] = toStd(lifecycle.noticeId);
    map["schoolId"] = toStd(lifecycle.schoolId);
    // The status is stored by name and read back by parseNoticeLifecycleStatus, so a new status
    // has to be known to both functions.
    map["status"] = toStd(noticeLifecycleStatusName(lifecycle.status));
    map["scope"] = toStd(lifecycle.scope);
    map["departmentIds"] = lifecycleTextList(lifecycle.departmentIds);
    map["classIds"] = lifecycleTextList(lifecycle.classIds);
    map["sectionIds"] = lifecycleTextList(lifecycle.sectionIds);
    map["roleAudience"] = lifecycleTextList(lifecycle.roleAudience);
    // The text is in local time, so the same instant can be written differently on two desks.
    // Compare the parsed dates, not the texts.
    map["expiresAt"] = lifecycleDateText(lifecycle.expiresAt);
    map["scheduledAt"] = lifecycleDateText(lifecycle.scheduledAt);
    map["publishedAt"] = lifecycleDateText(lifecycle.publishedAt);
    map["approvedBy"] = textOrNull(lifecycle.approvedBy);
    map["createdBy"] = textOrNull(lifecycle.createdBy);
    map["pinned"] = lifecycle.pinned;
    map["priority"] = toStd(lifecycle.priority);
    return map;
}

FailureOr<NoticeLifecycle> noticeLifecycleFromMap(const Json& map) {
    JsonFieldReader read(map, FieldReadMode::strict);
    // No document id is passed, which is what lets the "id" key serve as the last fallback.
    return readLifecycle(read);
}

FailureOr<NoticeLifecycle> noticeLifecycleFromDocument(const DocumentSnapshot& document) {
    DocumentFieldReader read(document.data(), FieldReadMode::strict);
    // The address is used only during this call, while the caller's document is alive, so nothing
    // may keep the pointer beyond it.
    return readLifecycle(read, &document.id());
}

} // namespace morvik
