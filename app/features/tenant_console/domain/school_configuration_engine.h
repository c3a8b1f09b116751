#pragma once

#include "morvik/platform/document_value.h"

#include <QtCore/QString>

namespace morvik {

// The module settings a new school starts with, section by section. Numbers are integers.
struct SchoolConfigurationEngine {
    static DocumentMap academicDefaults(const QString& academicSession);
    static DocumentMap feeDefaults();
    static DocumentMap libraryDefaults();
    static DocumentMap transportDefaults();
    static DocumentMap communicationDefaults();
    static DocumentMap examinationDefaults();
    static DocumentMap inventoryDefaults();
    static DocumentMap generalDefaults();

    // The eight sections under "academic", "fee", "library", "transport", "communication", "examination",
    // "inventory" and "general".
    static DocumentMap defaultModuleConfigs(const QString& academicSession);
};

} // namespace morvik
