#pragma once

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "app/core/utils/json.h"

#include "morvik/platform/document_value.h"

#include <QtCore/QStringList>

namespace morvik::employeefields {

// The fields that the teacher and the staff records (and the register screens' common record) keep
// under the same names and in the same stored form. A record's JSON form lists its own fields between
// these groups: the personal fields, then the record's profession, then the employment fields, then
// its own lists or role, then the status fields. Each function works on any record that has them.

template <class Employee> void readPersonal(JsonFieldReader& r, Employee& e) {
    e.id = r.requiredText("id");
    e.employeeId = r.requiredText("employeeId");
    e.firstName = r.requiredText("firstName");
    e.middleName = r.optionalText("middleName");
    e.lastName = r.requiredText("lastName");
    e.gender = r.requiredText("gender");
    // Null when nobody gave one; an old record always has one.
    e.dateOfBirth = r.nullablePreciseTime("dateOfBirth");
    e.email = r.requiredText("email");
    e.mobile = r.requiredText("mobile");
    e.alternateMobile = r.optionalText("alternateMobile");
    e.address = r.requiredText("address");
    e.city = r.requiredText("city");
    e.state = r.requiredText("state");
    e.country = r.requiredText("country");
    e.pincode = r.requiredText("pincode");
    e.photoUrl = r.optionalText("photoUrl");
}

template <class Employee> void readEmployment(JsonFieldReader& r, Employee& e) {
    e.qualification = r.requiredText("qualification");
    e.experienceYears = r.requiredInteger("experienceYears", RealNumbers::cutToWhole);
    e.joiningDate = r.requiredPreciseTime("joiningDate");
    e.employmentStatus = r.requiredText("employmentStatus");
    e.emergencyContactName = r.requiredText("emergencyContactName");
    e.emergencyContactNumber = r.requiredText("emergencyContactNumber");
    e.emergencyContactRelation = r.requiredText("emergencyContactRelation");
}

// A missing `active` is true, a missing `archived` false.
template <class Employee> void readStatus(JsonFieldReader& r, Employee& e) {
    e.active = r.flag("active", true);
    e.archived = r.flag("archived", false);
    e.createdAt = r.optionalPreciseTime("createdAt");
    e.updatedAt = r.optionalPreciseTime("updatedAt");
}

// Optional texts that are none as null, date-times as ISO-8601 text.
template <class Employee> void writePersonal(Json& json, const Employee& e) {
    json["id"] = toStd(e.id);
    json["employeeId"] = toStd(e.employeeId);
    json["firstName"] = toStd(e.firstName);
    json["middleName"] = textOrNull(e.middleName);
    json["lastName"] = toStd(e.lastName);
    json["gender"] = toStd(e.gender);
    json["dateOfBirth"] = textOrNull(isoDateTimeText(e.dateOfBirth));
    json["email"] = toStd(e.email);
    json["mobile"] = toStd(e.mobile);
    json["alternateMobile"] = textOrNull(e.alternateMobile);
    json["address"] = toStd(e.address);
    json["city"] = toStd(e.city);
    json["state"] = toStd(e.state);
    json["country"] = toStd(e.country);
    json["pincode"] = toStd(e.pincode);
    json["photoUrl"] = textOrNull(e.photoUrl);
}

template <class Employee> void writeEmployment(Json& json, const Employee& e) {
    json["qualification"] = toStd(e.qualification);
    json["experienceYears"] = e.experienceYears;
    json["joiningDate"] = toStd(isoDateTimeText(e.joiningDate));
    json["employmentStatus"] = toStd(e.employmentStatus);
    json["emergencyContactName"] = toStd(e.emergencyContactName);
    json["emergencyContactNumber"] = toStd(e.emergencyContactNumber);
    json["emergencyContactRelation"] = toStd(e.emergencyContactRelation);
}

template <class Employee> void writeStatus(Json& json, const Employee& e) {
    json["active"] = e.active;
    json["archived"] = e.archived;
    json["createdAt"] = textOrNull(isoDateTimeText(e.createdAt));
    json["updatedAt"] = textOrNull(isoDateTimeText(e.updatedAt));
}

// The fields stored as timestamps in a document, read back as ISO-8601 text.
const QStringList& documentTimeFields();

// The stored form of a record's JSON form: without `id`, `dateOfBirth` (null when none) and
// `joiningDate` as timestamps (`createdAt` and `updatedAt` as the JSON form has them).
DocumentMap storedForm(Json json, const std::optional<PreciseDateTime>& dateOfBirth,
                       const PreciseDateTime& joiningDate);

// Copies every field that both records have under the same name, from one kind of employee record to
// another (a register's record to the screens' common record and back).
template <class From, class To> void copyShared(const From& from, To& to) {
    to.id = from.id;
    to.employeeId = from.employeeId;
    to.firstName = from.firstName;
    to.middleName = from.middleName;
    to.lastName = from.lastName;
    to.gender = from.gender;
    to.dateOfBirth = from.dateOfBirth;
    to.email = from.email;
    to.mobile = from.mobile;
    to.alternateMobile = from.alternateMobile;
    to.address = from.address;
    to.city = from.city;
    to.state = from.state;
    to.country = from.country;
    to.pincode = from.pincode;
    to.photoUrl = from.photoUrl;
    to.qualification = from.qualification;
    to.experienceYears = from.experienceYears;
    to.joiningDate = from.joiningDate;
    to.employmentStatus = from.employmentStatus;
    to.emergencyContactName = from.emergencyContactName;
    to.emergencyContactNumber = from.emergencyContactNumber;
    to.emergencyContactRelation = from.emergencyContactRelation;
    to.active = from.active;
    to.archived = from.archived;
    to.createdAt = from.createdAt;
    to.updatedAt = from.updatedAt;
}

} // namespace morvik::employeefields
