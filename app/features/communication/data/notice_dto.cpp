#include "app/features/communication/data/notice_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/field_reader.h"

#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

const QString noticeDateField = QStringLiteral("date");

Json noticeTextList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(toStd(text));
    return list;
}

} // namespace

FailureOr<NoticeDto> NoticeDto::fromJson(const Json& json) {
    JsonFieldReader read(json, FieldReadMode::strict);
    NoticeDto dto;
    dto.id = read.requiredText("id");
    dto.title = read.requiredText("title");
    dto.content = read.requiredText("content");
    dto.date = read.requiredPreciseTime("date");
    dto.priority = read.requiredText("priority");
    dto.audience = read.requiredText("audience");
    dto.type = read.text("type", QStringLiteral("Notice"));
    dto.attachments = read.textList("attachments", ListElements::textOnly);
    dto.readReceipts = read.textList("readReceipts", ListElements::textOnly);
    return read.result(std::move(dto), serverWrongFieldFailure);
}

Json NoticeDto::toJson() const {
    Json json = Json::object();
    json["id"] = toStd(id);
    json["title"] = toStd(title);
    json["content"] = toStd(content);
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
    auto dto = NoticeDto::fromJson(EntityJsonCodec::recordForm(document.id(), document.data(), {noticeDateField}));
    if (!dto) return dto.failure();
    return dto->toDomain();
}

DocumentMap noticeToDocument(const Notice& notice, const QString& schoolId) {
    Json json = NoticeDto::fromDomain(notice).toJson();
    json.erase("id");
    DocumentMap data = documentMapFromJson(json);
    data.set(noticeDateField, Timestamp::fromDateTime(notice.date.dateTime, notice.date.extraMicroseconds));
    data.set(QStringLiteral("schoolId"), schoolId);
    return data;
}

} // namespace morvik
