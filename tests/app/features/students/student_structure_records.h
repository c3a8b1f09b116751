/*
 * Writes one academic year, class or section straight into a test database, through the
 * application's own record-to-document converters. A class names its year and a section names its
 * class by id, and nothing here checks that the parent was stored first. The helpers return void
 * because they assert: a failed write ends the helper and fails the test, yet the calling test
 * runs on.
 */
#pragma once

#include "app/features/school_structure/data/structure_dto.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

// Header only: the student screen tests share it.
namespace morvik::testing {

// Structure records of school `schoolId` as the structure registers store them, under their ids.
inline void storeStudentYear(const DocumentDatabase& db, const QString& id, const QString& schoolId,
                             const QString& name) {
    AcademicYear year{.id = id,
                      .schoolId = schoolId,
                      .name = name,
                      .startDate = QDateTime(QDate(2026, 4, 1), QTime(0, 0)),
                      .endDate = QDateTime(QDate(2027, 3, 31), QTime(0, 0))};
    ASSERT_TRUE(db.collection(collections::academicYears).doc(id).set(academicYearToDocument(year)));
}

inline void storeStudentClass(const DocumentDatabase& db, const QString& id, const QString& schoolId,
                              const QString& yearId, const QString& name) {
    ClassEntity entity{.id = id, .schoolId = schoolId, .academicYearId = yearId, .name = name};
    ASSERT_TRUE(db.collection(collections::classes).doc(id).set(classToDocument(entity)));
}

inline void storeStudentSection(const DocumentDatabase& db, const QString& id, const QString& schoolId,
                                const QString& classId, const QString& name) {
    // The section record is built from id, class and name alone, so the school goes to the
    // converter separately.
    ASSERT_TRUE(db.collection(collections::sections).doc(id).set(sectionToDocument({id, classId, name}, schoolId)));
}

} // namespace morvik::testing
