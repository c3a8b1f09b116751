/*
 * Converts notices between the domain type, a JSON form and stored documents. Both reading
 * directions share the readNotice template, so JSON and documents follow the same field rules and
 * differ only in where the id comes from and how a time is held. Writing a document goes through
 * the JSON form, then drops the id, replaces the date text by a timestamp and adds the school.
 * Problems gather in the field reader, and its result call decides between value and failure.
 */
#include "app/features/communication/data/notice_dto.h"

#include "app/core/utils/field_reader.h"

#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

const char* const noticeDateKey = "date";

// Starting from an array keeps an empty list as [] where a default Json value would be null.
Json noticeTextList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(toStd(text));
    return list;
}

// A time as its source holds one, or ISO-8601 text in a document.
template <class Source> PreciseDateTime noticeDate(BasicFieldReader<Source>& read) {
    // Only a present value that is not a time takes the text route. A real time, or a missing
    // date, goes on to the required read at the end.
    if (const auto* value = read.value(noticeDateKey); value && !Source::isTime(*value)) {
        if (const std::optional<QString> text = Source::text(*value))
            if (auto parsed = parsePreciseIsoDateTime(*text)) return *parsed;
        // Text that does not parse, or a value of some other kind, is reported as a wrong time.
        // The empty date returned next only fills the slot.
        read.expect(noticeDateKey, FieldKind::time);
        return {};
    }
    return read.requiredPreciseTime(noticeDateKey);
}

// The read rules, over the JSON form or straight over a stored document (no detour through JSON).
template <class Source> NoticeDto readNotice(BasicFieldReader<Source>& read, QString id) {
    // The fields are read without stopping at the first bad one, so the returned value means
    // nothing until the caller has passed it through read.result on the same reader.
    NoticeDto dto;
    dto.id = std::move(id);
    dto.title = read.requiredText("title");
    dto.content = read.requiredText("content");
    dto.date = noticeDate(read);
    dto.priority = read.requiredText("priority");
    dto.audience = read.requiredText("audience");
    dto.type = read.text("type", QStringLiteral("Notice"));
    dto.attachments = read.textList("attachments", ListElements::textOnly);
    dto.readReceipts = read.textList("readReceipts", ListElements::textOnly);
    return dto;
}

} // namespace

FailureOr<NoticeDto> NoticeDto::fromJson(const Json& json) {
    JsonFieldReader read(json, FieldReadMode::strict);
    QString id = read.requiredText("id");
    // readNotice runs while the arguments are evaluated, so its problems are already recorded when
    // result looks at them.
    return read.result(readNotice(read, std::move(id)), serverWrongFieldFailure);
}

Json NoticeDto::toJson() const {
    Json json = Json::object();
    json["id"] = toStd(id);
    json["title"] = toStd(title);
    json["content"] = toStd(content);
    // QDateTime stops at milliseconds, so the rest travels beside it: .123456 seconds is .123 in
    // the date and 456 extra. Converting to local time must hand the extra part on, or it would be
    // lost.
    json["date"] = toStd(isoDateTimeText(PreciseDateTime(date.dateTime.toLocalTime(), date.extraMicroseconds)));
    json["priority"] = toStd(priority);
    json["audience"] = toStd(audience);
    json["type"] = toStd(type);
    json["attachments"] = noticeTextList(attachments);
    json["readReceipts"] = noticeTextList(readReceipts);
    return json;
}

NoticeDto NoticeDto::fromDomain(const Notice& notice) {
    return {notice.id,       notice.title, notice.content,     notice.date,        notice.priority,
            notice.audience, notice.type,  notice.attachments, notice.readReceipts};
}

Notice NoticeDto::toDomain() const {
    return {id, title, content, date, priority, audience, type, attachments, readReceipts};
}

FailureOr<Notice> noticeFromDocument(const DocumentSnapshot& document) {
    DocumentFieldReader read(document.data(), FieldReadMode::strict);
    const NoticeDto dto = readNotice(read, document.id());
    return read.result(dto.toDomain(), serverWrongFieldFailure);
}

DocumentMap noticeToDocument(const Notice& notice, const QString& schoolId) {
    Json json = NoticeDto::fromDomain(notice).toJson();
    // The id is not stored as a field, since noticeFromDocument takes it from the document itself.
    json.erase("id");
    DocumentMap data = documentMapFromJson(json);
    // Overwrites the local text that toJson wrote. Lists are ordered by this field, and a
    // timestamp sorts by instant whatever the time zone of the desk that wrote it.
    data.set(QString::fromLatin1(noticeDateKey),
             Timestamp::fromDateTime(notice.date.dateTime, notice.date.extraMicroseconds));
    data.set(QStringLiteral("schoolId"), schoolId);
    return data;
}

} // namespace morvik
