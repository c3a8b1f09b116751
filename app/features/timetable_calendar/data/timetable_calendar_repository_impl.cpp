/*
 * Reads one school's periods and events from the document database. Each public read builds a
 * query filtered by school and passes it to recordsOf with the matching document reader; recordsOf
 * runs the query and converts the documents one after another. The school id is fixed at
 * construction, so serving another school takes another repository.
 */
#include "app/features/timetable_calendar/data/timetable_calendar_repository_impl.h"

#include "app/features/timetable_calendar/data/timetable_calendar_dto.h"
#include "app/features/timetable_calendar/data/timetable_calendar_collections.h"

namespace morvik {

namespace {

// Every document the query returns, in its order; the first that does not read fails the list.
template <class Record>
FailureOr<std::vector<Record>> recordsOf(const Query& query,
                                         FailureOr<Record> (*fromDocument)(const DocumentSnapshot&)) {
    // The query reaches the database here; until then the callers have only put filters together.
    auto snapshot = query.get();
    // A failed query carries a platform error, which failureOf converts to the failure type the
    // callers expect. A query that matches nothing is no error and gives an empty list.
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<Record> records;
    for (const DocumentSnapshot& document : *snapshot) {
        FailureOr<Record> record = fromDocument(document);
        // Stops at the first unreadable document and discards the records already collected, so
        // callers never receive a partial list.
        if (!record) return record.failure();
        records.push_back(std::move(*record));
    }
    return records;
}

} // namespace

TimetableCalendarRepositoryImpl::TimetableCalendarRepositoryImpl(DocumentDatabase database, QString schoolId)
    : database_(std::move(database)), schoolId_(std::move(schoolId)) {}

Query TimetableCalendarRepositoryImpl::periodsOfSchool() const {
    // Every period read starts from this query; a read that bypassed it would lose the school
    // filter and could return other schools' lessons.
    return database_.collection(collections::timetablePeriods).whereEqualTo(QStringLiteral("schoolId"), schoolId_);
}

FailureOr<std::vector<TimetablePeriod>> TimetableCalendarRepositoryImpl::getClassTimetable(const QString& classId,
                                                                                           const QString& sectionId) {
    // The filters add up: a period must match the school, the class and the section, since the
    // same section id might occur under several classes.
    return recordsOf(periodsOfSchool()
                         .whereEqualTo(QStringLiteral("classId"), classId)
                         .whereEqualTo(QStringLiteral("sectionId"), sectionId),
                     &timetablePeriodFromDocument);
}

FailureOr<std::vector<TimetablePeriod>> TimetableCalendarRepositoryImpl::getTeacherTimetable(const QString& teacherId) {
    return recordsOf(periodsOfSchool().whereEqualTo(QStringLiteral("teacherId"), teacherId),
                     &timetablePeriodFromDocument);
}

FailureOr<std::vector<TimetablePeriod>> TimetableCalendarRepositoryImpl::getSchoolTimetable() {
    return recordsOf(periodsOfSchool(), &timetablePeriodFromDocument);
}

FailureOr<std::vector<AcademicEvent>> TimetableCalendarRepositoryImpl::getEvents() {
    return recordsOf(
        database_.collection(collections::academicEvents).whereEqualTo(QStringLiteral("schoolId"), schoolId_),
        &academicEventFromDocument);
}

} // namespace morvik
