#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/registers/collection_spec.h"
#include "morvik/platform/document_value.h"
#include "morvik/platform/tenant_access_rule_table.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace morvik {

// One form of the collection paths a school's backup holds: a collection ("students"), one kept under
// the school's document ("schools/*/inventory_items") or a sub-collection ("students/*/documents"),
// with how its documents name their school. A backup file's keys are the paths of the forms, the school
// and the parent documents' ids in place of their "*".
struct CloudBackupForm {
    // The declaration's collection, which the statuses name.
    QString collection;
    // The path's segments, "*" for a document id.
    QStringList segments;
    TenantScope scope = TenantScope::field;
    QString scopeField;

    // Whether the segment at `index` is the school's id: that of the document a collection whose
    // documents belong to their parent document's school is kept under.
    bool isSchoolSegment(qsizetype index) const;
    // Whether the segment at `index` is the id of a document of the collection before it, the parent of
    // the documents of the collection after it.
    bool isParentIdSegment(qsizetype index) const;
    // Whether the form's collections are kept under documents of another collection.
    bool isSubCollection() const;
    // Whether `path` (split at "/") is a path of this form: its ids in place of the "*", none of them empty.
    bool matches(const QStringList& path) const;
    // Whether the document `id` (none: a new one) with `data` at `path`, a path of this form, is `school`'s.
    bool belongsTo(const QStringList& path, const std::optional<QString>& id, const DocumentMap& data,
                   const QString& school) const;
};

// The forms a school's backup holds: those of the access rows of every declaration with `inSchoolBackup`, in
// the specs' order, each declaration's parents before its sub-collections (a declaration without rows: its collection,
// whose documents name their school in "schoolId"). Fails when a sub-collection is kept under a
// collection the backup does not hold before it.
FailureOr<std::vector<CloudBackupForm>> cloudBackupForms(const CollectionSpecs& specs);

// The keys that files written by earlier versions hold and no collection has: always empty, never restored.
const QStringList& cloudBackupLegacyEmptyCollections();

} // namespace morvik
