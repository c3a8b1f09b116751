/*
 * Runs the school, academic year, class, section and subject repositories against two database
 * backends, with the tenant access rules in force. A test lays out documents as the service
 * caller, then builds a repository through as() for one of four actors and calls it. Results are
 * reduced to id lists or a failure text, and the service caller reads the store again to show what
 * was or was not written. The caller's own school feeds the access rules while the school in
 * effect feeds the repository, so a test can tell which of the two refused. Tables of cases drive
 * the checks that the registers share.
 */
#include "app/features/school_structure/data/structure_repositories_impl.h"

#include "app/shell/tenant_access_rule_table.h"

#include "document_database/tenant_access_rules.h"
#include "app/core/session/core_collections.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "morvik/platform/document_database.h"
#include "platform/document_database/document_database_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik::testing {
namespace {

// Seeded ids are built from the last letter of these, so "school-a" leads to "class-a" and
// "year-a". The isolation test also swaps "-b" for "-a", so both names must keep that ending.
const QString schoolA = QStringLiteral("school-a");
const QString schoolB = QStringLiteral("school-b");

// Who works on the registers, and the school in effect for them.
struct Actor {
    UserRole role;
    std::optional<QString> ownSchool; // the user's school, and the database caller's
    std::optional<QString> inEffect;  // the school in effect (a super administrator's preview)
};

// A school user has the same school in both places. The previewing super administrator has only
// the one in effect, so the access rules see no school for it and the repository's own filter does
// the narrowing.
const Actor adminOfA{UserRole::schoolAdmin, schoolA, schoolA};
const Actor teacherOfA{UserRole::teacher, schoolA, schoolA};
const Actor rootPreviewingA{UserRole::superAdmin, std::nullopt, schoolA};
const Actor root{UserRole::superAdmin, std::nullopt, std::nullopt};

// Fills in the fields a school needs to be read, so that a test can remove or change one to get a
// single fault. The tenant id follows the code: "CODE-A" gives "tenant-CODE-A". Without a time,
// "createdAt" is left out altogether rather than stored as null.
DocumentMap schoolDocument(const QString& name, const QString& code, std::optional<qint64> createdAtSeconds) {
    DocumentMap data{{"schoolCode", code},   {"schoolName", name},
                     {"board", "CBSE"},      {"address", "1 Road"},
                     {"city", "Pune"},       {"state", "MH"},
                     {"country", "India"},   {"pincode", "411001"},
                     {"phone", "020"},       {"email", "office@x.in"},
                     {"principalName", "R"}, {"logoUrl", "logo.png"},
                     {"active", true},       {"tenantId", "tenant-" + code}};
    if (createdAtSeconds) data.set("createdAt", Timestamp(*createdAtSeconds, 0));
    return data;
}

// Classes made here share year-1 and display order 1, so their order in a list has to come from
// something else; the tests expect it by id. No academic year with the id year-1 is ever stored,
// and reads and writes of the class do not need one.
DocumentMap classDocument(const QString& schoolId, const QString& name) {
    return {
        {"schoolId", schoolId}, {"academicYearId", "year-1"}, {"name", name}, {"displayOrder", 1}, {"active", true}};
}

// A new fixture is made for each test and backend, so records never pass from one test to the
// next. Within a test they stay until removed, which is why the tests that loop over cases clear
// the registers themselves.
class StructureRepositories : public ::testing::TestWithParam<BackendKind> {
protected:
    // The backend gets a clock fixed at 1'000'000 microseconds, one second past the epoch, so
    // times it stamps do not vary between runs. The rules go in before a repository is built,
    // since the refusals expected below come partly from them.
    void SetUp() override {
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(backend_);
        backend_->setAccessRules(std::make_shared<TenantAccessRules>(tenantAccessRuleTable()));
    }

    // The database as the services see it, to lay out and inspect what the repositories read and wrote.
    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }

    // A failed ASSERT_TRUE returns from this helper alone, so the test body still runs on after a
    // failed write; the collection's name in the message tells which one it was.
    void put(const QString& collection, const QString& id, const DocumentMap& data) const {
        ASSERT_TRUE(service().collection(collection).doc(id).set(data)) << collection.toStdString();
    }
    // Gives nothing both for a missing document and for a failed read. Tests that follow it with
    // -> or * rely on the document being there.
    std::optional<DocumentMap> stored(const QString& collection, const QString& id) const {
        auto snapshot = service().collection(collection).doc(id).get();
        if (!snapshot || !snapshot->exists()) return std::nullopt;
        return snapshot->data();
    }
    QStringList storedIds(const QString& collection) const { return idsOf(service().collection(collection).get()); }
    // Pairs each id with its data in listing order, so comparing two results with == detects an
    // added, a removed and a changed document alike.
    std::vector<std::pair<QString, DocumentMap>> contents(const QString& collection) const {
        std::vector<std::pair<QString, DocumentMap>> documents;
        for (const QString& id : storedIds(collection))
            documents.emplace_back(id, *stored(collection, id));
        return documents;
    }

    // Two schools with one record of each register.
    void seedTwoSchools() const {
        // School A is stamped 200 and school B 100, so a newest-first list reads school-a,
        // school-b. The other registers come out in the same a, b order, which lets one
        // expectation serve all five.
        for (const QString& school : {schoolA, schoolB}) {
            const QString tag = school.right(1);
            put(collections::schools, school,
                schoolDocument("School " + tag, "CODE-" + tag, school == schoolA ? 200 : 100));
            // The years run from 1 April 2026 to 31 March 2027, and the overlap cases further down
            // are measured against these days. Years, sections and subjects are stored without
            // "active", and reading them still succeeds.
            put(collections::academicYears, "year-" + tag,
                {{"schoolId", school},
                 {"name", "2026-27"},
                 {"startDate", Timestamp::fromDateTime(QDateTime(QDate(2026, 4, 1), QTime(0, 0)))},
                 {"endDate", Timestamp::fromDateTime(QDateTime(QDate(2027, 3, 31), QTime(0, 0)))}});
            put(collections::classes, "class-" + tag, classDocument(school, "Class " + tag));
            put(collections::sections, "section-" + tag,
                {{"classId", "class-" + tag}, {"name", "A"}, {"schoolId", school}});
            put(collections::subjects, "subject-" + tag,
                {{"schoolId", school}, {"name", "Maths"}, {"code", "MA"}, {"displayOrder", 1}});
        }
    }

    // Splits an actor in two: the caller identity, with the actor's own school, is what the
    // database judges, while the school in effect and the signed-in user go to the repository. An
    // actor without a school becomes a caller with an empty one.
    StructureAccess as(const Actor& actor) const {
        const CallerIdentity caller{QStringLiteral("uid-") + userRoleString(actor.role), userRoleString(actor.role),
                                    actor.ownSchool.value_or(QString())};
        const AppUser user{.uid = caller.uid, .role = actor.role, .schoolId = actor.ownSchool};
        // The user is captured by copy because the function outlives this call. The database
        // object is new, but it stands on the shared backend, so service() sees what the
        // repository writes.
        return {std::make_shared<DocumentDatabase>(backend_, caller), actor.inEffect, [user] { return user; }};
    }

    // Declared before the backend, which was given its path, so that the backend is destroyed
    // first while the folder still exists.
    TemporaryFolder folder_;
    std::shared_ptr<DocumentDatabaseBackend> backend_;
};

// A failed list becomes one entry starting with "error: ", so it can never pass for an empty
// register, and a mismatch prints the reason.
template <class Record> QStringList idsOf(const FailureOr<std::vector<Record>>& records) {
    if (!records) return {QStringLiteral("error: ") + records.failure().toString()};
    QStringList ids;
    for (const Record& record : *records)
        ids << record.id;
    return ids;
}

// Turns any result into text, so that reads, writes and deletions can be compared in the same way.
// The text begins with the kind of failure, as in "UnknownFailure: Not found", so a comparison
// checks kind and message together.
template <class Record> QString failureText(const FailureOr<Record>& result) {
    return result ? QStringLiteral("success") : result.failure().toString();
}

// What a school user is told of another school's record: the access rules refuse the read before the
// repository's own check could say it was not found.
bool refusedOrNotFound(const QString& text, const QString& notFound) {
    // The refusal is matched by its beginning only, while the repository's own answer must match
    // in full.
    return text == notFound || text.startsWith(QStringLiteral("ServerFailure: permission-denied"));
}

// Each register's list, and its by-id read of the other school's record.
struct RegisterCase {
    const char* name;
    // The school asked for is passed apart from the access, and std::nullopt asks for the records
    // of every school.
    std::function<QStringList(const StructureAccess&, const std::optional<QString>& school)> list;
    std::function<QString(const StructureAccess&, const QString& id)> byId;
    QString idOfB;
    QString notFound;
};

// The first entry copies schoolB, so this table must stay after it: namespace variables in one
// source file are initialised in the order they are written. Each function builds its repository
// anew, so nothing is remembered between calls.
const std::vector<RegisterCase> registers{
    {"schools",
     [](const StructureAccess& a, const auto& s) { return idsOf(SchoolRepositoryImpl(a).getSchools({}, s)); },
     [](const StructureAccess& a, const QString& id) { return failureText(SchoolRepositoryImpl(a).getSchoolById(id)); },
     schoolB, "UnknownFailure: School not found"},
    {"academic years",
     [](const StructureAccess& a, const auto& s) {
         return idsOf(AcademicYearRepositoryImpl(a).getAcademicYears({}, s));
     },
     [](const StructureAccess& a, const QString& id) {
         return failureText(AcademicYearRepositoryImpl(a).getAcademicYearById(id));
     },
     "year-b", "UnknownFailure: Not found"},
    {"classes", [](const StructureAccess& a, const auto& s) { return idsOf(ClassRepositoryImpl(a).getClasses({}, s)); },
     [](const StructureAccess& a, const QString& id) { return failureText(ClassRepositoryImpl(a).getClassById(id)); },
     "class-b", "UnknownFailure: Not found"},
    {"sections",
     [](const StructureAccess& a, const auto& s) { return idsOf(SectionRepositoryImpl(a).getSections({}, s)); },
     [](const StructureAccess& a, const QString& id) {
         return failureText(SectionRepositoryImpl(a).getSectionById(id));
     },
     "section-b", "UnknownFailure: Not found"},
    {"subjects",
     [](const StructureAccess& a, const auto& s) { return idsOf(SubjectRepositoryImpl(a).getSubjects({}, s)); },
     [](const StructureAccess& a, const QString& id) {
         return failureText(SubjectRepositoryImpl(a).getSubjectById(id));
     },
     "subject-b", "UnknownFailure: Not found"},
};

// Runs the same questions over all five registers: what is listed for school A, whether its own
// record opens, and what is said of school B's.
TEST_P(StructureRepositories, EachRegisterKeepsToTheSchoolInEffect) {
    seedTwoSchools();
    for (const RegisterCase& c : registers) {
        SCOPED_TRACE(c.name);
        // The copy matters, as replace() changes the string it is called on. "class-b" gives
        // "class-a", and "school-b" gives "school-a".
        const QString idOfA = QString(c.idOfB).replace("-b", "-a");
        for (const Actor& actor : {adminOfA, rootPreviewingA}) {
            const StructureAccess access = as(actor);
            EXPECT_EQ(c.list(access, schoolA), QStringList{idOfA});
            EXPECT_EQ(c.byId(access, idOfA), "success");
        }
        // The rules let the platform operator read every school: the repository itself finds nothing.
        EXPECT_EQ(c.byId(as(rootPreviewingA), c.idOfB), c.notFound);
        // Either answer is accepted for a school's own administrator, because the rules may stop
        // the read before the repository looks at the record. Both hide the record.
        const QString ofAdmin = c.byId(as(adminOfA), c.idOfB);
        EXPECT_TRUE(refusedOrNotFound(ofAdmin, c.notFound)) << ofAdmin.toStdString();
        // Outside a preview the super administrator sees every school.
        EXPECT_EQ(c.list(as(root), std::nullopt), (QStringList{idOfA, c.idOfB}));
        EXPECT_EQ(c.byId(as(root), c.idOfB), "success");
    }
}

// Acts as the previewing super administrator because the rules let that role reach school B. What
// refuses here is therefore the repository's comparison with the school in effect.
TEST_P(StructureRepositories, ChangesByIdLeaveAnotherSchoolsRecordsAlone) {
    seedTwoSchools();
    ClassRepositoryImpl classes(as(rootPreviewingA));
    // Two ways across the border are tried: this one keeps the id of school A's class and names
    // school B as its owner, the next one takes school B's id and claims it for school A. Checking
    // only the stored record or only the given one would let one of them through.
    ClassEntity moved{"class-a", schoolB, "year-1", "Moved", 1, true};
    EXPECT_EQ(failureText(classes.updateClass(moved)), "UnknownFailure: Not found");
    ClassEntity foreign{"class-b", schoolA, "year-1", "Taken", 1, true};
    EXPECT_EQ(failureText(classes.updateClass(foreign)), "UnknownFailure: Not found");
    EXPECT_EQ(failureText(classes.deleteClass("class-b")), "UnknownFailure: Not found");
    EXPECT_EQ(failureText(SectionRepositoryImpl(as(rootPreviewingA)).deleteSection("section-b")),
              "UnknownFailure: Not found");
    EXPECT_EQ(failureText(SchoolRepositoryImpl(as(rootPreviewingA)).deleteSchool(schoolB)),
              "UnknownFailure: School not found");
    // Both sides are read back: school B's class keeps its name, and school A's class keeps its
    // school.
    EXPECT_EQ(stored(collections::classes, "class-b")->value("name"), DocumentValue("Class b"));
    EXPECT_EQ(stored(collections::classes, "class-a")->value("schoolId"), DocumentValue(schoolA));
    EXPECT_TRUE(stored(collections::sections, "section-b"));
    EXPECT_TRUE(stored(collections::schools, schoolB));
}

struct StructureRepositoriesSearchCase {
    const char* name;
    int matching;
    int others;
    QStringList expected; // "all": every match newest first
};

TEST_P(StructureRepositories, SchoolSearchKeepsEveryMatchNewestFirstOrTheFirstOfALimit) {
    // One count equal to the limit of 20 and one just past it. With 20 the limited search returns
    // every match; with 21 it must drop the oldest, m00.
    for (int matching : {20, 21}) {
        SCOPED_TRACE(matching);
        // The second round starts from an empty register; otherwise the first round's schools
        // would still be there.
        for (const QString& id : storedIds(collections::schools))
            ASSERT_TRUE(service().collection(collections::schools).doc(id).remove());
        QStringList newestFirst;
        for (int i = 0; i < matching; ++i) {
            // Padded to two digits, m00 to m20, so that the ids sort as text in the order they
            // were made.
            const QString id = QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
            put(collections::schools, id, schoolDocument("Match " + id, "M-" + id, 1000 + i));
            // Creation times rise with i, so putting each id in front leaves the newest first:
            // m20, m19 and so on down to m00.
            newestFirst.prepend(id);
        }
        // These five do not match but are newer than every match. A limit of 20 applied before the
        // search would spend five places on them and return only 15 matches.
        for (int i = 0; i < 5; ++i)
            put(collections::schools, QStringLiteral("o%1").arg(i), schoolDocument("Other", "O", 5000 + i));

        SchoolRepositoryImpl schools(as(root));
        // The query is in capitals and the names read "Match ...", so this also holds the search
        // to ignoring case.
        EXPECT_EQ(idsOf(schools.getSchools({.searchQuery = "MATCH"}, std::nullopt)), newestFirst);
        EXPECT_EQ(idsOf(schools.getSchools({.searchQuery = "MATCH", .limit = 20}, std::nullopt)),
                  newestFirst.mid(0, 20));
    }
}

// Four schools, two of which must not be listed: one has no creation time and one lacks its board.
// The other two come newest first, 300 before 200.
TEST_P(StructureRepositories, SchoolListReadsOrderedByProvisioningAndSkipsWhatItCannotRead) {
    put(collections::schools, "new", schoolDocument("Newest", "N-1", 300));
    put(collections::schools, "abc", schoolDocument("Greenfield", "ABC-1", 200));
    put(collections::schools, "unstamped", schoolDocument("Abc Unstamped", "U-1", std::nullopt));
    // Its time of 250 falls between the two readable schools, so it is in range of the ordered
    // read and is left out only because it cannot be turned into a school.
    DocumentMap noBoard = schoolDocument("Abc No Board", "B-1", 250);
    noBoard.remove("board");
    put(collections::schools, "noboard", noBoard);

    SchoolRepositoryImpl schools(as(root));
    EXPECT_EQ(idsOf(schools.getSchools({}, std::nullopt)), (QStringList{"new", "abc"}));
    EXPECT_EQ(idsOf(schools.getSchools({.searchQuery = ""}, std::nullopt)), (QStringList{"new", "abc"}));
    // The code matches when the name doesn't; a school without a provisioning time is never listed.
    EXPECT_EQ(idsOf(schools.getSchools({.searchQuery = "abc"}, std::nullopt)), QStringList{"abc"});
    // The list passes over an unreadable school silently, but asking for it by id names the field
    // at fault.
    EXPECT_EQ(failureText(schools.getSchoolById("noboard")), "ServerFailure: \"board\" is not a text");
    EXPECT_EQ(failureText(schools.getSchoolById("gone")), "UnknownFailure: School not found");
    // A school in effect that does not exist gives an empty list, not a failure, whereas the read
    // by id on the previous line reports it as not found.
    EXPECT_EQ(idsOf(schools.getSchools({}, QStringLiteral("gone"))), QStringList{});
    // An empty id is a server failure rather than "not found". Only the start of the text is
    // checked, so the rest of the message is free to change.
    EXPECT_TRUE(failureText(schools.getSchoolById("")).startsWith("ServerFailure: "));
}

// Unlike the list of schools, which skips what it cannot read, the list of classes fails as a
// whole, even though c1 is readable.
TEST_P(StructureRepositories, OneUnreadableDocumentFailsARegistersList) {
    put(collections::classes, "c1", classDocument(schoolA, "I"));
    DocumentMap broken = classDocument(schoolA, "II");
    // A text where a number is expected is what makes the document unreadable; its other fields
    // are in order.
    broken.set("displayOrder", "second");
    put(collections::classes, "c2", broken);
    const auto listed = ClassRepositoryImpl(as(adminOfA)).getClasses({}, schoolA);
    // Must stop the test here if the list succeeded, because the next line asks for a failure that
    // would not exist.
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.failure().kind, Failure::Kind::server);
}

TEST_P(StructureRepositories, SearchReadsEveryRecordOfTheSchool) {
    // 25 classes are more than the limit of 20 used below, so c20 to c24 can be found only by a
    // read that goes past the first 20.
    for (int i = 0; i < 25; ++i)
        put(collections::classes, QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')),
            classDocument(schoolA, QStringLiteral("Class %1").arg(i)));
    // Has the name of school A's last class, so the search for "class 24" would return two ids if
    // it were not kept to the school.
    put(collections::classes, "other", classDocument(schoolB, "Class 24"));
    ClassRepositoryImpl classes(as(adminOfA));

    // Display orders are equal, so the order is by id. By name the last would be "Class 9", which
    // is c09, not c24.
    const QStringList all = idsOf(classes.getClasses({}, schoolA));
    ASSERT_EQ(all.size(), 25);
    EXPECT_EQ(all.first(), "c00");
    EXPECT_EQ(all.last(), "c24");
    const QStringList page = idsOf(classes.getClasses({.limit = 20}, schoolA));
    ASSERT_EQ(page.size(), 20);
    EXPECT_EQ(page.last(), "c19");
    // c24 is the 25th record: the search has to look through the whole register and apply a limit
    // to the matches, not to what it reads.
    EXPECT_EQ(idsOf(classes.getClasses({.searchQuery = "class 24"}, schoolA)), QStringList{"c24"});
    EXPECT_EQ(idsOf(classes.getClasses({.searchQuery = "CLASS"}, schoolA)).size(), 25);
    EXPECT_EQ(idsOf(classes.getClasses({.searchQuery = "CLASS", .limit = 20}, schoolA)).size(), 20);
    EXPECT_EQ(idsOf(classes.getClasses({.searchQuery = " "}, schoolA)).size(), 25);
}

// "sci" finds s1 by its code SCI-1 and s2 by its name Science, and they come in display order.
// "Ar" fits both the name and the code of s3, which is still listed once.
TEST_P(StructureRepositories, SubjectsAreFoundByNameOrCode) {
    put(collections::subjects, "s1",
        {{"schoolId", schoolA}, {"name", "Physics"}, {"code", "SCI-1"}, {"displayOrder", 1}});
    put(collections::subjects, "s2",
        {{"schoolId", schoolA}, {"name", "Science"}, {"code", "GEN"}, {"displayOrder", 2}});
    put(collections::subjects, "s3", {{"schoolId", schoolA}, {"name", "Art"}, {"code", "AR"}, {"displayOrder", 3}});
    SubjectRepositoryImpl subjects(as(adminOfA));
    EXPECT_EQ(idsOf(subjects.getSubjects({.searchQuery = "sci"}, schoolA)), (QStringList{"s1", "s2"}));
    EXPECT_EQ(idsOf(subjects.getSubjects({.searchQuery = "Ar"}, schoolA)), QStringList{"s3"});
}

// Done as the super administrator, since a school's own administrator is refused this write. The
// stored document holds keys the School record does not carry, and the update must merge with them
// rather than replace the document.
TEST_P(StructureRepositories, UpdateSchoolWritesItsOwnFieldsAndKeepsTheTenantsKeys) {
    put(collections::schools, schoolA, schoolDocument("Old", "CODE-A", 100));
    // The values are positional. The std::nullopt clears the logo and the final false makes the
    // school inactive, both differing from what is stored.
    School school{schoolA, "CODE-A", "Renamed", "ICSE",   "2 Road", "Pune",       "MH",
                  "India", "411002", "021",     "o@x.in", "S",      std::nullopt, false};
    SchoolRepositoryImpl schools(as(root));
    const auto updated = schools.updateSchool(school);
    ASSERT_TRUE(updated) << updated.failure().toString().toStdString();
    EXPECT_EQ(*updated, school);
    const DocumentMap data = *stored(collections::schools, schoolA);
    EXPECT_EQ(data.value("schoolName"), DocumentValue("Renamed"));
    // Presence is checked apart from the value: a cleared logo is written as an explicit null, and
    // the key is not removed.
    EXPECT_TRUE(data.contains("logoUrl"));
    EXPECT_TRUE(data.value("logoUrl").isNull());
    // The tenant id and the creation time are not part of the update. Losing the time would also
    // drop the school from the list, which shows only stamped schools.
    EXPECT_EQ(data.value("tenantId"), DocumentValue("tenant-CODE-A"));
    EXPECT_EQ(data.value("createdAt"), DocumentValue(Timestamp(100, 0)));
    // The id is the document's key and is not repeated among its fields.
    EXPECT_FALSE(data.contains("id"));
    EXPECT_EQ(*schools.getSchoolById(schoolA), school);
}

TEST_P(StructureRepositories, CreateTakesTheStoresIdAndDatesBecomeTimestamps) {
    // Dates may be stored as plain text such as "2026-04-01". They read as midnight of that day,
    // and the first update writes them back as timestamps without changing the year that is read.
    put(collections::academicYears, "y1",
        {{"schoolId", schoolA}, {"name", "Y"}, {"startDate", "2026-04-01"}, {"endDate", "2027-03-31"}});
    AcademicYearRepositoryImpl years(as(adminOfA));
    auto year = years.getAcademicYearById("y1");
    ASSERT_TRUE(year) << year.failure().toString().toStdString();
    EXPECT_EQ(year->startDate, QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    ASSERT_TRUE(years.updateAcademicYear(*year));
    EXPECT_TRUE(stored(collections::academicYears, "y1")->value("startDate").isTimestamp());
    EXPECT_EQ(*years.getAcademicYearById("y1"), *year);

    const QString uuid = QStringLiteral("6f1c2b8e-4d7a-4e44-9c1b-2f0d9a7e5c11");
    // The id given here is passed over: the store assigns its own, and callers must take it from
    // the returned record to find the class again.
    const auto created = ClassRepositoryImpl(as(adminOfA)).createClass({uuid, schoolA, "y1", "I", 1, true});
    ASSERT_TRUE(created) << created.failure().toString().toStdString();
    EXPECT_NE(created->id, uuid);
    EXPECT_EQ(storedIds(collections::classes), QStringList{created->id});
    EXPECT_FALSE(stored(collections::classes, created->id)->contains("id"));
}

// A section is given only its class, and its "schoolId" is taken from that class. The class must
// therefore be found for the actor before a section can be created or moved.
TEST_P(StructureRepositories, SectionsNameTheSchoolOfTheirClass) {
    seedTwoSchools();
    SectionRepositoryImpl sections(as(adminOfA));
    const auto created = sections.createSection({"", "class-a", "B", true});
    ASSERT_TRUE(created) << created.failure().toString().toStdString();
    EXPECT_EQ(stored(collections::sections, created->id)->value("schoolId"), DocumentValue(schoolA));
    // The seeded section and the new one belong to school A; with school B's the collection holds
    // three, the number checked again at the end.
    EXPECT_EQ(idsOf(sections.getSections({}, schoolA)).size(), 2);

    const QString notFound = QStringLiteral("UnknownFailure: Not found");
    for (const Actor& actor : {adminOfA, rootPreviewingA}) {
        SectionRepositoryImpl refused(as(actor));
        const QString ofOtherSchool = failureText(refused.createSection({"", "class-b", "C", true}));
        EXPECT_TRUE(refusedOrNotFound(ofOtherSchool, notFound)) << ofOtherSchool.toStdString();
        EXPECT_EQ(failureText(refused.createSection({"", "no-such-class", "C", true})), notFound);
        // Moving a section under another school's class would change whose it is, so an update
        // looks the class up just as a creation does.
        const QString moved = failureText(refused.updateSection({created->id, "class-b", "B", true}));
        EXPECT_TRUE(refusedOrNotFound(moved, notFound)) << moved.toStdString();
    }
    // Stricter than in the loop: the rules let this actor read class-b, so the answer has to be
    // the repository's own "Not found".
    EXPECT_EQ(failureText(SectionRepositoryImpl(as(rootPreviewingA)).createSection({"", "class-b", "C", true})),
              notFound);
    EXPECT_EQ(storedIds(collections::sections).size(), 3);
    EXPECT_EQ(stored(collections::sections, created->id)->value("classId"), DocumentValue("class-a"));
}

// Deleting can be repeated without harm, but an update needs the document to exist and must not
// bring a deleted section back. A section that exists in another school is a different case, and
// its deletion is answered with "Not found".
TEST_P(StructureRepositories, UpdateOfADeletedSectionFailsWhileDeletingAMissingOneSucceeds) {
    seedTwoSchools();
    SectionRepositoryImpl sections(as(adminOfA));
    ASSERT_TRUE(sections.deleteSection("section-a"));
    const auto updated = sections.updateSection({"section-a", "class-a", "A", true});
    ASSERT_FALSE(updated);
    EXPECT_EQ(updated.failure().kind, Failure::Kind::server);
    EXPECT_FALSE(stored(collections::sections, "section-a"));
    EXPECT_TRUE(sections.deleteSection("never-there"));
}

// One write is tried in each register, and all are refused with the same text. The teacher belongs
// to the records' own school, so it is the role that decides.
TEST_P(StructureRepositories, WritesWithoutThePermissionAreRefusedAndWriteNothing) {
    seedTwoSchools();
    const QStringList classesBefore = storedIds(collections::classes);
    const StructureAccess teacher = as(teacherOfA);
    const QString denied = QStringLiteral("ServerFailure: Permission denied: platformManage");
    EXPECT_EQ(failureText(ClassRepositoryImpl(teacher).createClass({"", schoolA, "year-a", "X", 1, true})), denied);
    EXPECT_EQ(failureText(ClassRepositoryImpl(teacher).deleteClass("class-a")), denied);
    EXPECT_EQ(failureText(SectionRepositoryImpl(teacher).createSection({"", "class-a", "X", true})), denied);
    EXPECT_EQ(
        failureText(SubjectRepositoryImpl(teacher).updateSubject({"subject-a", schoolA, "X", "X", 1, false, true})),
        denied);
    EXPECT_EQ(failureText(AcademicYearRepositoryImpl(teacher).deleteAcademicYear("year-a")), denied);
    // A school is the platform's to change, even for its own administrators.
    School own = *SchoolRepositoryImpl(as(adminOfA)).getSchoolById(schoolA);
    own.schoolName = QStringLiteral("Renamed");
    EXPECT_EQ(failureText(SchoolRepositoryImpl(as(adminOfA)).updateSchool(own)), denied);
    EXPECT_EQ(failureText(SchoolRepositoryImpl(as(adminOfA)).deleteSchool(schoolA)), denied);

    // These checks must come before the administrator's deletion at the end, which really does
    // remove class-a. That last step also shows that the record could be deleted and only the role
    // stood in the way.
    EXPECT_EQ(storedIds(collections::classes), classesBefore);
    EXPECT_EQ(stored(collections::sections, "section-a")->value("name"), DocumentValue("A"));
    EXPECT_EQ(stored(collections::subjects, "subject-a")->value("name"), DocumentValue("Maths"));
    EXPECT_TRUE(stored(collections::academicYears, "year-a"));
    EXPECT_EQ(stored(collections::schools, schoolA)->value("schoolName"), DocumentValue("School a"));
    // The administrator of the school may change its structure.
    EXPECT_TRUE(ClassRepositoryImpl(as(adminOfA)).deleteClass("class-a"));
}

// A write the school's administrator makes over the seeded schools (see the test below), and what it
// comes to: "success" or the failure.
struct StructureNameCase {
    const char* name;
    QString collection;
    std::function<QString(const StructureAccess&)> write;
    // Compared in full, so the wording of a refusal is part of what is tested.
    const char* outcome;
    // How many records the write adds to the collection.
    int added = 0;
};

// Midnight local time, the same form the seeded years use, so that days compare exactly at the
// edges of a year.
QDateTime structureNameDay(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

const std::vector<StructureNameCase>& structureNameCases() {
    using Y = AcademicYearRepositoryImpl;
    // Built at the first call and kept. By then the namespace strings it copies, such as schoolA
    // and the collection names, have been initialised.
    static const std::vector<StructureNameCase> cases{
        {"a second class of the name in the year, in another case", collections::classes,
         [](const StructureAccess& a) {
             // Clashes with the seeded "Class a" once spaces at the ends and case are ignored. The
             // message shows the trimmed name in the caller's own spelling, "class A".
             return failureText(ClassRepositoryImpl(a).createClass({"", schoolA, "year-1", " class A ", 2, true}));
         },
         "ServerFailure: class A already exists in this academic year"},
        {"a class renamed to another's name", collections::classes,
         [](const StructureAccess& a) {
             return failureText(
                 ClassRepositoryImpl(a).updateClass({"class-a2", schoolA, "year-1", "Class a", 2, true}));
         },
         "ServerFailure: Class a already exists in this academic year"},
        {"the name in another year", collections::classes,
         [](const StructureAccess& a) {
             // Names must be unique only within a year. No year-2 is stored, and the creation does
             // not ask for it.
             return failureText(ClassRepositoryImpl(a).createClass({"", schoolA, "year-2", "Class a", 1, true}));
         },
         "success", 1},
        {"a class saved again under its own name", collections::classes,
         [](const StructureAccess& a) {
             // The record being saved must be left out of the comparison, or no class could be
             // changed without renaming it. Here only its display order changes, from 1 to 3.
             return failureText(ClassRepositoryImpl(a).updateClass({"class-a", schoolA, "year-1", "Class a", 3, true}));
         },
         "success"},
        {"a second section of the name in the class", collections::sections,
         [](const StructureAccess& a) {
             return failureText(SectionRepositoryImpl(a).createSection({"", "class-a", "a", true}));
         },
         "ServerFailure: Section a already exists in this class"},
        {"a section of the name in another class", collections::sections,
         [](const StructureAccess& a) {
             // class-a2 has no section yet, so the name "A" is free there although class-a has
             // used it.
             return failureText(SectionRepositoryImpl(a).createSection({"", "class-a2", "A", true}));
         },
         "success", 1},
        {"a section saved again under its own name", collections::sections,
         [](const StructureAccess& a) {
             return failureText(SectionRepositoryImpl(a).updateSection({"section-a", "class-a", "A", false}));
         },
         "success"},
        {"a second subject of the name", collections::subjects,
         [](const StructureAccess& a) {
             // The code M2 is new, so it is the name alone, ignoring case, that clashes with
             // "Maths".
             return failureText(SubjectRepositoryImpl(a).createSubject({"", schoolA, "MATHS", "M2", 2, false, true}));
         },
         "ServerFailure: Subject MATHS already exists"},
        {"another subject", collections::subjects,
         [](const StructureAccess& a) {
             return failureText(SubjectRepositoryImpl(a).createSubject({"", schoolA, "Science", "SC", 2, false, true}));
         },
         "success", 1},
        {"a year starting before the last ends", collections::academicYears,
         [](const StructureAccess& a) {
             return failureText(Y(a).createAcademicYear(
                 {"", schoolA, "2027-28", structureNameDay(2027, 3, 1), structureNameDay(2028, 2, 28), true}));
         },
         "ServerFailure: These dates overlap academic year 2026-27"},
        {"a year starting on the last one's final day", collections::academicYears,
         [](const StructureAccess& a) {
             // Both ends of a year belong to it: 31 March 2027 is the last day of 2026-27, so
             // starting on it shares one day.
             return failureText(Y(a).createAcademicYear(
                 {"", schoolA, "2027-28", structureNameDay(2027, 3, 31), structureNameDay(2028, 3, 30), true}));
         },
         "ServerFailure: These dates overlap academic year 2026-27"},
        {"a year within another", collections::academicYears,
         [](const StructureAccess& a) {
             // Neither end of the stored year falls inside these dates, so a check that looked
             // only for that would miss the overlap.
             return failureText(Y(a).createAcademicYear(
                 {"", schoolA, "Term", structureNameDay(2026, 6, 1), structureNameDay(2026, 9, 30), true}));
         },
         "ServerFailure: These dates overlap academic year 2026-27"},
        {"a second year of the name", collections::academicYears,
         [](const StructureAccess& a) {
             // The dates lie years away from the seeded ones, which leaves the name as the only
             // clash.
             return failureText(Y(a).createAcademicYear(
                 {"", schoolA, "2026-27", structureNameDay(2030, 4, 1), structureNameDay(2031, 3, 31), true}));
         },
         "ServerFailure: Academic year 2026-27 already exists"},
        {"the next year", collections::academicYears,
         [](const StructureAccess& a) {
             // 1 April 2027 is the day after the last year ends, the earliest start that does not
             // overlap.
             return failureText(Y(a).createAcademicYear(
                 {"", schoolA, "2027-28", structureNameDay(2027, 4, 1), structureNameDay(2028, 3, 31), true}));
         },
         "success", 1},
        {"a year's own dates changed", collections::academicYears,
         [](const StructureAccess& a) {
             // The new dates lie within the year's own stored ones, so an update must not compare
             // a year with itself.
             return failureText(Y(a).updateAcademicYear(
                 {"year-a", schoolA, "2026-27", structureNameDay(2026, 4, 2), structureNameDay(2027, 3, 31), true}));
         },
         "success"},
    };
    return cases;
}

// The same name twice under one parent, and an academic year over another's days, are refused and write
// nothing; another school's records do not count.
TEST_P(StructureRepositories, TheSameNameTwiceAndOverlappingYearsAreRefused) {
    for (const StructureNameCase& c : structureNameCases()) {
        SCOPED_TRACE(c.name);
        // Empties the five registers before each case, because a successful case leaves its record
        // behind and could make a later one clash.
        for (const QString& collection : {collections::schools, collections::academicYears, collections::classes,
                                          collections::sections, collections::subjects})
            for (const QString& id : storedIds(collection))
                ASSERT_TRUE(service().collection(collection).doc(id).remove());
        seedTwoSchools();
        // School B holds the same names and days, which school A's records may repeat.
        put(collections::classes, "class-b", classDocument(schoolB, "Class a"));
        // A second class in school A and year-1, needed as the target of the renaming case and as
        // the other class for sections.
        put(collections::classes, "class-a2", classDocument(schoolA, "Class 2"));
        // Taken after the layout is complete, so that any difference comes from the write under
        // test.
        const std::vector<std::pair<QString, DocumentMap>> before = contents(c.collection);
        EXPECT_EQ(c.write(as(adminOfA)), QString::fromLatin1(c.outcome));
        const std::vector<std::pair<QString, DocumentMap>> after = contents(c.collection);
        // Catches a refused write that stored something and a successful update that made a second
        // record. Contents are compared only for refusals, since an update that succeeds is meant
        // to change them.
        EXPECT_EQ(after.size(), before.size() + std::size_t(c.added));
        if (QString::fromLatin1(c.outcome) != QStringLiteral("success"))
            EXPECT_TRUE(after == before) << "a refused write changes nothing";
    }
}

TEST_P(StructureRepositories, WithoutTheDocumentDatabaseEveryOperationFails) {
    // A null database and no signed-in user: the expected message is about the database, so
    // reading must check for it and report a failure instead of using the pointer.
    const StructureAccess closed{nullptr, schoolA, [] { return std::optional<AppUser>(); }};
    EXPECT_EQ(failureText(ClassRepositoryImpl(closed).getClasses({}, schoolA)),
              "ServerFailure: The document database is not open");
    EXPECT_EQ(failureText(SchoolRepositoryImpl(closed).getSchools({}, std::nullopt)),
              "ServerFailure: The document database is not open");
}

// Runs every test above once per backend, so both must give the same results. The backend's name
// becomes part of the test's name, where GoogleTest accepts only letters, digits and underscores
// and needs each name to be different.
INSTANTIATE_TEST_SUITE_P(Backends, StructureRepositories, ::testing::Values(memoryBackend(), sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik::testing
