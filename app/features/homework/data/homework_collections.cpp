#include "app/features/homework/data/homework_collections.h"

#include "app/core/offline/sync/conflict_strategies.h"
#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"
#include "morvik/platform/storage_folder_names.h"

namespace morvik {

CollectionSpecs homeworkCollections() {
    using P = AppPermission;
    // Submissions: staff who view or manage homework read the school's and teachers grade; a student
    // reads and marks their own, a parent those of their linked students, changing only the student's
    // side of the submission (never its grade or the teacher's remarks).
    TenantAccessRule submissions = ownPeopleRow(
        schoolRow(collections::homeworkSubmissions, {P::homeworkView, P::homeworkManage}, {P::homeworkManage}),
        QStringLiteral("studentId"));
    submissions.write = TenantWriteAccess::ownPeopleOrSchool;
    submissions.ownerEditableFields = {
        accessRuleSchoolField,     QStringLiteral("homeworkId"),     QStringLiteral("studentId"),
        QStringLiteral("status"),  QStringLiteral("studentRemarks"), QStringLiteral("studentAttachments"),
        QStringLiteral("markedAt")};
    CollectionSpec homeworks = backedUpCollection(schoolRow(
        collections::homeworks, {P::homeworkView, P::homeworkViewOwn, P::homeworkManage}, {P::homeworkManage}));
    // The newest of two desks' edits wins.
    homeworks.sync = CollectionSyncSpec{.entityType = QStringLiteral("homework"),
                                        .localTable = LocalEntityType::homework,
                                        .download = SyncDownloadStage::records,
                                        .plainUpload = true,
                                        .conflictStrategy = std::make_shared<NewestTimestampStrategy>()};
    // The files a homework's teacher attaches go with the homework; those a student hands in (or a parent
    // for them) go with the submission, named by the student.
    homeworks.storageRules = {
        {storagePathForm({storageFolders::homeworkAttachments, storageSchoolSegment, storageAnySegment}),
         collections::homeworks}};
    CollectionSpec submissionSpec = backedUpCollection(submissions);
    submissionSpec.storageRules = {{storagePathForm({storageFolders::homeworkSubmissions, storageSchoolSegment,
                                                     storagePersonSegment, storageAnySegment}),
                                    collections::homeworkSubmissions}};
    return {homeworks, submissionSpec};
}

} // namespace morvik
