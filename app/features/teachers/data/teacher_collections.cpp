#include "app/features/teachers/data/teacher_collections.h"

#include "app/core/offline/sync/conflict_strategies.h"
#include "app/core/session/tenant_access_rule_builders.h"
#include "app/features/teachers/data/teacher_dto.h"

namespace morvik {

CollectionSpecs teacherCollections() {
    using P = AppPermission;
    // Also read by the library desk, which lends to teachers.
    CollectionSpec teachers = backedUpCollection(
        registerRow(collections::teachers, {P::teacherView, P::teacherManage, P::dashboardTeacherView, P::libraryIssue},
                    {P::teacherManage}));
    // Two desks' edits of one teacher are merged field by field.
    teachers.sync = CollectionSyncSpec{.entityType = QStringLiteral("teacher"),
                                       .localTable = LocalEntityType::teacher,
                                       .download = SyncDownloadStage::records,
                                       .plainUpload = true,
                                       .conflictStrategy = std::make_shared<FieldMergeStrategy>()};
    teachers.recordCheck = decodedRecordCheck<Teacher>(teacherFromJson);
    return {teachers};
}

} // namespace morvik
