/*
 * Converts timetable periods and academic events between records and JSON, and reads them from
 * database documents. The document readers first turn the snapshot's data into JSON and then use
 * the JSON readers, so cloud documents and local rows obey the same field rules. Writers and
 * readers must agree on key names: a key renamed on one side makes the reader reject what the
 * writer produced.
 */
#include "app/features/timetable_calendar/data/timetable_calendar_dto.h"

#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

FailureOr<TimetablePeriod> timetablePeriodFromJson(const Json& json) {
    JsonFieldReader read(json, FieldReadMode::strict);
    TimetablePeriod period;
    // The reads are not checked one by one; read.result at the end decides between the record and
    // a failure, so the period must not be used before then.
    period.id = read.requiredText("id");
    period.classId = read.requiredText("classId");
    period.sectionId = read.requiredText("sectionId");
    period.subjectId = read.requiredText("subjectId");
    period.teacherId = read.requiredText("teacherId");
    period.roomNumber = read.requiredText("roomNumber");
    period.dayOfWeek = read.requiredText("dayOfWeek");
    period.startTime = read.requiredText("startTime");
    period.endTime = read.requiredText("endTime");
    return read.result(std::move(period), serverWrongFieldFailure);
}

Json timetablePeriodToJson(const TimetablePeriod& period) {
    Json json = Json::object();
    json["id"] = toStd(period.id);
    json["classId"] = toStd(period.classId);
    json["sectionId"] = toStd(period.sectionId);
    json["subjectId"] = toStd(period.subjectId);
    json["teacherId"] = toStd(period.teacherId);
    json["roomNumber"] = toStd(period.roomNumber);
    json["dayOfWeek"] = toStd(period.dayOfWeek);
    json["startTime"] = toStd(period.startTime);
    json["endTime"] = toStd(period.endTime);
    return json;
}

FailureOr<AcademicEvent> academicEventFromJson(const Json& json) {
    JsonFieldReader read(json, FieldReadMode::strict);
    AcademicEvent event;
    event.id = read.requiredText("id");
    event.title = read.requiredText("title");
    event.type = read.requiredText("type");
    // Both dates are required, so a one-day event has to carry its end date as well.
    event.startDate = read.requiredPreciseTime("startDate");
    event.endDate = read.requiredPreciseTime("endDate");
    event.description = read.requiredText("description");
    // Unlike the fields above, this list may be absent; an element that is not text still fails
    // the event.
    event.applicableClasses = read.textList("applicableClasses", ListElements::textOnly);
    return read.result(std::move(event), serverWrongFieldFailure);
}

Json academicEventToJson(const AcademicEvent& event) {
    Json json = Json::object();
    json["id"] = toStd(event.id);
    json["title"] = toStd(event.title);
    json["type"] = toStd(event.type);
    // Written as ISO-8601 text because that is the form academicEventFromJson accepts back.
    json["startDate"] = toStd(isoDateTimeText(event.startDate));
    json["endDate"] = toStd(isoDateTimeText(event.endDate));
    json["description"] = toStd(event.description);
    // Starting from an explicit array writes an event without classes as [] and not as null.
    Json classes = Json::array();
    for (const QString& id : event.applicableClasses)
        classes.push_back(toStd(id));
    json["applicableClasses"] = std::move(classes);
    return json;
}

FailureOr<TimetablePeriod> timetablePeriodFromDocument(const DocumentSnapshot& document) {
    // The document's own id is not passed on, so a document without an "id" field fails to read
    // even though the database knows its id.
    return timetablePeriodFromJson(documentMapToJson(document.data()));
}

FailureOr<AcademicEvent> academicEventFromDocument(const DocumentSnapshot& document) {
    return academicEventFromJson(documentMapToJson(document.data()));
}

} // namespace morvik
