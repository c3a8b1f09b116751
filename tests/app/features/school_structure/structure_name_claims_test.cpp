/*
 * Checks that two classes, sections, subjects or academic years cannot be stored under one name,
 * nor two years over shared days, even when two desks write at the same moment. In the fixture's
 * tests this desk commits through a backend that first runs a callback; the callback writes as the
 * other desk, straight to the shared cloud, so the clash falls between this desk's check and its
 * write. A service identity seeds, counts and removes documents past the repositories. One table
 * of registers lets a single test body cover classes, sections and subjects. The last test uses
 * two real processes instead and leaves the order to chance.
 */
#include "app/features/school_structure/data/structure_repositories_impl.h"

#include "app/core/session/user_role.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/school_structure/data/structure_name_claims.h"
#include "app/shell/tenant_access_rule_table.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/desk_processes.h"
#include "support/second_desk_backend.h"
#include "support/shared_desk_cloud.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace morvik {
namespace {

const QString claimsSchool = QStringLiteral("school-a");

// One of the registers whose names must differ: its create, rename and delete as the school's
// administrator makes them, and the refusal of a name that is taken (with the name typed).
struct ClaimedRegister {
    const char* name;
    QString collection;
    // Gives back the id of the stored record, which the tests pass on to rename and remove.
    std::function<FailureOr<QString>(const StructureAccess&, const QString& name)> create;
    // Writes the whole record again with the same fixed fields as create, so the name is the only
    // thing that changes.
    std::function<FailureOr<void>(const StructureAccess&, const QString& id, const QString& name)> rename;
    std::function<FailureOr<void>(const StructureAccess&, const QString& id)> remove;
    // The %1 is filled with the name as the refused desk typed it, not as the other desk stored
    // it: "EIGHT" is refused as "EIGHT already exists in this academic year" although "Eight" is
    // what stands.
    const char* taken;
};

// Reduces the record a repository returns to its id and passes a failure through unchanged, so
// that creates of different record types fit one std::function signature.
template <class Record> FailureOr<QString> claimsIdOf(const FailureOr<Record>& written) {
    if (!written) return written.failure();
    return written->id;
}

// Same reduction for updates: the record is dropped and only success or the failure is left.
template <class Record> FailureOr<void> claimsDone(const FailureOr<Record>& written) {
    if (!written) return written.failure();
    return {};
}

// Each register keeps every field but the name constant, including the parent (year-1, class-1 or
// the school) within which names must differ, so any two equal names clash. Classes must stay
// first, because one test takes them with front().
const std::vector<ClaimedRegister>& claimedRegisters() {
    static const std::vector<ClaimedRegister> registers{
        {"classes", collections::classes,
         [](const StructureAccess& a, const QString& name) {
             return claimsIdOf(ClassRepositoryImpl(a).createClass({"", claimsSchool, "year-1", name, 1, true}));
         },
         [](const StructureAccess& a, const QString& id, const QString& name) {
             return claimsDone(ClassRepositoryImpl(a).updateClass({id, claimsSchool, "year-1", name, 1, true}));
         },
         [](const StructureAccess& a, const QString& id) { return ClassRepositoryImpl(a).deleteClass(id); },
         "%1 already exists in this academic year"},
        {"sections", collections::sections,
         [](const StructureAccess& a, const QString& name) {
             // The parent class-1 is the document that SetUp stores, so sections can only be
             // created after it.
             return claimsIdOf(SectionRepositoryImpl(a).createSection({"", "class-1", name, true}));
         },
         [](const StructureAccess& a, const QString& id, const QString& name) {
             return claimsDone(SectionRepositoryImpl(a).updateSection({id, "class-1", name, true}));
         },
         [](const StructureAccess& a, const QString& id) { return SectionRepositoryImpl(a).deleteSection(id); },
         "Section %1 already exists in this class"},
        {"subjects", collections::subjects,
         [](const StructureAccess& a, const QString& name) {
             return claimsIdOf(SubjectRepositoryImpl(a).createSubject({"", claimsSchool, name, "C", 1, false, true}));
         },
         [](const StructureAccess& a, const QString& id, const QString& name) {
             return claimsDone(SubjectRepositoryImpl(a).updateSubject({id, claimsSchool, name, "C", 1, false, true}));
         },
         [](const StructureAccess& a, const QString& id) { return SubjectRepositoryImpl(a).deleteSubject(id); },
         "Subject %1 already exists"},
    };
    return registers;
}

// Two desks of the school's administrator on one cloud, under the application's access rules: this desk's
// commits go through a backend where the other desk may act just before them.
class StructureNameClaimsTest : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        // A skip raised inside the helper only ends the helper, so SetUp has to return by itself
        // before it touches a backend that cannot start.
        if (IsSkipped()) return;
        // The clock stands still at one second after the epoch, so stored times do not depend on
        // when the test runs.
        cloud = GetParam().make(folder.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(cloud);
        // The rules are set on the cloud itself rather than on the wrapper, so they bind both
        // desks: this desk's wrapper is built over the same backend.
        cloud->setAccessRules(tenantAccessRulesFor(cloud, tenantAccessRuleTable()));
        desks = std::make_shared<testing::SecondDeskBackend>(cloud);
        // The class the sections are of, stored as older data holds it: without a claim of its name.
        ASSERT_TRUE(service()
                        .collection(collections::classes)
                        .doc("class-1")
                        .set({{"schoolId", claimsSchool},
                              {"academicYearId", "year-1"},
                              {"name", "Class 1"},
                              {"displayOrder", 1},
                              {"active", true}}));
    }

    // Builds what a repository needs to act as the administrator: a database bound to the caller
    // identity, the school, and a function giving the current user. The user is captured by value
    // because that function outlives this call. Identity, user and school must agree, hence all
    // three come from the same constants.
    StructureAccess on(std::shared_ptr<DocumentDatabaseBackend> backend) const {
        const AppUser user{.uid = QStringLiteral("admin-1"), .role = UserRole::schoolAdmin, .schoolId = claimsSchool};
        const CallerIdentity caller{user.uid, userRoleString(user.role), claimsSchool};
        return {std::make_shared<DocumentDatabase>(std::move(backend), caller), claimsSchool, [user] { return user; }};
    }
    StructureAccess thisDesk() const { return on(desks); }
    // Goes to the cloud directly, so a write made inside the callback does not pass through the
    // wrapper that is running it.
    StructureAccess otherDesk() const { return on(cloud); }
    // Reads and writes under the service identity instead of the administrator's, and without a
    // repository, so a test can create or remove a document while leaving its claim untouched.
    DocumentDatabase service() const { return DocumentDatabase(cloud, serviceCallerIdentity()); }

    // The register's stored records that read as `name` to a person.
    int storedNamed(const ClaimedRegister& r, const QString& name) const {
        // Both sides are normalised before they are compared, so a record stored as "five  A"
        // counts for "Five A". Comparing the raw text would miss a duplicate that differs only in
        // case or spacing.
        int named = 0;
        for (const DocumentSnapshot& document : *service().collection(r.collection).get())
            if (structureNormalisedName(document.get("name").toText()) == structureNormalisedName(name)) ++named;
        return named;
    }
    // Counts the claims of all registers together, so a test has to compare against a count taken
    // beforehand rather than against a fixed number.
    qsizetype storedClaims() const { return service().collection(collections::structureNameClaims).get()->size(); }

    // Declared first so that it is destroyed last: the wrapper and then the cloud give up their
    // hold on the backend before the folder that was passed to it goes.
    testing::TemporaryFolder folder;
    std::shared_ptr<DocumentDatabaseBackend> cloud;
    std::shared_ptr<testing::SecondDeskBackend> desks;
};

// Turns a result into text, so a failed expectation prints the actual message and not just true or
// false. The overload below does the same for results that carry an id.
QString claimsFailure(const FailureOr<void>& result) {
    return result ? QStringLiteral("success") : result.failure().message;
}

QString claimsFailure(const FailureOr<QString>& result) {
    return result ? QStringLiteral("success") : result.failure().message;
}

TEST_P(StructureNameClaimsTest, TwoDesksCreatingTheSameNameAtOnceStoreOne) {
    for (const ClaimedRegister& r : claimedRegisters()) {
        SCOPED_TRACE(r.name);
        // Empty until the callback runs. That separates "the other desk was refused" from "the
        // callback was never called", in which case the test would prove nothing about
        // simultaneous writes.
        std::optional<FailureOr<QString>> other;
        // The other desk stores its record after this desk found the name free, before this desk writes.
        desks->secondDesk = [&] { other = r.create(otherDesk(), QStringLiteral("five  A")); };
        // This call triggers the callback: "five  A" is stored first, then the commit of "Five A"
        // must fail. The two differ in case and in a doubled space, so the test also covers
        // normalisation.
        const FailureOr<QString> mine = r.create(thisDesk(), QStringLiteral("Five A"));
        ASSERT_TRUE(other) << "the other desk never ran";
        EXPECT_EQ(claimsFailure(*other), "success");
        EXPECT_EQ(claimsFailure(mine), QString::fromLatin1(r.taken).arg("Five A"));
        EXPECT_EQ(storedNamed(r, "Five A"), 1);
    }
}

TEST_P(StructureNameClaimsTest, TwoDesksRenamingToTheSameNameAtOnceStoreOne) {
    for (const ClaimedRegister& r : claimedRegisters()) {
        SCOPED_TRACE(r.name);
        // Both records are made through the other desk, which bypasses the wrapper, so the
        // callback set below is first met by this desk's rename.
        const FailureOr<QString> first = r.create(otherDesk(), QStringLiteral("Six"));
        const FailureOr<QString> second = r.create(otherDesk(), QStringLiteral("Seven"));
        ASSERT_TRUE(first && second);
        std::optional<FailureOr<void>> other;
        desks->secondDesk = [&] { other = r.rename(otherDesk(), *first, QStringLiteral("Eight")); };
        const FailureOr<void> mine = r.rename(thisDesk(), *second, QStringLiteral("EIGHT"));
        ASSERT_TRUE(other) << "the other desk never ran";
        EXPECT_EQ(claimsFailure(*other), "success");
        EXPECT_EQ(claimsFailure(mine), QString::fromLatin1(r.taken).arg("EIGHT"));
        // Starting from Six and Seven, the first becomes Eight and the second is refused, so one
        // Eight and one Seven remain and no Six. A rename that gave up its old name before being
        // refused would show up in the Seven count.
        EXPECT_EQ(storedNamed(r, "Eight"), 1);
        EXPECT_EQ(storedNamed(r, "Seven"), 1) << "the refused rename keeps its name";
        EXPECT_EQ(storedNamed(r, "Six"), 0);
    }
}

TEST_P(StructureNameClaimsTest, RenamedAndDeletedRecordsGiveTheirNamesUp) {
    for (const ClaimedRegister& r : claimedRegisters()) {
        SCOPED_TRACE(r.name);
        // Traced from a count of n: creating Nine gives n+1, renaming it to Ten swaps the claim,
        // creating Nine again gives n+2, deleting the Ten gives n+1, and creating Ten anew gives
        // n+2. Those two records stay, so the next register starts two higher.
        const qsizetype claimsBefore = storedClaims();
        const FailureOr<QString> created = r.create(thisDesk(), QStringLiteral("Nine"));
        ASSERT_TRUE(created) << created.failure().message.toStdString();
        ASSERT_TRUE(r.rename(thisDesk(), *created, QStringLiteral("Ten")));
        // The renamed record must hold its new name just as a created one does, and against
        // another spelling of it.
        EXPECT_EQ(claimsFailure(r.create(thisDesk(), QStringLiteral("ten"))), QString::fromLatin1(r.taken).arg("ten"));
        const FailureOr<QString> again = r.create(thisDesk(), QStringLiteral("Nine"));
        EXPECT_EQ(claimsFailure(again), "success") << "a renamed record's former name is free";
        // Saved again under its own name, a record keeps its claim.
        EXPECT_TRUE(r.rename(thisDesk(), *created, QStringLiteral("Ten")));
        EXPECT_EQ(storedClaims(), claimsBefore + 2) << "one claim per record";

        ASSERT_TRUE(r.remove(thisDesk(), *created));
        EXPECT_EQ(storedClaims(), claimsBefore + 1);
        // Succeeds only if the delete released the claim along with the record; a claim left
        // counting would refuse the name.
        const FailureOr<QString> reused = r.create(thisDesk(), QStringLiteral("Ten"));
        EXPECT_EQ(claimsFailure(reused), "success") << "a deleted record's name is free";
        EXPECT_EQ(storedNamed(r, "Ten"), 1);
    }
}

TEST_P(StructureNameClaimsTest, AClaimWhoseRecordIsGoneHoldsNoName) {
    for (const ClaimedRegister& r : claimedRegisters()) {
        SCOPED_TRACE(r.name);
        const FailureOr<QString> created = r.create(thisDesk(), QStringLiteral("Eleven"));
        ASSERT_TRUE(created);
        // Deleted past the repository (by hand, say): its claim stays behind.
        ASSERT_TRUE(service().collection(r.collection).doc(*created).remove());
        // The leftover claim still names Eleven, but it points to a record that no longer exists,
        // so it must not block the create. Otherwise a name removed by hand could not be used
        // again.
        EXPECT_EQ(claimsFailure(r.create(thisDesk(), QStringLiteral("Eleven"))), "success");
        EXPECT_EQ(storedNamed(r, "Eleven"), 1);
    }
}

TEST_P(StructureNameClaimsTest, ARecordStoredWithoutAClaimStillHoldsItsName) {
    // "Class 1" was stored before names were claimed.
    const ClaimedRegister& classes = claimedRegisters().front();
    // The refusal can only come from the stored record, as there is no claim to find. The message
    // shows the typed name without its leading space but in its own case: " class 1" becomes
    // "class 1".
    EXPECT_EQ(claimsFailure(classes.create(thisDesk(), QStringLiteral(" class 1"))),
              "class 1 already exists in this academic year");
    // A free name is stored first, so that the rename path is checked against the unclaimed record
    // as well as the create path.
    const FailureOr<QString> other = classes.create(thisDesk(), QStringLiteral("Class 2"));
    ASSERT_TRUE(other);
    EXPECT_EQ(claimsFailure(classes.rename(thisDesk(), *other, QStringLiteral("CLASS 1"))),
              "CLASS 1 already exists in this academic year");
    EXPECT_EQ(storedNamed(classes, "Class 1"), 1);
}

// Start and end are both midnight at the beginning of their day, in local time. The end date still
// belongs to the year, as the overlap case that shares only 31 March 2027 shows.
AcademicYear claimsYear(const QString& id, const QString& name, QDate start, QDate end) {
    return {id, claimsSchool, name, QDateTime(start, QTime(0, 0)), QDateTime(end, QTime(0, 0)), true};
}

FailureOr<QString> claimsCreateYear(const StructureAccess& access, const AcademicYear& year) {
    return claimsIdOf(AcademicYearRepositoryImpl(access).createAcademicYear(year));
}

// Two years one desk and the other write at once, and what the later of them is told.
struct YearsAtOnceCase {
    const char* name;
    AcademicYear first;
    AcademicYear second;
    // Told to the desk that writes second. For overlaps it names the first year, the one already
    // stored, not the year being refused.
    const char* refusal;
};

TEST_P(StructureNameClaimsTest, TwoDesksCreatingClashingYearsAtOnceStoreOne) {
    // Each case isolates one reason. The first pair shares a single day, 31 March 2027; the second
    // puts June 2026 inside the longer year; the third lies years apart in time, so only the name,
    // equal but for a leading space, can clash.
    const std::vector<YearsAtOnceCase> cases{
        {"overlapping days", claimsYear("", "2026-27", {2026, 4, 1}, {2027, 3, 31}),
         claimsYear("", "2026-27 (new)", {2027, 3, 31}, {2028, 3, 30}), "These dates overlap academic year 2026-27"},
        {"one within the other", claimsYear("", "2026-27", {2026, 4, 1}, {2027, 3, 31}),
         claimsYear("", "Summer", {2026, 6, 1}, {2026, 6, 30}), "These dates overlap academic year 2026-27"},
        {"the same name", claimsYear("", "2026-27", {2026, 4, 1}, {2027, 3, 31}),
         claimsYear("", " 2026-27", {2030, 4, 1}, {2031, 3, 31}), "Academic year 2026-27 already exists"},
    };
    for (const YearsAtOnceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the year left by the previous case. Every case stores the same 2026-27 first,
        // which would otherwise be refused as a duplicate and never reach the clash under test.
        for (const DocumentSnapshot& stored : *service().collection(collections::academicYears).get())
            ASSERT_TRUE(stored.reference().remove());
        std::optional<FailureOr<QString>> other;
        // The other desk stores its year after this desk read the school's years, before this desk writes.
        desks->secondDesk = [&] { other = claimsCreateYear(otherDesk(), c.first); };
        const FailureOr<QString> mine = claimsCreateYear(thisDesk(), c.second);
        ASSERT_TRUE(other) << "the other desk never ran";
        EXPECT_EQ(claimsFailure(*other), "success");
        EXPECT_EQ(claimsFailure(mine), c.refusal);
        const auto stored = service().collection(collections::academicYears).get();
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->size(), 1);
        // The doubled dereference goes through the optional and then the result to the id, proving
        // that the one remaining year is the other desk's and not this desk's.
        EXPECT_EQ(stored->documents().front().id(), **other);
    }
}

// Covers an update meeting a create: neither year clashes with what was stored when this desk
// began, only with what the other desk adds meanwhile.
TEST_P(StructureNameClaimsTest, AYearMovedOntoOneAnotherDeskCreatesAtOnceIsRefused) {
    const FailureOr<QString> current =
        claimsCreateYear(otherDesk(), claimsYear("", "2026-27", {2026, 4, 1}, {2027, 3, 31}));
    ASSERT_TRUE(current);
    std::optional<FailureOr<QString>> other;
    desks->secondDesk = [&] {
        other = claimsCreateYear(otherDesk(), claimsYear("", "2027-28", {2027, 4, 1}, {2028, 3, 31}));
    };
    // This desk stretches the current year into the next, which the other desk stores meanwhile.
    const AcademicYear stretched = claimsYear(*current, "2026-27", {2026, 4, 1}, {2027, 5, 31});
    // The stretched year ends on 31 May 2027 and the new one starts on 1 April 2027, so they share
    // April and May. The name stays the same, leaving the dates as the only ground for refusal.
    const FailureOr<AcademicYear> mine = AcademicYearRepositoryImpl(thisDesk()).updateAcademicYear(stretched);
    ASSERT_TRUE(other) << "the other desk never ran";
    EXPECT_EQ(claimsFailure(*other), "success");
    EXPECT_EQ(mine ? QStringLiteral("success") : mine.failure().message, "These dates overlap academic year 2027-28");
    const FailureOr<AcademicYear> read = AcademicYearRepositoryImpl(thisDesk()).getAcademicYearById(*current);
    ASSERT_TRUE(read);
    // Read back from the store, since a refusal message alone would not show that the old end date
    // survived.
    EXPECT_EQ(read->endDate.date(), QDate(2027, 3, 31)) << "the refused update keeps the year's days";
}

INSTANTIATE_TEST_SUITE_P(Backends, StructureNameClaimsTest, testing::everyBackend(), testing::backendCaseName);

// Two desks of their own processes over one cloud each create "Class 1" to "Class 40" in the same year,
// one after the other. Which desk finds a name taken, and whether by its read of the records or by the
// claim in its commit, is the processes' timing (the test above decides the order); whatever it is,
// each name stands once and the other desk is told so.
class StructureNameClaimsTwoProcesses : public ::testing::TestWithParam<testing::BackendKind> {};

TEST_P(StructureNameClaimsTwoProcesses, EachNameStandsOnceAndTheOtherDeskIsToldItExists) {
    testing::skipWhereBackendCannotStart(GetParam());
    if (IsSkipped()) return;
    testing::TemporaryFolder folder;
    const auto cloud = testing::openSharedDeskCloud(GetParam(), folder.path());
    // Checked a second time because opening the shared cloud can itself skip the test, and the
    // assertion below would then report a failure instead.
    if (IsSkipped()) return;
    ASSERT_TRUE(cloud && cloud->backend);
    const int count = 40;
    testing::DeskProcesses desks;
    // Both processes get identical arguments, so they compete for every one of the forty names.
    for (int desk = 0; desk < 2; ++desk)
        desks.start({cloud->argument, QStringLiteral("create-classes"), claimsSchool, QStringLiteral("year-1"),
                     QString::number(count), QStringLiteral("Class ")});
    ASSERT_TRUE(desks.runTogether()) << desks.failure().toStdString();
    // Eighty creates are attempted in total and half of them must succeed, whichever desk wins
    // each name.
    EXPECT_EQ(desks.succeeded(), count);
    for (int number = 1; number <= count; ++number) {
        SCOPED_TRACE(number);
        // Names count from 1 and outcomes from 0, so "Class 1" is at index 0. Using value() makes
        // an outcome that was not reported fail the expectations below rather than read past the
        // end of the list.
        const QStringList outcomes = {desks.outcomesOf(0).value(number - 1), desks.outcomesOf(1).value(number - 1)};
        EXPECT_EQ(outcomes.count(QStringLiteral("ok")), 1) << outcomes.join(u'|').toStdString();
        EXPECT_TRUE(
            outcomes.contains(QStringLiteral("refused: Class %1 already exists in this academic year").arg(number)))
            << outcomes.join(u'|').toStdString();
    }
    const auto stored = DocumentDatabase(cloud->backend).collection(collections::classes).get();
    ASSERT_TRUE(stored);
    // This test seeds no class of its own, so the total is exactly the forty names; a duplicate
    // that both desks missed would raise it.
    EXPECT_EQ(stored->size(), count);
}

INSTANTIATE_TEST_SUITE_P(Clouds, StructureNameClaimsTwoProcesses,
                         ::testing::Values(testing::sqliteBackend(), testing::postgresBackend()),
                         testing::backendCaseName);

} // namespace
} // namespace morvik
