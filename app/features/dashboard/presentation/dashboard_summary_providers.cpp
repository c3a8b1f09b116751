/*
 * Loads the dashboards' summary figures, school and class lists and activity feeds from the
 * document database. Platform providers read it directly, while those for one school first ask
 * summarySchoolOf for the school and give an empty or placeholder value without one. Both feeds
 * pass through summaryActivities, which parses and phrases their entries. A missing database, a
 * failed query or a document that fails strict parsing makes the whole result a failure, not a
 * partial list.
 */
#include "app/features/dashboard/presentation/dashboard_summary_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"

#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/dashboard/data/dashboard_collections.h"
#include "app/features/dashboard/presentation/activity_phrasing.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/students/data/student_collections.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QHash>

namespace morvik {

namespace {

const QString summarySchoolField = QStringLiteral("schoolId");
// Bounds the follow-up reads as well: a transport assignment can look up a student and a route, so
// a feed of 10 costs at most 20 further reads.
constexpr qint64 summaryActivityLimit = 10;

// The school in effect of a signed-in user; none signed out or without one.
std::optional<QString> summarySchoolOf(Ref& ref) {
    // Checked first, so that a school still in effect is not used once nobody is signed in.
    if (!ref.watch(signedInUserProvider)) return std::nullopt;
    std::optional<QString> school = ref.watch(effectiveSchoolIdProvider);
    // An empty id is treated as no school, so it never reaches a filter or a document path.
    if (!school || school->isEmpty()) return std::nullopt;
    return school;
}

// The activities as sentences, the records they name read from `documents`.
FailureOr<std::vector<ActivityItem>>
summaryActivities(DocumentDatabase& documents, const PlatformResult<QuerySnapshot>& snapshot, const QDateTime& now) {
    // The caller has already run the query; its error is turned into a failure here, once for both
    // feeds.
    if (!snapshot) return failureOf(snapshot.error());
    // Refers to `documents` without owning it, which holds because the names are used only within
    // this call.
    const ActivityNames names = activityNamesOf(documents);
    std::vector<ActivityItem> items;
    for (const DocumentSnapshot& document : *snapshot) {
        FailureOr<ActivityItem> item = ActivityItem::fromJson(document.data(), now);
        // One entry that cannot be parsed fails the whole feed; the entries already phrased are
        // dropped.
        if (!item) return item.failure();
        items.push_back(phrasedActivity(*item, names));
    }
    return items;
}

} // namespace

const FutureProvider<PlatformStats> platformStatsProvider = FutureProvider<PlatformStats>::autoDispose(
    [](Ref& ref) -> FailureOr<PlatformStats> {
        const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        if (!documents) return documentDatabaseUnavailable();
        const auto summary = documents->collection(collections::platformStats).doc(QStringLiteral("summary")).get();
        if (!summary) return failureOf(summary.error());
        // A summary that was never written is not an error: the counts show 0, and revenue and
        // growth stay none.
        if (!summary->exists()) return PlatformStats{};
        return PlatformStats::fromJson(summary->data());
    },
    "platformStatsProvider");

// Joins three collections in memory by school id. Each is read whole and once, so the number of
// queries stays at three however many schools there are. The schools decide the rows: a tenant or
// a stats document without a matching school adds nothing.
const FutureProvider<std::vector<SchoolOverview>> schoolsOverviewProvider =
    FutureProvider<std::vector<SchoolOverview>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<SchoolOverview>> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return documentDatabaseUnavailable();
            const auto schools = documents->collection(collections::schools).get();
            if (!schools) return failureOf(schools.error());
            const auto tenants = documents->collection(collections::saasTenants).get();
            if (!tenants) return failureOf(tenants.error());
            const auto stats = documents->collection(collections::schoolStats).get();
            if (!stats) return failureOf(stats.error());
            // Keyed by the school id a tenant names, not by the tenant's own id. When two tenants
            // name the same school, the one read later sets the status.
            QHash<QString, QString> tenantStatus;
            for (const DocumentSnapshot& tenant : *tenants) {
                const DocumentValue school = tenant.get(summarySchoolField);
                // A tenant without a school id in text cannot be matched and is passed over.
                if (school.isText())
                    tenantStatus.insert(school.toText(), tenant.get(QStringLiteral("status")).toText());
            }
            QHash<QString, SchoolStats> statsOf;
            for (const DocumentSnapshot& document : *stats) {
                FailureOr<SchoolStats> figures = SchoolStats::fromJson(document.data());
                // Fails the list for every school, even when the unreadable figures belong to only
                // one.
                if (!figures) return figures.failure();
                statsOf.insert(document.id(), *figures);
            }
            std::vector<SchoolOverview> overviews;
            for (const DocumentSnapshot& document : *schools) {
                FailureOr<SchoolOverview> school = SchoolOverview::fromJson(document.id(), document.data());
                if (!school) return school.failure();
                // The tenant holds the school's real state; the counts are the summary's (0 before a refresh).
                if (tenantStatus.contains(document.id()))
                    school->status = SchoolStatusX::fromString(tenantStatus.value(document.id()));
                // For an id without stats, value gives a default SchoolStats, so the school shows
                // 0 students and teachers even if its own document holds counts; the two
                // assignments below replace what fromJson read.
                const SchoolStats figures = statsOf.value(document.id());
                school->studentCount = figures.totalStudents;
                school->teacherCount = figures.totalTeachers;
                overviews.push_back(*school);
            }
            return overviews;
        },
        "schoolsOverviewProvider");

const FutureProvider<std::vector<ActivityItem>> platformActivityProvider =
    FutureProvider<std::vector<ActivityItem>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<ActivityItem>> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return documentDatabaseUnavailable();
            // The order comes before the limit, so the feed is the newest entries and not an
            // arbitrary ten. The clock's time stands in for entries without a usable timestamp.
            return summaryActivities(*documents,
                                     documents->collection(collections::platformActivities)
                                         .orderBy(QStringLiteral("timestamp"), Query::Direction::descending)
                                         .limit(summaryActivityLimit)
                                         .get(),
                                     ref.watch(clockProvider)->now());
        },
        "platformActivityProvider");

const FutureProvider<std::vector<ActivityItem>> schoolActivityProvider =
    FutureProvider<std::vector<ActivityItem>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<ActivityItem>> {
            const std::optional<QString> school = summarySchoolOf(ref);
            // Without a school the feed is empty, not failed, and the database is not asked for.
            if (!school) return std::vector<ActivityItem>{};
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return documentDatabaseUnavailable();
            return summaryActivities(*documents,
                                     documents->collection(collections::activities)
                                         .whereEqualTo(summarySchoolField, *school)
                                         .orderBy(QStringLiteral("timestamp"), Query::Direction::descending)
                                         .limit(summaryActivityLimit)
                                         .get(),
                                     ref.watch(clockProvider)->now());
        },
        "schoolActivityProvider");

// Reads the one stats document whose id is the school's id. The two placeholder names tell the
// cases apart: no school in effect, and a school whose stats document does not exist. Both leave
// the counts and rates at 0.
const FutureProvider<SchoolStats> schoolStatsProvider = FutureProvider<SchoolStats>::autoDispose(
    [](Ref& ref) -> FailureOr<SchoolStats> {
        const std::optional<QString> school = summarySchoolOf(ref);
        if (!school) return SchoolStats{.schoolName = QStringLiteral("No School Selected")};
        const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        if (!documents) return documentDatabaseUnavailable();
        const auto stats = documents->collection(collections::schoolStats).doc(*school).get();
        if (!stats) return failureOf(stats.error());
        if (!stats->exists()) return SchoolStats{.schoolName = QStringLiteral("Unknown School")};
        return SchoolStats::fromJson(stats->data());
    },
    "schoolStatsProvider");

// Builds one tile per class of the school, starting from ClassTile's defaults, so a class without
// a text name or teacher shows "Unknown" or "No Teacher". The color is not read from the document
// and stays indigo.
const FutureProvider<std::vector<ClassTile>> schoolClassesOverviewProvider =
    FutureProvider<std::vector<ClassTile>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<ClassTile>> {
            const std::optional<QString> school = summarySchoolOf(ref);
            if (!school) return std::vector<ClassTile>{};
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return documentDatabaseUnavailable();
            const auto classes =
                documents->collection(collections::classes).whereEqualTo(summarySchoolField, *school).get();
            if (!classes) return failureOf(classes.error());
            std::vector<ClassTile> tiles;
            for (const DocumentSnapshot& document : *classes) {
                ClassTile tile;
                if (const DocumentValue name = document.get(QStringLiteral("name")); name.isText())
                    tile.grade = name.toText();
                if (const DocumentValue teacher = document.get(QStringLiteral("classTeacherName")); teacher.isText())
                    tile.teacher = teacher.toText();
                // Classes keep no count of their own: the students that name the class are counted.
                const DocumentValue stored = document.get(QStringLiteral("studentCount"));
                // A stored whole number wins, 0 included, and saves a query. Otherwise the class
                // costs one count query of its own: 12 classes without a stored number mean 12
                // queries after the first.
                if (stored.isInteger()) {
                    tile.students = stored.toInteger();
                } else {
                    // Filters by school as well as class, so only this school's students are
                    // counted.
                    const auto counted = documents->collection(collections::students)
                                             .whereEqualTo(summarySchoolField, *school)
                                             .whereEqualTo(QStringLiteral("classId"), document.id())
                                             .count();
                    // A failed count fails the whole list, so that no class is shown with 0
                    // students merely because its query failed.
                    if (!counted) return failureOf(counted.error());
                    tile.students = *counted;
                }
                tiles.push_back(tile);
            }
            return tiles;
        },
        "schoolClassesOverviewProvider");

} // namespace morvik
