#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <cstddef>
#include <optional>

namespace morvik {

// Where an application stands, in the order of its labels.
enum class AdmissionStatus { enquiry, pending, approved, rejected, cancelled };

// The stored name ("pending"), the label ("Pending"), and the status a stored text names: exactly, with
// enquiry for any text that names none.
QString admissionStatusName(AdmissionStatus status);
QString admissionStatusLabel(AdmissionStatus status);
AdmissionStatus admissionStatusFromName(const QString& name);

// An admission application, from the first enquiry to enrolment. Date-times are local times.
struct Admission {
    QString id;
    QString admissionNumber;
    QString enquiryNumber;
    QString firstName;
    QString lastName;
    QString fatherName;
    QString motherName;
    std::optional<QString> guardianName;
    std::optional<QString> previousSchool;
    PreciseDateTime dateOfBirth;
    QString gender;
    std::optional<QString> bloodGroup;
    std::optional<QString> category;
    std::optional<QString> religion;
    std::optional<QString> aadhaarNumber;
    QString mobile;
    std::optional<QString> email;
    QString address;
    QString emergencyContact;
    // The class as typed on the enquiry form, not a class id.
    QString classAppliedFor;
    // Such as "2026-27".
    QString academicSession;
    AdmissionStatus status = AdmissionStatus::enquiry;
    PreciseDateTime createdAt;
    PreciseDateTime updatedAt;

    bool operator==(const Admission&) const = default;
};

// Over every field, so equal admissions hash alike.
std::size_t qHash(const Admission& admission, std::size_t seed = 0);

// The academic session a date falls in: from April the year and the next one's last two digits
// ("2026-27"), before April the previous year's.
QString academicSessionOf(const QDate& date);

// What the enquiry form asks.
struct EnquiryFields {
    QString firstName;
    QString lastName;
    QString fatherName;
    QString motherName;
    QDate dateOfBirth;
    QString gender;
    QString mobile;
    QString address;
    QString classAppliedFor;
};

// A new enquiry as typed, made `now`: status enquiry, the session of today, no emergency contact and
// none of the optional fields. Its id and numbers are given when it is saved.
Admission newEnquiry(const EnquiryFields& fields, const QDateTime& now);

} // namespace morvik
