/*
 * Gives the school structure records their text form, their hash values, their reading order and,
 * for classes, a label that tells namesakes apart. The sorts of classes and sections share one
 * name comparison, which reads digit runs as numbers, and sorting sections by class first puts a
 * copy of the classes in order to rank them. The text forms and hashes walk the fields one by one,
 * so a field added to a record has to be added to them by hand. The sorts reorder the caller's
 * vector in place; the rest leave their inputs unchanged.
 */
#include "app/features/school_structure/domain/structure_records.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/record_text.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QStringList>

#include <algorithm>

namespace morvik {

namespace {

// The flag is hashed ahead of the value so that an absent optional and one holding a default value
// mix in differently: an absent bool hashes (false), a present false hashes (true, false).
template <class T> std::size_t hashOptional(const std::optional<T>& value, std::size_t seed) {
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

// Stops at the last digit, so "000" becomes "0" rather than an empty view, and "0" and "00"
// compare equal.
QStringView withoutLeadingZeros(QStringView digits) {
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits = digits.mid(1);
    return digits;
}

// Names in the order people read them: letters without regard to case, and each run of digits by its
// value ("Class 2" before "Class 10").
bool structureNameLess(const QString& a, const QString& b) {
    // The two positions move separately because digit runs may differ in length: after "Class 2"
    // and "Class 10" they stand at 7 and 8.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            const QStringView digitsA = withoutLeadingZeros(QStringView(a).mid(startA, i - startA));
            const QStringView digitsB = withoutLeadingZeros(QStringView(b).mid(startB, j - startB));
            // With the leading zeros gone, the longer run is the larger number, so "007" against
            // "10" is decided as 1 digit against 2. Nothing is converted to an integer, so a run
            // of any length cannot overflow.
            if (digitsA.size() != digitsB.size()) return digitsA.size() < digitsB.size();
            // Runs of equal length order as text just as they do as numbers, "12" before "15".
            if (const int order = digitsA.compare(digitsB); order != 0) return order < 0;
            // Both positions are already past their runs; falling through would compare and skip
            // one more character.
            continue;
        }
        if (const int order = QString(a[i]).compare(QString(b[j]), Qt::CaseInsensitive); order != 0) return order < 0;
        ++i;
        ++j;
    }
    // At least one name is used up here, so the one with nothing left comes first: "Class" before
    // "Class 1". Names that differ only in case or leading zeros, such as "Class 02" and "class
    // 2", usually leave 0 on both sides and neither is less.
    return a.size() - i < b.size() - j;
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

// No school appears here: a section names its class, and the repository takes the school from that
// class when it writes the section.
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

// Empty search text counts as no search, so a cleared search box does not reach the register's
// query as a filter. Text of spaces alone is passed on as it is.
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

// Adds the year's name only when a class of another academic year has the same name, trimmed and
// in any case: "Class 5" beside "class 5 " of another year becomes "Class 5 (Year A)". A namesake
// within the same year does not count.
QString classDisplayName(const ClassEntity& entity, const std::vector<ClassEntity>& classes,
                         const std::vector<AcademicYear>& years) {
    const QString name = entity.name.trimmed();
    const bool shared = std::any_of(classes.begin(), classes.end(), [&](const ClassEntity& other) {
        return other.academicYearId != entity.academicYearId &&
               other.name.trimmed().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (!shared) return entity.name;
    const auto year = std::find_if(years.begin(), years.end(),
                                   [&](const AcademicYear& each) { return each.id == entity.academicYearId; });
    // The year may be absent from the list given; the plain name is then the best label left.
    if (year == years.end()) return entity.name;
    return entity.name + QStringLiteral(" (") + year->name + QLatin1Char(')');
}

// The display order decides and the name only breaks ties, so "Class 10" with order 1 comes before
// "Class 2" with order 2. Classes equal in both keep the order they came in.
void sortClasses(std::vector<ClassEntity>& classes) {
    std::stable_sort(classes.begin(), classes.end(), [](const ClassEntity& a, const ClassEntity& b) {
        if (a.displayOrder != b.displayOrder) return a.displayOrder < b.displayOrder;
        return structureNameLess(a.name, b.name);
    });
}

void sortSections(std::vector<Section>& sections) {
    std::stable_sort(sections.begin(), sections.end(),
                     [](const Section& a, const Section& b) { return structureNameLess(a.name, b.name); });
}

// The classes are taken by value because they are sorted here to give the ranks, which leaves the
// caller's own list in its order.
void sortSectionsByClass(std::vector<Section>& sections, std::vector<ClassEntity> classes) {
    sortClasses(classes);
    const auto rankOf = [&classes](const QString& classId) {
        const auto found = std::find_if(classes.begin(), classes.end(),
                                        [&classId](const ClassEntity& each) { return each.id == classId; });
        // The rank is the class's position in the sorted copy. A class not found gives the end
        // position, so with three classes the known ranks are 0 to 2 and sections of unknown
        // classes share rank 3, last and ordered among themselves by name alone.
        return static_cast<std::size_t>(found - classes.begin());
    };
    std::stable_sort(sections.begin(), sections.end(), [&rankOf](const Section& a, const Section& b) {
        const std::size_t rankA = rankOf(a.classId);
        const std::size_t rankB = rankOf(b.classId);
        if (rankA != rankB) return rankA < rankB;
        return structureNameLess(a.name, b.name);
    });
}

// As for any Qt hash key, records that compare equal must hash equal, so a field may be hashed
// here only if equality also compares it.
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

// Hashes the stored search text, not what search() returns, so absent and empty text mix in
// differently although both ask for no search.
std::size_t qHash(const StructureQueryParams& params, std::size_t seed) {
    seed = hashOptional(params.searchQuery, seed);
    seed = hashOptional(params.parentId, seed);
    seed = hashOptional(params.active, seed);
    return hashOptional(params.limit, qHashMulti(seed, params.offset));
}

} // namespace morvik
