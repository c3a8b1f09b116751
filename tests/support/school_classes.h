#pragma once

#include "app/features/school_structure/data/structure_dto.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "morvik/platform/document_database.h"

#include <gtest/gtest.h>

// Header only: the screen tests that offer a school's classes, and their screenshot programs.
namespace morvik::testing {

// Stores an academic year of the school, from April of `startYear` to March, as its register does.
inline void storeAcademicYear(const DocumentDatabase& documents, const QString& schoolId, const QString& id,
                              const QString& name, int startYear = 2026) {
    const AcademicYear year{.id = id,
                            .schoolId = schoolId,
                            .name = name,
                            .startDate = QDateTime(QDate(startYear, 4, 1), QTime(0, 0)),
                            .endDate = QDateTime(QDate(startYear + 1, 3, 31), QTime(0, 0))};
    ASSERT_TRUE(documents.collection(collections::academicYears).doc(id).set(academicYearToDocument(year)));
}

// Stores a class of the school as its register does.
inline void storeClass(const DocumentDatabase& documents, const QString& schoolId, const QString& id,
                       const QString& name, const QString& academicYearId = QStringLiteral("ay-1"),
                       qint64 displayOrder = 0) {
    const ClassEntity entity{
        .id = id, .schoolId = schoolId, .academicYearId = academicYearId, .name = name, .displayOrder = displayOrder};
    ASSERT_TRUE(documents.collection(collections::classes).doc(id).set(classToDocument(entity)));
}

// Stores a section of a class of the school as its register does.
inline void storeSection(const DocumentDatabase& documents, const QString& schoolId, const QString& classId,
                         const QString& id, const QString& name) {
    const Section section{.id = id, .classId = classId, .name = name};
    ASSERT_TRUE(documents.collection(collections::sections).doc(id).set(sectionToDocument(section, schoolId)));
}

// Stores a subject of the school as its register does.
inline void storeSubject(const DocumentDatabase& documents, const QString& schoolId, const QString& id,
                         const QString& name, qint64 displayOrder = 0, bool active = true) {
    const Subject subject{
        .id = id, .schoolId = schoolId, .name = name, .code = {}, .displayOrder = displayOrder, .active = active};
    ASSERT_TRUE(documents.collection(collections::subjects).doc(id).set(subjectToDocument(subject)));
}

} // namespace morvik::testing
