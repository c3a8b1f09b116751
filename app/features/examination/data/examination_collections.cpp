#include "app/features/examination/data/examination_collections.h"

#include "app/core/offline/sync/conflict_strategies.h"
#include "app/core/session/tenant_access_rule_builders.h"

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

CollectionSpecs examinationCollections() {
    using P = AppPermission;
    // Marks of a subject whose marks the result processing locked are not written, by anyone of the
    // school, until it is unlocked.
    TenantAccessRule studentMarks =
        ownPeopleRow(schoolRow(collections::studentMarks, {P::marksView, P::marksEnter, P::marksPublish},
                               {P::marksEnter, P::marksPublish}),
                     QStringLiteral("studentId"));
    studentMarks.lockCollection = collections::examMarksLocks;
    studentMarks.lockKeyFields = {QStringLiteral("examId"), QStringLiteral("subject")};
    // The desks keep the marks and the examinations in the result table: the newest mark wins a
    // conflict, the cloud's examination wins.
    CollectionSpec marks = backedUpCollection(studentMarks);
    marks.sync = CollectionSyncSpec{.entityType = QStringLiteral("student_mark"),
                                    .localTable = LocalEntityType::result,
                                    .localKind = QStringLiteral("mark"),
                                    .download = SyncDownloadStage::records,
                                    .plainUpload = true,
                                    .conflictStrategy = std::make_shared<NewestTimestampStrategy>()};
    CollectionSpec examinations = backedUpCollection(
        schoolRow(collections::examinations, {P::examView, P::examViewOwn, P::examManage}, {P::examManage}));
    examinations.sync = CollectionSyncSpec{.entityType = QStringLiteral("examination"),
                                           .localTable = LocalEntityType::result,
                                           .localKind = QStringLiteral("exam"),
                                           .download = SyncDownloadStage::records,
                                           .plainUpload = true,
                                           .conflictStrategy = std::make_shared<ServerWinsStrategy>()};
    // The cards follow the cloud on every desk: replaced when processed again or published, removed with
    // a student who has no card any more. They are written online only, never queued.
    CollectionSpec reportCards = backedUpCollection(reportCardsRow());
    reportCards.sync = CollectionSyncSpec{.entityType = QStringLiteral("report_card"),
                                          .localTable = LocalEntityType::result,
                                          .localKind = reportCardLocalKind,
                                          .download = SyncDownloadStage::records};
    return {
        marks, examinations,
        // Their timetable is read with the examinations; report cards by the staff who see marks or
        // results and, once published, by the student the card belongs to and their parents, written by those who
        // process and publish.
        backedUpCollection(
            schoolRow(collections::examSchedules, {P::examView, P::examViewOwn, P::examManage}, {P::examManage})),
        std::move(reportCards),
        // Result processing: the marks locks of the examinations' subjects, set by those who manage
        // examinations and read by those who enter marks.
        backedUpCollection(schoolRow(collections::examMarksLocks, {P::marksEnter, P::examManage}, {P::examManage}))};
}

} // namespace morvik
