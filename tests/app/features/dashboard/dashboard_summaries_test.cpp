/*
 * Checks the dashboards' summaries from both ends: how stored documents are read into records and
 * served by providers, and how a refresh derives those documents from a school's own records. The
 * database tests seed through a service handle that the access rules do not hold back, then read
 * or refresh as a signed-in user who is bound by them. SummaryEnvironment carries the provider
 * tests and DashboardRefreshFixture the refresh tests. The final test joins the two halves by
 * letting a refresher replace a stale summary that a provider is already showing.
 */
#include "app/features/dashboard/domain/dashboard_summaries.h"

#include "app/core/logging/audit_logger.h"
#include "app/features/dashboard/data/dashboard_summary_refresh.h"
#include "app/features/dashboard/presentation/dashboard_summary_providers.h"
#include "app/features/dashboard/presentation/dashboard_summary_refresher.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/tenant_console/data/saas_repository.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/student_fixtures.h"
#include "app/features/transport/data/transport_record_json.h"

#include "platform/document_database/document_database_fixture.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"
#include "support/session_bindings.h"

#include "morvik/platform/clock.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString summarySchoolA = QStringLiteral("school-a");
const QDateTime summaryNow(QDate(2026, 3, 18), QTime(10, 0));

// The uid follows from the role alone, so two calls with the same role name the same user; the
// refresher test relies on this. A platform user passes std::nullopt, as leaving the school out
// gives school-a.
AppUser summaryUser(UserRole role, std::optional<QString> school = summarySchoolA) {
    return AppUser{.uid = QStringLiteral("u-") + userRoleString(role), .role = role, .schoolId = std::move(school)};
}

// The city is taken from city, then address, then a placeholder. The status is matched whatever
// its case, and a word it does not know, such as archived, reads as active.
TEST(DashboardSummaryRecords, SchoolsReadTheirNameCityAndStatusAsStored) {
    const auto school = [](DocumentMap data) { return SchoolOverview::fromJson(QStringLiteral("s"), data); };
    EXPECT_EQ(school({{"name", "Green Valley"}, {"address", "12 Hill Road"}})->city, "12 Hill Road");
    EXPECT_EQ(school({{"city", "Pune"}, {"address", "12 Hill Road"}})->city, "Pune");
    EXPECT_EQ(school({})->city, "Unknown City");
    EXPECT_EQ(school({})->name, "Unknown School");
    EXPECT_EQ(school({{"schoolName", "Registered Name"}})->name, "Registered Name");
    EXPECT_EQ(school({{"status", "TRIAL"}})->status, SchoolStatus::trial);
    EXPECT_EQ(school({{"status", "archived"}})->status, SchoolStatus::active);
    EXPECT_EQ(school({{"status", "Suspended"}})->status, SchoolStatus::suspended);
    // A count held as a double fails the whole record even when it is a whole number, and one held
    // as text fails too. The other way round is accepted: a revenue of 1200 reads as 1200.0.
    EXPECT_FALSE(school({{"studentCount", 12.0}}).hasValue());
    EXPECT_EQ(SchoolStatusX::toString(SchoolStatus::trial), "SchoolStatus.trial");
    EXPECT_FALSE(PlatformStats::fromJson({{"totalUsers", "12"}}).hasValue());
    const PlatformStats stats = *PlatformStats::fromJson({{"totalSchools", 3}, {"monthlyRevenue", 1200}});
    EXPECT_EQ(stats.monthlyRevenue, 1200.0);
    EXPECT_FALSE(stats.userGrowthPercent.has_value());
}

TEST(DashboardSummaryRecords, ActivityTimestampsAreReadLeniently) {
    // Dereferences the result, so it suits only documents that parse; the refused one at the end
    // calls fromJson directly.
    const auto item = [](DocumentMap data) { return *ActivityItem::fromJson(data, summaryNow); };
    // Text without a zone reads as local time. Text that is no date, or a missing timestamp, falls
    // back to the moment passed in, which is why an empty document is 0m old.
    EXPECT_EQ(item({{"timestamp", "2024-03-07T10:00:00"}}).timestamp, QDateTime(QDate(2024, 3, 7), QTime(10, 0)));
    EXPECT_EQ(item({{"timestamp", "yesterday"}}).timestamp, summaryNow);
    EXPECT_EQ(item({}).timeAgo(summaryNow), "0m ago");
    const QDateTime earlier = summaryNow.addSecs(-3600);
    EXPECT_EQ(item({{"timestamp", earlier.toMSecsSinceEpoch()}}).timestamp, earlier);
    EXPECT_EQ(item({{"timestamp", Timestamp::fromDateTime(earlier)}}).timestamp, earlier);
    const ActivityItem defaults = item({});
    EXPECT_EQ(defaults.iconCodePoint, 0xe000);
    EXPECT_EQ(defaults.colorValue, 0xff000000);
    EXPECT_EQ(defaults.bgColorValue, 0xffeeeeee);
    EXPECT_EQ(defaults.title, "Activity");
    // The leniency ends at the timestamp: a title of the wrong type is refused, not replaced by
    // the default.
    EXPECT_FALSE(ActivityItem::fromJson({{"title", 5}}, summaryNow).hasValue());
}

TEST(DashboardSummaryRecords, AgesCountWholeUnits) {
    ManualClock clock(summaryNow);
    const ActivityItem item{.timestamp = QDateTime(QDate(2024, 3, 7), QTime(9, 0))};
    // The ages sit on both sides of each change of unit. Units are cut, not rounded, so 47 hours
    // is still 1 day. From 30 days on the date itself is shown, as day/month/year without padding,
    // and a moment still to come gives negative minutes.
    const struct {
        qint64 minutes;
        const char* text;
    } ages[] = {
        {59, "59m ago"},        {60, "1h ago"},          {23 * 60 + 59, "23h ago"},     {24 * 60, "1 day ago"},
        {47 * 60, "1 day ago"}, {48 * 60, "2 days ago"}, {29 * 24 * 60, "29 days ago"}, {30 * 24 * 60, "7/3/2024"},
        {-5, "-5m ago"}};
    for (const auto& age : ages) {
        clock.set(item.timestamp.addSecs(age.minutes * 60));
        EXPECT_EQ(item.timeAgo(clock.now()), age.text) << age.minutes;
    }
}

// The summary providers of `user` over the application's access rules.
class SummaryEnvironment : public testing::RuledSignedInContainer {
public:
    explicit SummaryEnvironment(std::optional<AppUser> user,
                                const testing::BackendKind& backend = testing::memoryBackend())
        : RuledSignedInContainer(std::move(user), backend) {
        start({});
    }

    // Subscribes before reading and keeps the subscription, so the provider stays watched after
    // the call returns. The callback is empty because the tests look at the returned value.
    template <class P> auto watched(const P& provider) {
        subscriptions.push_back(container().watch(provider, [](const auto&) {}));
        return container().read(provider);
    }

    // Held by the derived class, so the subscriptions end before the base and the container it
    // provides are torn down.
    std::vector<Subscription> subscriptions;
};

// A user without a school must get values, not errors. The platform's figures equal a default
// PlatformStats because no summary has been stored.
TEST(DashboardSummaryProviders, WithoutASchoolThereIsNothingToRead) {
    SummaryEnvironment env(summaryUser(UserRole::superAdmin, std::nullopt));
    EXPECT_EQ(env.watched(schoolStatsProvider).value().schoolName, "No School Selected");
    EXPECT_TRUE(env.watched(schoolActivityProvider).value().empty());
    EXPECT_TRUE(env.watched(schoolClassesOverviewProvider).value().empty());
    EXPECT_EQ(env.watched(platformStatsProvider).value(), PlatformStats{});
}

TEST(DashboardSummaryProviders, TheSchoolsGridShowsTheTenantsStateAndTheSummariesCounts) {
    SummaryEnvironment env(summaryUser(UserRole::superAdmin, std::nullopt));
    const DocumentDatabase db = env.service();
    // The two schools cover opposite cases. school-a has its own status and a summary but no
    // tenant; school-b has only a tenant, so its suspended state can come from nowhere else and
    // its counts fall back to 0.
    ASSERT_TRUE(db.collection("schools").doc("school-a").set({{"schoolName", "Green Valley"}, {"status", "active"}}));
    ASSERT_TRUE(db.collection("schools").doc("school-b").set({{"name", "Hill Side"}, {"city", "Pune"}}));
    ASSERT_TRUE(db.collection("saas_tenants").doc("t-b").set({{"schoolId", "school-b"}, {"status", "suspended"}}));
    ASSERT_TRUE(db.collection("school_stats").doc("school-a").set({{"totalStudents", 120}, {"totalTeachers", 9}}));
    const std::vector<SchoolOverview> schools = env.watched(schoolsOverviewProvider).value();
    ASSERT_EQ(schools.size(), 2u);
    EXPECT_EQ(schools[0].name, "Green Valley");
    EXPECT_EQ(schools[0].studentCount, 120);
    EXPECT_EQ(schools[0].teacherCount, 9);
    EXPECT_EQ(schools[1].status, SchoolStatus::suspended);
    EXPECT_EQ(schools[1].studentCount, 0);

    // One document that does not parse turns the whole list into an error instead of leaving that
    // school out. The invalidate makes the provider read again after its earlier value.
    ASSERT_TRUE(db.collection("schools").doc("school-c").set({{"studentCount", 12.0}}));
    env.container().invalidate(schoolsOverviewProvider);
    EXPECT_TRUE(env.container().read(schoolsOverviewProvider).hasError());
}

TEST(DashboardSummaryProviders, ActivitiesNameTheRecordsTheyConcern) {
    SummaryEnvironment env(summaryUser(UserRole::superAdmin, std::nullopt));
    const DocumentDatabase db = env.service();
    // The student and the route are stored so that their ids in the activities can be replaced by
    // names; st-gone and r-gone stay unstored to show the fallback to the id.
    Student meena = testing::sampleStudent(QStringLiteral("st-7"), summarySchoolA);
    meena.firstName = QStringLiteral("Meena");
    meena.lastName = QStringLiteral("Iyer");
    meena.admissionNumber = QStringLiteral("ADM-7");
    ASSERT_TRUE(db.collection("students").doc(meena.id).set(studentToDocument(meena)));
    TransportRoute route{
        .id = QStringLiteral("r-3"), .schoolId = summarySchoolA, .routeName = QStringLiteral("Route 3")};
    ASSERT_TRUE(db.collection("transport_routes").doc(route.id).set(documentMapFromJson(transportRouteToJson(route))));
    // An ASSERT in here leaves only the lambda, not the test, so the size check after the read is
    // what stops the test when an activity is missing. The falling timestamps match the
    // newest-first order expected below.
    const auto activity = [&db](const char* id, const char* title, const char* description, qint64 at) {
        ASSERT_TRUE(db.collection("platform_activities")
                        .doc(id)
                        .set({{"title", title}, {"description", description}, {"timestamp", at}}));
    };
    activity("a-1", "transport.assign", "as-1 student=st-7 route=r-3 fee=1400.0", 3000);
    activity("a-2", "transport.assign", "as-2 student=st-gone route=r-gone fee=400.0", 2000);
    activity("a-3", "Fee collected", "Receipt R-1", 1000);

    const std::vector<ActivityItem> items = env.watched(platformActivityProvider).value();
    ASSERT_EQ(items.size(), 3u);
    QStringList lines;
    for (const ActivityItem& item : items)
        lines << item.title + QStringLiteral(": ") + item.description;
    // The first line is a-1 taken apart: student=st-7 becomes the name with the admission number,
    // route=r-3 the route's name and fee=1400.0 a grouped amount with two decimals. The leading
    // as-1 is dropped.
    EXPECT_EQ(lines,
              QStringList({"Transport assigned: Meena Iyer (ADM-7) to Route 3, ₹1,400.00 a month",
                           "Transport assigned: st-gone to r-gone, ₹400.00 a month", "Fee collected: Receipt R-1"}))
        << "records by name, by id only once they are gone; other activities as they are";
}

TEST(DashboardSummaryProviders, AClassCountsTheStudentsThatNameIt) {
    SummaryEnvironment env(summaryUser(UserRole::schoolAdmin));
    const DocumentDatabase db = env.service();
    ASSERT_TRUE(db.collection("classes").doc("c-1").set({{"schoolId", summarySchoolA}, {"name", "Grade 5"}}));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db.collection("students").add({{"schoolId", summarySchoolA}, {"classId", "c-1"}}));
    // This student names the same class id from another school, so the tile must show 3 and not 4.
    ASSERT_TRUE(db.collection("students").add({{"schoolId", "school-b"}, {"classId", "c-1"}}));
    const std::vector<ClassTile> classes = env.watched(schoolClassesOverviewProvider).value();
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0], (ClassTile{.grade = "Grade 5", .teacher = "No Teacher", .students = 3}));
    // The user has a school here, but no document is stored for it; a user without a school gets
    // No School Selected instead.
    EXPECT_EQ(env.watched(schoolStatsProvider).value().schoolName, "Unknown School");
}

class DashboardSummaryIsolation : public ::testing::TestWithParam<testing::BackendKind> {};

TEST_P(DashboardSummaryIsolation, ASchoolReadsAndWritesOnlyItsOwnSummary) {
    testing::RuledDocuments documents(summaryUser(UserRole::schoolAdmin), GetParam());
    // Both summaries are stored first through the service handle, so the refusals below concern a
    // document that exists and cannot come from its absence.
    ASSERT_TRUE(documents.service().collection("school_stats").doc("school-b").set({{"totalStudents", 5}}));
    ASSERT_TRUE(documents.service().collection("school_stats").doc("school-a").set({{"totalStudents", 7}}));
    const DocumentDatabase& asAdmin = *documents.asSignedInUser();
    const auto other = asAdmin.collection("school_stats").doc("school-b").get();
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().code(), "permission-denied");
    EXPECT_FALSE(asAdmin.collection("school_stats").doc("school-b").set({{"totalStudents", 1}}));
    EXPECT_TRUE(asAdmin.collection("school_stats").doc("school-a").get());
    // The platform's summary is closed to a school's administrator, and the refusal does not wait
    // for the document to exist: none has been written here.
    EXPECT_FALSE(asAdmin.collection("platform_stats").doc("summary").get());
}

INSTANTIATE_TEST_SUITE_P(Backends, DashboardSummaryIsolation,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

// A school and the platform with a few records, refreshed as a user under the application's rules.
class DashboardRefreshFixture {
public:
    // Leaves the clock at summaryNow, so a test only has to call refresh(). A failed write is
    // recorded without stopping the seeding, since the ASSERT macros cannot be used in a
    // constructor.
    explicit DashboardRefreshFixture(const AppUser& user) : user_(user), documents_(user) {
        DocumentDatabase db = documents_.service();
        const auto add = [&db](const char* collection, DocumentMap data) {
            EXPECT_TRUE(db.collection(collection).add(data));
        };
        EXPECT_TRUE(db.collection("schools").doc(summarySchoolA).set({{"schoolName", "Green Valley"}}));
        EXPECT_TRUE(db.collection("schools").doc("school-b").set({{"name", "Hill Side"}}));
        for (int i = 0; i < 3; ++i)
            add("students", {{"schoolId", summarySchoolA}});
        // Students who left (transferred, withdrawn) are archived and counted by no dashboard.
        add("students", {{"schoolId", summarySchoolA}, {"archived", true}, {"active", false}});
        // An archived of false counts like a missing one, so school-a has 3 + 1 = 4 students;
        // school-b has 1, its other one being archived.
        add("students", {{"schoolId", summarySchoolA}, {"archived", false}});
        add("students", {{"schoolId", "school-b"}});
        add("students", {{"schoolId", "school-b"}, {"archived", true}});
        add("teachers", {{"schoolId", summarySchoolA}});
        const Timestamp today = Timestamp::fromDateTime(summaryNow.addSecs(-3600));
        const auto mark = [&add](const char* target, const char* status, DocumentValue date) {
            add("attendance",
                {{"schoolId", summarySchoolA}, {"targetType", target}, {"status", status}, {"date", date}});
        };
        // Late counts as attended, so these four marks hold three. With the text-dated absence
        // below that makes 3 of 5, or 60%; letting yesterday's absence in would give 3 of 6, or
        // 50%.
        for (const char* status : {"present", "present", "late", "absent"})
            mark("student", status, today);
        mark("student", "absent", "2026-03-18T08:00:00.000");
        mark("student", "absent", Timestamp::fromDateTime(summaryNow.addDays(-1)));
        // Staff marks of the day are not the students' rate: four absent staff leave it at 60%.
        for (int i = 0; i < 4; ++i)
            mark("staff", "absent", today);
        mark("staff", "present", "2026-03-18T09:00:00.000");
        // The uneven amounts add up to 2000 billed and 1000 paid, so the rate must be exactly
        // 50.0. Taking in school-b's unpaid 500 would give 1000 of 2500, or 40%.
        add("fee_ledgers", {{"schoolId", summarySchoolA}, {"totalAmount", 1000.1}, {"paidAmount", 250.05}});
        add("fee_ledgers", {{"schoolId", summarySchoolA}, {"totalAmount", 999.9}, {"paidAmount", 749.95}});
        add("fee_ledgers", {{"schoolId", "school-b"}, {"totalAmount", 500}, {"paidAmount", 0}});
        // Created in the month of summaryNow, this tenant is the one new school of the month; the
        // other has no createdAt and is not counted as new.
        EXPECT_TRUE(db.collection("saas_tenants")
                        .doc("t-a")
                        .set({{"schoolId", summarySchoolA},
                              {"status", "active"},
                              {"createdAt", Timestamp::fromDateTime(summaryNow)}}));
        EXPECT_TRUE(db.collection("saas_tenants").doc("t-b").set({{"schoolId", "school-b"}, {"status", "suspended"}}));
        EXPECT_TRUE(db.collection("users").doc("u-1").set({{"schoolId", summarySchoolA}, {"role", "teacher"}}));
        // The clock starts ten minutes early and moves on a minute between entries, so they lie at
        // 09:50, 09:51 and 09:52 and a newest-first list has one possible order.
        AuditLogger logger(db, clock_);
        EXPECT_TRUE(
            logger.log("student.created", "Asha joined Grade 5", "students", "schooladmin", summarySchoolA, "u-9"));
        clock_.advanceSeconds(60);
        EXPECT_TRUE(logger.log("fee.collected", "Receipt R-1", "fees", "accountant", summarySchoolA, "u-8"));
        clock_.advanceSeconds(60);
        EXPECT_TRUE(logger.log("tenant.suspended", "Hill Side", "saas", "superadmin", "school-b", "u-7"));
        clock_.set(summaryNow);
    }

    // Runs as the signed-in user, so the access rules apply to what the refresh reads and writes.
    // std::nullopt means no school, as for a platform user.
    FailureOr<void> refresh(const std::optional<QString>& schoolId = summarySchoolA) {
        const std::shared_ptr<DocumentDatabase> asUser = documents_.asSignedInUser();
        // The aliasing constructor with an empty owner gives a shared_ptr that points at clock_
        // without owning it, so nothing deletes the member; the repository must not be used after
        // the fixture is gone.
        auto saas = std::make_shared<SaasRepository>(
            asUser, std::shared_ptr<const Clock>(std::shared_ptr<void>(), &clock_), [] { return QStringLiteral("id"); },
            [user = user_] { return std::optional<AppUser>(user); });
        DashboardRefreshSources sources{.documents = asUser,
                                        .clock = &clock_,
                                        .platformAnalytics = [saas] { return saas->platformAnalytics(); },
                                        .audit = std::make_shared<AuditLogger>(*asUser, clock_)};
        QFuture<FailureOr<void>> run = DashboardSummaryRefresh::run(sources, user_, schoolId);
        EXPECT_TRUE(testing::processEventsUntil([&run] { return run.isFinished(); }));
        return run.result();
    }

    DocumentDatabase stored() const { return documents_.service(); }
    // Null stands for an absent document and for a failed read alike. updatedAt is taken out
    // because the tests compare whole documents and want the figures alone.
    Json storedDocument(const char* collection, const QString& id) const {
        const auto document = stored().collection(collection).doc(id).get();
        if (!document || !document->exists()) return nullptr;
        Json json = documentMapToJson(document->data());
        json.erase("updatedAt");
        return json;
    }
    QStringList activityTitles(const char* collection) const {
        QStringList titles;
        const auto all = stored().collection(collection).orderBy("timestamp", Query::Direction::descending).get();
        for (const DocumentSnapshot& document : *all)
            titles << document.get("title").toText();
        return titles;
    }

private:
    AppUser user_;
    ManualClock clock_{summaryNow.addSecs(-600)};
    testing::RuledDocuments documents_;
};

TEST(DashboardSummaryRefresh, WritesTheSchoolsFiguresAndActivitiesOnce) {
    DashboardRefreshFixture fixture(summaryUser(UserRole::schoolAdmin));
    ASSERT_TRUE(fixture.refresh());
    EXPECT_EQ(fixture.storedDocument("school_stats", summarySchoolA), (Json{{"schoolName", "Green Valley"},
                                                                            {"totalStudents", 4},
                                                                            {"totalTeachers", 1},
                                                                            {"todayAttendanceRate", 60.0},
                                                                            {"feeCollectionRate", 50.0}}));
    // The entry logged for school-b is not in the list: a school's activities come from its own
    // audit entries.
    EXPECT_EQ(fixture.activityTitles("activities"), QStringList({"fee.collected", "student.created"}));
    const auto fee = fixture.stored().collection("activities").whereEqualTo("title", "fee.collected").get();
    ASSERT_EQ(fee->size(), 1);
    EXPECT_EQ(fee->documents()[0].get("iconCodePoint").toInteger(), 0xF00E1);
    EXPECT_EQ(fee->documents()[0].get("description").toText(), "Receipt R-1");
    // A second run meets the same audit entries and must not add them again.
    ASSERT_TRUE(fixture.refresh());
    EXPECT_EQ(fixture.activityTitles("activities").size(), 2);
    EXPECT_EQ(fixture.storedDocument("platform_stats", "summary"), Json(nullptr));
}

// For this role the refresh reports success and leaves both collections empty, so a caller has no
// error to handle.
TEST(DashboardSummaryRefresh, ATeacherWritesNothing) {
    DashboardRefreshFixture fixture(summaryUser(UserRole::teacher));
    ASSERT_TRUE(fixture.refresh());
    EXPECT_EQ(fixture.storedDocument("school_stats", summarySchoolA), Json(nullptr));
    EXPECT_TRUE(fixture.activityTitles("activities").isEmpty());
}

TEST(DashboardSummaryRefresh, ThePlatformCountsTenantsByStatusAndEverySchool) {
    DashboardRefreshFixture fixture(summaryUser(UserRole::superAdmin, std::nullopt));
    ASSERT_TRUE(fixture.refresh(std::nullopt));
    EXPECT_EQ(fixture.storedDocument("platform_stats", "summary"), (Json{{"totalSchools", 2},
                                                                         {"activeSchools", 1},
                                                                         {"suspendedSchools", 1},
                                                                         {"trialSchools", 0},
                                                                         {"totalUsers", 1},
                                                                         {"newSchoolsThisMonth", 1}}));
    // In the platform's run a school's summary holds the two head counts alone, with no name,
    // attendance or fee rate.
    EXPECT_EQ(fixture.storedDocument("school_stats", "school-b"), (Json{{"totalStudents", 1}, {"totalTeachers", 0}}));
    EXPECT_EQ(fixture.storedDocument("school_stats", summarySchoolA),
              (Json{{"totalStudents", 4}, {"totalTeachers", 1}}));
    EXPECT_EQ(fixture.activityTitles("platform_activities"),
              QStringList({"tenant.suspended", "fee.collected", "student.created"}));
    ASSERT_TRUE(fixture.refresh(std::nullopt));
    EXPECT_EQ(fixture.activityTitles("platform_activities").size(), 3);
}

TEST(DashboardSummaryRefresher, RefreshesAtSignInAndStopsAtSignOut) {
    SummaryEnvironment env(summaryUser(UserRole::schoolAdmin));
    const DocumentDatabase db = env.service();
    ASSERT_TRUE(db.collection("students").add({{"schoolId", summarySchoolA}}));
    // The summary is stale: it says 0 while one student is stored, so a change to 1 shows that the
    // refresh has run.
    ASSERT_TRUE(db.collection("school_stats").doc(summarySchoolA).set({{"totalStudents", 0}}));
    const SchoolStats before = env.watched(schoolStatsProvider).value();
    EXPECT_EQ(before.totalStudents, 0);
    DashboardSummaryRefresher refresher(env.container(), summaryUser(UserRole::schoolAdmin).uid);
    EXPECT_TRUE(refresher.isScheduled());
    // The refresh runs in the background, so the provider is polled. valueOrNull() is asked first
    // because the provider may hold no value while it loads again.
    EXPECT_TRUE(testing::processEventsUntil([&env] {
        return env.container().read(schoolStatsProvider).valueOrNull() &&
               env.container().read(schoolStatsProvider).value().totalStudents == 1;
    })) << "the dashboards read the new summary";
    env.auth().signOut();
    testing::drainEvents();
    EXPECT_FALSE(refresher.isScheduled());
}

} // namespace
} // namespace morvik
