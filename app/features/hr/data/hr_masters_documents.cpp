/*
 * Converts departments and designations to and from their stored documents. Both kinds share one
 * helper for the common fields and add their own, and reading tolerates missing or wrongly typed
 * values.
 */
#include "app/features/hr/data/hr_masters_documents.h"

namespace morvik {

namespace {

QString hrMasterText(const DocumentMap& data, const char* key) {
    const DocumentValue value = data.value(QString::fromLatin1(key));
    return value.isText() ? value.toText() : QString();
}

// Anything but a stored boolean reads as active, so a text "false" gives true; only a real false
// makes the record inactive.
bool hrMasterActive(const DocumentMap& data) {
    const DocumentValue value = data.value(QStringLiteral("active"));
    return value.isBool() ? value.toBool() : true;
}

DocumentMap hrMasterDocument(const QString& schoolId, const QString& name, const QString& code, bool active) {
    return {{"schoolId", schoolId}, {"name", name.trimmed()}, {"code", code.trimmed()}, {"active", active}};
}

} // namespace

DocumentMap hrDepartmentToDocument(const HrDepartment& department) {
    DocumentMap d = hrMasterDocument(department.schoolId, department.name, department.code, department.active);
    // An absent description is written as "" rather than left out, because a merge write would
    // otherwise keep the old text.
    d.set("description", department.description.value_or(QString()).trimmed());
    d.set("updatedAt", FieldValue::serverTimestamp());
    return d;
}

DocumentMap hrDesignationToDocument(const HrDesignation& designation) {
    DocumentMap d = hrMasterDocument(designation.schoolId, designation.name, designation.code, designation.active);
    // The department id is stored as given, without trimming; absent becomes "", which clears an
    // earlier link under merge.
    d.set("departmentId", designation.departmentId.value_or(QString()));
    d.set("description", designation.description.value_or(QString()).trimmed());
    d.set("updatedAt", FieldValue::serverTimestamp());
    return d;
}

// The values are given by position, so their order must follow the struct's fields. A missing
// description comes back as a present "", not as an absent one.
HrDepartment hrDepartmentFromDocument(const QString& id, const DocumentMap& data) {
    return {id,
            hrMasterText(data, "schoolId"),
            hrMasterText(data, "name"),
            hrMasterText(data, "code"),
            hrMasterActive(data),
            hrMasterText(data, "description")};
}

HrDesignation hrDesignationFromDocument(const QString& id, const DocumentMap& data) {
    return {id,
            hrMasterText(data, "schoolId"),
            hrMasterText(data, "name"),
            hrMasterText(data, "code"),
            hrMasterActive(data),
            hrMasterText(data, "departmentId"),
            hrMasterText(data, "description")};
}

} // namespace morvik
