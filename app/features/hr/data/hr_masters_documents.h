#pragma once

#include "app/features/hr/domain/hr_masters.h"

#include "morvik/platform/document_value.h"

namespace morvik {

// The stored forms of hr_departments and hr_designations (written with merge): texts trimmed, `updatedAt`
// the server's time; read back with "" for missing texts and active when `active` is missing.
DocumentMap hrDepartmentToDocument(const HrDepartment& department);
DocumentMap hrDesignationToDocument(const HrDesignation& designation);
HrDepartment hrDepartmentFromDocument(const QString& id, const DocumentMap& data);
HrDesignation hrDesignationFromDocument(const QString& id, const DocumentMap& data);

} // namespace morvik
