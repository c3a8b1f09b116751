#pragma once

#include "app/features/students/domain/student.h"

#include <QtCore/QDateTime>

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// What the student form holds, kept in `PageDrafts` while a page pushed over it (the document upload)
// is shown: the entries, and the id its uploads were filed under.
struct StudentFormDraft {
    QString newId;
    QDateTime opened;
    std::vector<QString> texts;
    QString gender;
    QDateTime dateOfBirth;
    std::optional<QString> classId;
    std::optional<QString> sectionId;
    std::optional<QString> academicYearId;
    std::optional<Student> loaded;
};

} // namespace morvik
