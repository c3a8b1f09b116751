/*
 * Turns admission statuses into stored names and labels and back, hashes an admission, works out
 * the session of a date and builds a fresh enquiry. The two tables feed the text functions. The
 * hash passes optional and date-time fields through local overloads before mixing them with the
 * plain ones.
 */
#include "app/features/admissions/domain/admission.h"

#include "app/core/utils/enum_names.h"

#include <QtCore/QHashFunctions>

namespace morvik {

namespace {

const EnumNames<AdmissionStatus> statusNames{
    {AdmissionStatus::enquiry, "enquiry"},     {AdmissionStatus::pending, "pending"},
    {AdmissionStatus::approved, "approved"},   {AdmissionStatus::rejected, "rejected"},
    {AdmissionStatus::cancelled, "cancelled"},
};
const EnumNames<AdmissionStatus> statusLabels{
    {AdmissionStatus::enquiry, "Enquiry"},     {AdmissionStatus::pending, "Pending"},
    {AdmissionStatus::approved, "Approved"},   {AdmissionStatus::rejected, "Rejected"},
    {AdmissionStatus::cancelled, "Cancelled"},
};

std::size_t hashOf(const std::optional<QString>& value) {
    // An absent text has a fixed hash of its own, because an empty optional must not be
    // dereferenced.
    return value ? qHash(*value) : std::size_t(0x9e37);
}

std::size_t hashOf(const PreciseDateTime& value) {
    // An invalid date-time counts as zero milliseconds, so the hash never asks it for an epoch
    // time.
    const qint64 millis = value.dateTime.isValid() ? value.dateTime.toMSecsSinceEpoch() : 0;
    return qHashMulti(0, millis, value.extraMicroseconds, int(value.dateTime.timeSpec()));
}

} // namespace

QString admissionStatusName(AdmissionStatus status) {
    return statusNames.name(status);
}

QString admissionStatusLabel(AdmissionStatus status) {
    return statusLabels.name(status);
}

AdmissionStatus admissionStatusFromName(const QString& name) {
    return statusNames.valueOr(name, AdmissionStatus::enquiry);
}

std::size_t qHash(const Admission& a, std::size_t seed) {
    const std::size_t person = qHashMulti(seed, a.id, a.admissionNumber, a.enquiryNumber, a.firstName, a.lastName,
                                          a.fatherName, a.motherName, hashOf(a.guardianName), hashOf(a.previousSchool),
                                          hashOf(a.dateOfBirth), a.gender, hashOf(a.bloodGroup));
    // The first group's hash seeds the second, so the result depends on both.
    return qHashMulti(person, hashOf(a.category), hashOf(a.religion), hashOf(a.aadhaarNumber), a.mobile,
                      hashOf(a.email), a.address, a.emergencyContact, a.classAppliedFor, a.academicSession,
                      int(a.status), hashOf(a.createdAt), hashOf(a.updatedAt));
}

QString academicSessionOf(const QDate& date) {
    // 31 March 2027 gives 2026 here, 1 April 2027 gives 2027.
    const int first = date.month() >= 4 ? date.year() : date.year() - 1;
    // The second year is padded to two digits: 2008 gives "2008-09" and 2099 gives "2099-00".
    return QStringLiteral("%1-%2").arg(first).arg((first + 1) % 100, 2, 10, QLatin1Char('0'));
}

Admission newEnquiry(const EnquiryFields& fields, const QDateTime& now) {
    Admission a;
    a.firstName = fields.firstName;
    a.lastName = fields.lastName;
    a.fatherName = fields.fatherName;
    a.motherName = fields.motherName;
    // A date alone has no time, so the birth date becomes the first moment of that day in local
    // time.
    a.dateOfBirth = PreciseDateTime(fields.dateOfBirth.startOfDay());
    a.gender = fields.gender;
    a.mobile = fields.mobile;
    a.address = fields.address;
    a.classAppliedFor = fields.classAppliedFor;
    // Session and both timestamps come from the same `now`, so they agree even around midnight on
    // 31 March.
    a.academicSession = academicSessionOf(now.date());
    a.status = AdmissionStatus::enquiry;
    a.createdAt = PreciseDateTime(now);
    a.updatedAt = PreciseDateTime(now);
    return a;
}

} // namespace morvik
