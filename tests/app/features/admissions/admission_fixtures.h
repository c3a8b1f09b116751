#pragma once

#include "app/features/admissions/domain/admission_repository.h"
#include "app/features/school_structure/data/structure_dto.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include <functional>
#include <utility>

// Header only: the admission tests share these small records.
namespace morvik::testing {

inline QDateTime admissionTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::LocalTime);
}

// An admission with every required field set and no optional one.
inline Admission sampleAdmission(const QString& id = QStringLiteral("ad-1"),
                                 AdmissionStatus status = AdmissionStatus::enquiry) {
    Admission a;
    a.id = id;
    a.admissionNumber = QStringLiteral("ADM-1");
    a.enquiryNumber = QStringLiteral("ENQ-1");
    a.firstName = QStringLiteral("Asha");
    a.lastName = QStringLiteral("Rao");
    a.fatherName = QStringLiteral("Ravi Rao");
    a.motherName = QStringLiteral("Mala Rao");
    a.dateOfBirth = PreciseDateTime(admissionTime(2015, 8, 20));
    a.gender = QStringLiteral("Female");
    a.mobile = QStringLiteral("9000000001");
    a.address = QStringLiteral("1 Lake Road");
    a.classAppliedFor = QStringLiteral("Class 3");
    a.academicSession = QStringLiteral("2026-27");
    a.status = status;
    a.createdAt = PreciseDateTime(admissionTime(2026, 5, 2, 10));
    a.updatedAt = PreciseDateTime(admissionTime(2026, 5, 2, 10));
    return a;
}

// School A's "Class 3" of 2026-27 with its section "A", stored past the rules: where the sample
// admission's student is placed.
inline const AdmissionPlacement class3A{QStringLiteral("cls-3"), QStringLiteral("sec-3a")};

inline void storeAdmissionClass(const DocumentDatabase& service, const QString& id, const QString& name,
                                const QString& schoolId = QStringLiteral("school-a"),
                                const QString& yearId = QStringLiteral("ay-2026")) {
    const ClassEntity entity{.id = id, .schoolId = schoolId, .academicYearId = yearId, .name = name};
    ASSERT_TRUE(service.collection("classes").doc(id).set(classToDocument(entity)));
}

inline void storeAdmissionSection(const DocumentDatabase& service, const QString& id, const QString& classId,
                                  const QString& name, const QString& schoolId = QStringLiteral("school-a")) {
    const Section section{.id = id, .classId = classId, .name = name};
    ASSERT_TRUE(service.collection("sections").doc(id).set(sectionToDocument(section, schoolId)));
}

inline void storeClass3A(const DocumentDatabase& service) {
    storeAdmissionClass(service, class3A.classId, QStringLiteral("Class 3"));
    storeAdmissionSection(service, class3A.sectionId, class3A.classId, QStringLiteral("A"));
}

// A clock that stands still and, when asked once armed, first runs what the test gave it: the way
// a test makes a second client act in the middle of a transaction.
class AdmissionHookClock final : public Clock {
public:
    explicit AdmissionHookClock(QDateTime now) : now_(std::move(now)) {}

    QDateTime now() const override {
        if (auto hook = std::exchange(hook_, {})) hook();
        return now_;
    }
    void set(QDateTime now) { now_ = std::move(now); }
    void onNextReading(std::function<void()> hook) { hook_ = std::move(hook); }

private:
    QDateTime now_;
    mutable std::function<void()> hook_;
};

} // namespace morvik::testing
