#include "app/features/school_structure/domain/structure_records.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/record_text.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QStringList>

namespace morvik {

namespace {

template <class T> std::size_t hashOptional(const std::optional<T>& value, std::size_t seed) {
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

} // namespace

QString School::toString() const {
    return RecordText{QStringLiteral("School"), {}}
        .add("id", id)
        .add("schoolCode", schoolCode)
        .add("schoolName", schoolName)
        .add("board", board)
        .add("address", address)
        .add("city", city)
        .add("state", state)
        .add("country", country)
        .add("pincode", pincode)
        .add("phone", phone)
        .add("email", email)
        .add("principalName", principalName)
        .add("logoUrl", logoUrl)
        .add("active", active)
        .text();
}

QString AcademicYear::toString() const {
    return RecordText{QStringLiteral("AcademicYear"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("name", name)
        .add("startDate", startDate)
        .add("endDate", endDate)
        .add("active", active)
        .text();
}

QString ClassEntity::toString() const {
    return RecordText{QStringLiteral("ClassEntity"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("academicYearId", academicYearId)
        .add("name", name)
        .add("displayOrder", displayOrder)
        .add("active", active)
        .text();
}

QString Section::toString() const {
    return RecordText{QStringLiteral("Section"), {}}
        .add("id", id)
        .add("classId", classId)
        .add("name", name)
        .add("active", active)
        .text();
}

QString Subject::toString() const {
    return RecordText{QStringLiteral("Subject"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("name", name)
        .add("code", code)
        .add("displayOrder", displayOrder)
        .add("optional", optional)
        .add("active", active)
        .text();
}

std::optional<QString> StructureQueryParams::search() const {
    if (!searchQuery || searchQuery->isEmpty()) return std::nullopt;
    return searchQuery;
}

QString StructureQueryParams::toString() const {
    return RecordText{QStringLiteral("StructureQueryParams"), {}}
        .add("searchQuery", searchQuery)
        .add("parentId", parentId)
        .add("active", active)
        .add("offset", offset)
        .add("limit", limit)
        .text();
}

std::size_t qHash(const School& school, std::size_t seed) {
    seed = qHashMulti(seed, school.id, school.schoolCode, school.schoolName, school.board, school.address, school.city,
                      school.state, school.country, school.pincode, school.phone, school.email, school.principalName);
    return qHashMulti(hashOptional(school.logoUrl, seed), school.active);
}

std::size_t qHash(const AcademicYear& year, std::size_t seed) {
    return qHashMulti(seed, year.id, year.schoolId, year.name, year.startDate, year.endDate, year.active);
}

std::size_t qHash(const ClassEntity& entity, std::size_t seed) {
    return qHashMulti(seed, entity.id, entity.schoolId, entity.academicYearId, entity.name, entity.displayOrder,
                      entity.active);
}

std::size_t qHash(const Section& section, std::size_t seed) {
    return qHashMulti(seed, section.id, section.classId, section.name, section.active);
}

std::size_t qHash(const Subject& subject, std::size_t seed) {
    return qHashMulti(seed, subject.id, subject.schoolId, subject.name, subject.code, subject.displayOrder,
                      subject.optional, subject.active);
}

std::size_t qHash(const StructureQueryParams& params, std::size_t seed) {
    seed = hashOptional(params.searchQuery, seed);
    seed = hashOptional(params.parentId, seed);
    seed = hashOptional(params.active, seed);
    return qHashMulti(seed, params.offset, params.limit);
}

} // namespace morvik
