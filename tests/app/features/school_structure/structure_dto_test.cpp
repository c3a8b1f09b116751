/*
 * Pins the JSON and document forms of the school structure records, and the naming, ordering and
 * search rules that go with them. The JSON cases share one parameterised test, which sends a text
 * through a record and back and compares the result, or expects the read to fail. Separate tests
 * cover the document form, where the id is kept outside the data, and the helpers that name and
 * sort classes and sections.
 */
#include "app/features/school_structure/data/structure_dto.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace morvik {
namespace {

// A JSON object read as its record and written back; none when the read fails.
using RoundTrip = std::function<std::optional<Json>(const Json&)>;

// Both pointers share the type parameter, so a reader and a writer of different records do not
// compile together. The result has one type for all records, which lets a single table hold them;
// the reason for a failed read is dropped.
template <class Record>
RoundTrip roundTripOf(FailureOr<Record> (*fromJson)(const Json&), Json (*toJson)(const Record&)) {
    return [fromJson, toJson](const Json& json) -> std::optional<Json> {
        FailureOr<Record> record = fromJson(json);
        if (!record) return std::nullopt;
        return toJson(*record);
    };
}

const RoundTrip school = roundTripOf(schoolFromJson, schoolToJson);
const RoundTrip academicYear = roundTripOf(academicYearFromJson, academicYearToJson);
const RoundTrip classEntity = roundTripOf(classFromJson, classToJson);
const RoundTrip section = roundTripOf(sectionFromJson, sectionToJson);
const RoundTrip subject = roundTripOf(subjectFromJson, subjectToJson);

// The twelve texts a school must have, without the braces, so that schoolWith can append more
// keys.
const char* const schoolFields =
    R"("id":"s1","schoolCode":"GPS-01","schoolName":"Greenfield","board":"CBSE","address":"1 Road","city":"Pune",)"
    R"("state":"MH","country":"India","pincode":"411001","phone":"020","email":"office@gps.in","principalName":"R. Rao")";

// The extra text must be empty or begin with a comma. It may repeat a key: the case with a null
// phone adds it after the phone already given and counts on the parser keeping the later value.
std::string schoolWith(const std::string& extra) {
    return std::string("{") + schoolFields + extra + "}";
}

struct DtoCase {
    const char* name;
    const RoundTrip* form;
    std::string input;
    std::optional<std::string> written; // none: the read fails

    // GoogleTest finds this by argument-dependent lookup and prints the name in its reports
    // instead of the raw bytes of the case.
    friend void PrintTo(const DtoCase& c, std::ostream* out) { *out << c.name; }
};

class StructureJsonForms : public ::testing::TestWithParam<DtoCase> {};

TEST_P(StructureJsonForms, ReadStrictlyAndWriteEveryField) {
    const DtoCase& c = GetParam();
    const std::optional<Json> written = (*c.form)(Json::parse(c.input));
    if (!c.written) {
        EXPECT_FALSE(written) << written->dump();
        return;
    }
    ASSERT_TRUE(written);
    // The expected text is parsed and dumped again, so spacing in the table does not matter.
    // Comparing texts is also stricter than comparing Json values, which would take 2 and 2.0 as
    // equal.
    EXPECT_EQ(written->dump(), Json::parse(*c.written).dump());
}

// Three rules run through the table. An absent or null optional field takes its default, but a
// value of the wrong kind fails the read. A fractional order is cut toward zero, so -1.5 gives -1,
// where rounding down would give -2. A date without a zone is written without one, while a time in
// UTC keeps its Z and gains milliseconds: 05:30:00Z becomes 05:30:00.000Z.
INSTANTIATE_TEST_SUITE_P(
    Records, StructureJsonForms,
    ::testing::Values(
        DtoCase{"school defaults: no logo written as null, active", &school, schoolWith(""),
                schoolWith(R"(,"logoUrl":null,"active":true)")},
        DtoCase{"school keys of tenant administration are read past and not written", &school,
                schoolWith(R"(,"tenantId":"t1","createdAt":"2026-01-05T10:00:00.000","logoUrl":"l.png")"),
                schoolWith(R"(,"logoUrl":"l.png","active":true)")},
        DtoCase{"school null active reads as active", &school, schoolWith(R"(,"active":null)"),
                schoolWith(R"(,"logoUrl":null,"active":true)")},
        DtoCase{"school without board fails", &school,
                R"({"id":"s1","schoolCode":"C","schoolName":"N","address":"a","city":"c","state":"s","country":"c",)"
                R"("pincode":"p","phone":"p","email":"e","principalName":"p"})",
                std::nullopt},
        DtoCase{"school with a null required text fails", &school, schoolWith(R"(,"phone":null)"), std::nullopt},
        DtoCase{"school logo of the wrong kind fails", &school, schoolWith(R"(,"logoUrl":5)"), std::nullopt},
        DtoCase{"school active of the wrong kind fails", &school, schoolWith(R"(,"active":"yes")"), std::nullopt},
        DtoCase{"academic year date alone is local midnight", &academicYear,
                R"({"id":"y1","schoolId":"s1","name":"2026-27","startDate":"2026-04-01","endDate":"2027-03-31",)"
                R"("tenantId":"t1","isCurrent":true})",
                R"({"id":"y1","schoolId":"s1","name":"2026-27","startDate":"2026-04-01T00:00:00.000",)"
                R"("endDate":"2027-03-31T00:00:00.000","active":true})"},
        DtoCase{"academic year in UTC keeps its Z", &academicYear,
                R"({"id":"y1","schoolId":"s1","name":"Y","startDate":"2026-04-01T05:30:00Z",)"
                R"("endDate":"2027-03-31T10:15:30.250Z","active":false})",
                R"({"id":"y1","schoolId":"s1","name":"Y","startDate":"2026-04-01T05:30:00.000Z",)"
                R"("endDate":"2027-03-31T10:15:30.250Z","active":false})"},
        DtoCase{"academic year date that does not parse fails", &academicYear,
                R"({"id":"y1","schoolId":"s1","name":"Y","startDate":"1 April","endDate":"2027-03-31"})", std::nullopt},
        DtoCase{"academic year without endDate fails", &academicYear,
                R"({"id":"y1","schoolId":"s1","name":"Y","startDate":"2026-04-01"})", std::nullopt},
        DtoCase{"class display order 2.9 is cut to 2", &classEntity,
                R"({"id":"c1","schoolId":"s1","academicYearId":"y1","name":"I","displayOrder":2.9})",
                R"({"id":"c1","schoolId":"s1","academicYearId":"y1","name":"I","displayOrder":2,"active":true})"},
        DtoCase{"class display order -1.5 is cut to -1", &classEntity,
                R"({"id":"c1","schoolId":"s1","academicYearId":"y1","name":"I","displayOrder":-1.5,"active":false})",
                R"({"id":"c1","schoolId":"s1","academicYearId":"y1","name":"I","displayOrder":-1,"active":false})"},
        DtoCase{"class without display order fails", &classEntity,
                R"({"id":"c1","schoolId":"s1","academicYearId":"y1","name":"I"})", std::nullopt},
        DtoCase{"class display order as text fails", &classEntity,
                R"({"id":"c1","schoolId":"s1","academicYearId":"y1","name":"I","displayOrder":"3"})", std::nullopt},
        DtoCase{"section without active is active", &section, R"({"id":"x1","classId":"c1","name":"A"})",
                R"({"id":"x1","classId":"c1","name":"A","active":true})"},
        DtoCase{"section id of the wrong kind fails", &section, R"({"id":7,"classId":"c1","name":"A"})", std::nullopt},
        DtoCase{"subject defaults: not optional, active, order cut", &subject,
                R"({"id":"u1","schoolId":"s1","name":"Maths","code":"MA","displayOrder":2.9})",
                R"({"id":"u1","schoolId":"s1","name":"Maths","code":"MA","displayOrder":2,"optional":false,)"
                R"("active":true})"},
        DtoCase{"subject without display order fails", &subject,
                R"({"id":"u1","schoolId":"s1","name":"Maths","code":"MA"})", std::nullopt},
        DtoCase{"subject with a null code fails", &subject,
                R"({"id":"u1","schoolId":"s1","name":"Maths","code":null,"displayOrder":1})", std::nullopt}));

TEST(StructureJsonForms, DateAloneReadsAsLocalMidnightAndDocumentsHoldTimestamps) {
    const Json json =
        Json::parse(R"({"id":"y1","schoolId":"s1","name":"2026-27","startDate":"2026-04-01","endDate":"2027-03-31"})");
    const FailureOr<AcademicYear> year = academicYearFromJson(json);
    ASSERT_TRUE(year) << year.failure().toString().toStdString();
    EXPECT_EQ(year->startDate, QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    EXPECT_EQ(year->startDate.timeSpec(), Qt::LocalTime);

    // The id is left out of the data and passed to academicYearFromDocument separately, since the
    // document's own id carries it.
    const DocumentMap document = academicYearToDocument(*year);
    EXPECT_FALSE(document.contains("id"));
    EXPECT_EQ(document.value("startDate"), DocumentValue(Timestamp::fromDateTime(year->startDate)));
    const FailureOr<AcademicYear> back = academicYearFromDocument("y1", document);
    ASSERT_TRUE(back) << back.failure().toString().toStdString();
    EXPECT_EQ(*back, *year);
}

TEST(StructureJsonForms, DocumentIdReplacesAStoredIdAndSectionsNameTheirSchool) {
    // The data holds a stale "id" and no "active": the first gives way to the document's id, and
    // the second is expected to come back as true.
    const FailureOr<Section> read = sectionFromDocument("doc-7", {{"id", "stale"}, {"classId", "c1"}, {"name", "A"}});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, "doc-7");
    // The school comes from the argument, as the data read above names none. The whole map is
    // compared below, which also shows that the id is not written.
    const DocumentMap written = sectionToDocument(*read, "school-a");
    EXPECT_EQ(written, (DocumentMap{{"classId", "c1"}, {"name", "A"}, {"active", true}, {"schoolId", "school-a"}}));
}

TEST(StructureQueryParams, EqualByValueAndOnlyANonEmptyTextSearches) {
    StructureQueryParams searched;
    searched.searchQuery = QStringLiteral("abc");
    StructureQueryParams same;
    same.searchQuery = QStringLiteral("abc");
    EXPECT_EQ(searched, same);
    // Equal values must hash alike, or equal parameters would miss each other as hash keys.
    EXPECT_EQ(qHash(searched), qHash(same));
    EXPECT_EQ(StructureQueryParams{}, StructureQueryParams{.searchQuery = std::nullopt});
    EXPECT_NE(StructureQueryParams{}, searched);
    EXPECT_EQ(StructureQueryParams{}.limit, std::nullopt) << "every record";

    // A null text means no search, while a single blank is passed on untrimmed and does search.
    EXPECT_EQ(StructureQueryParams{.searchQuery = QString()}.search(), std::nullopt);
    EXPECT_EQ(StructureQueryParams{.searchQuery = QStringLiteral(" ")}.search(), QStringLiteral(" "));
}

struct ClassNameCase {
    const char* name;
    const char* shown;
    std::vector<ClassEntity> others;
};

// A class is named by itself unless a class of another year has its name; then its year tells them apart.
TEST(ClassDisplayName, AddsTheYearOnlyWhereAnotherYearHasTheSameName) {
    const std::vector<AcademicYear> years{{.id = "y1", .name = "2026-27"}, {.id = "y2", .name = "2027-28"}};
    const ClassEntity tenth{.id = "c1", .academicYearId = "y1", .name = "Class 10"};
    // In "same year" the year is not added, since both classes would get the same one. In "other
    // year" the name "class 10 " still counts as equal, so letter case and outer blanks do not
    // matter.
    const std::vector<ClassNameCase> cases{
        {"alone", "Class 10", {}},
        {"another name", "Class 10", {{.id = "c2", .academicYearId = "y2", .name = "Class 9"}}},
        {"same year", "Class 10", {{.id = "c2", .academicYearId = "y1", .name = "Class 10"}}},
        {"other year", "Class 10 (2026-27)", {{.id = "c2", .academicYearId = "y2", .name = "class 10 "}}},
    };
    for (const ClassNameCase& c : cases) {
        std::vector<ClassEntity> classes = c.others;
        // The class itself is in the list too, so the "alone" case shows that it does not count as
        // its own namesake.
        classes.push_back(tenth);
        EXPECT_EQ(classDisplayName(tenth, classes, years), QString::fromLatin1(c.shown)) << c.name;
    }
    // The second class has a namesake in another year, but its own year id "gone" is not among the
    // years, so there is no year name to add and the bare name is kept.
    const std::vector<ClassEntity> unknownYear{{.id = "c2", .academicYearId = "y2", .name = "Class 10"},
                                               {.id = "c3", .academicYearId = "gone", .name = "Class 10"}};
    EXPECT_EQ(classDisplayName(unknownYear[1], unknownYear, years), QStringLiteral("Class 10"));
}

TEST(StructureOrder, ClassesByDisplayOrderThenNameAndSectionsByNameWithNumbersByValue) {
    // Nursery leads by its display order of 1. The other two tie at 2, and the number inside the
    // name decides: 2 before 10, though as plain text "Class 10" would come first.
    std::vector<ClassEntity> classes{{.id = "a", .name = "Class 10", .displayOrder = 2},
                                     {.id = "b", .name = "Class 2", .displayOrder = 2},
                                     {.id = "c", .name = "Nursery", .displayOrder = 1}};
    sortClasses(classes);
    EXPECT_EQ(classes[0].id, "c");
    EXPECT_EQ(classes[1].id, "b");
    EXPECT_EQ(classes[2].id, "a");
    // As plain text the numbered names would sort 02a, 10, 2. By value "02a" counts as 2, and the
    // letter after it puts it behind the bare "2" but still before 10; names with digits come
    // before those with letters.
    std::vector<Section> sections{{.id = "1", .name = "b"},
                                  {.id = "2", .name = "10"},
                                  {.id = "3", .name = "A"},
                                  {.id = "4", .name = "2"},
                                  {.id = "5", .name = "02a"}};
    sortSections(sections);
    QStringList names;
    for (const Section& section : sections)
        names << section.name;
    EXPECT_EQ(names, QStringList({"2", "02a", "10", "A", "b"}));
}

} // namespace
} // namespace morvik
