#include "app/features/examination/data/examination_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

// A student and a parent see their cards once published.
TenantAccessRule reportCardsRow() {
    using P = AppPermission;
    TenantAccessRule reportCards = ownPeopleRow(
        schoolRow(collections::reportCards, {P::examView, P::examManage, P::marksView, P::marksEnter, P::marksPublish},
                  {P::examManage, P::marksPublish}),
        QStringLiteral("studentId"));
    reportCards.ownPeopleReadField = QStringLiteral("status");
    reportCards.ownPeopleReadValue = QStringLiteral("Published");
    return reportCards;
}

} // namespace

std::vector<TenantAccessRule> examinationAccessRules() {
    using P = AppPermission;
    // Marks of a subject whose marks the result processing locked are not written, by anyone of the
    // school, until it is unlocked.
    TenantAccessRule studentMarks =
        ownPeopleRow(schoolRow(collections::studentMarks, {P::marksView, P::marksEnter, P::marksPublish},
                               {P::marksEnter, P::marksPublish}),
                     QStringLiteral("studentId"));
    studentMarks.lockCollection = collections::examMarksLocks;
    studentMarks.lockKeyFields = {QStringLiteral("examId"), QStringLiteral("subject")};
    return {studentMarks,
            schoolRow(collections::examinations, {P::examView, P::examViewOwn, P::examManage}, {P::examManage}),
            // Their timetable is read with the examinations; report cards by the staff who see marks or
            // results and, once published, by the student the card belongs to and their parents, written by those who
            // process and publish.
            schoolRow(collections::examSchedules, {P::examView, P::examViewOwn, P::examManage}, {P::examManage}),
            reportCardsRow(),
            // Result processing: the marks locks of the examinations' subjects, set by those who manage
            // examinations and read by those who enter marks.
            schoolRow(collections::examMarksLocks, {P::marksEnter, P::examManage}, {P::examManage})};
}

} // namespace morvik
