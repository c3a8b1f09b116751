#include "app/features/students/data/student_collections.h"

#include "app/core/offline/sync/conflict_strategies.h"
#include "app/core/session/tenant_access_rule_builders.h"
#include "app/features/students/data/student_dto.h"

namespace morvik {

CollectionSpecs studentCollections() {
    // Teachers keep the school-wide reads of the students they teach; fee collectors read the students
    // their receipts and notices name, the transport desk the students it gives seats on its routes, the
    // gate desk the students it issues gate passes to, and the library desk the students it lends books to.
    CollectionSpec students = backedUpCollection(studentRecordsRow(
        schoolRow(collections::students,
                  {AppPermission::studentView, AppPermission::dashboardTeacherView, AppPermission::feesCollect,
                   AppPermission::transportManage, AppPermission::visitorsManage, AppPermission::libraryIssue},
                  {AppPermission::studentManage})));
    // Two desks' edits of one student are merged field by field.
    students.sync = CollectionSyncSpec{.entityType = QStringLiteral("student"),
                                       .localTable = LocalEntityType::student,
                                       .download = SyncDownloadStage::records,
                                       .plainUpload = true,
                                       .conflictStrategy = std::make_shared<FieldMergeStrategy>()};
    students.recordCheck = decodedRecordCheck<Student>(studentFromJson);
    return {students};
}

CollectionSpecs studentLifecycleCollections() {
    using P = AppPermission;
    // Its records are kept and read by those who manage students; the admission steps' history by those
    // who manage admissions.
    CollectionSpecs specs;
    for (const QString& collection :
         {collections::academicSessionState, collections::teacherAssignments, collections::studentProfileExtensions,
          collections::studentStatusHistory, collections::studentTransfers, collections::studentPromotionRuns,
          collections::transferCertificateNumbers})
        specs.push_back(backedUpCollection(schoolRow(collection, {P::studentManage}, {P::studentManage})));
    specs.push_back(backedUpCollection(
        schoolRow(collections::admissionHistory, {P::admissionsView, P::admissionsManage}, {P::admissionsManage})));
    return specs;
}

} // namespace morvik
