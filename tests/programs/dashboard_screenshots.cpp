// Renders the dashboards to PNG files, for a person to look at.
// Usage: dashboard_screenshots <output folder>
//   dashboard_<screen>_<width>_<theme>.png: the executive analytics hub of a school with its fee trend, the
//   super administrator's dashboard over the platform's summaries, and the school administrator's
//   dashboard of a school the super administrator previews (the frame's preview banner above it), over
//   real documents under the access rules, inside the dashboard frame; at 1100 and 600 pixels wide in the
//   light and dark themes.
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/features/dashboard/presentation/executive_analytics_providers.h"
#include "app/features/offline/presentation/offline_sync_providers.h"
#include "app/shell/dashboard/dashboard_frame_builder.h"
#include "app/shell/routes/dashboard_areas.h"

#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"
#include "support/screenshots.h"

#include "app/core/session/core_collections.h"
#include "app/features/accounting/data/accounting_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/dashboard/data/dashboard_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/library/data/library_collections.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/teachers/data/teacher_collections.h"

#include <QtWidgets/QApplication>

using namespace morvik;
using morvik::testing::saveScreenshot;

namespace {

// The id ties the fixture together: add() stamps it on documents by default, the classes and the
// school feed carry it, and preview() opens this school. It has to equal the id of the first row
// in store(), or the previewed school would have no entry among the schools.
const QString shotSchool = QStringLiteral("school-a");

// The three dashboards in the frame for a super administrator, over documents under the rules.
class DashboardShots : public morvik::testing::RuledDocuments, public morvik::testing::RoutedScreens {
public:
    // Both bases take the same user. Bases are initialised in the order the class lists them, so
    // RuledDocuments is complete before asSignedInUser() is evaluated for RoutedScreens.
    explicit DashboardShots(QSize size)
        : RuledDocuments(
              AppUser{.uid = "u-super", .firstName = "Meera", .lastName = "Iyer", .role = UserRole::superAdmin}),
          RoutedScreens(
              AppUser{.uid = "u-super", .firstName = "Meera", .lastName = "Iyer", .role = UserRole::superAdmin},
              asSignedInUser()) {
        // The documents are written before start(), so the first reads of the screens already find
        // them.
        store();
        // Three providers are replaced: the KPI snapshot source answers an empty object for
        // whatever school is asked, the list of pending sync items is empty, and the router knows
        // just the three dashboard areas.
        start({executiveKpiSnapshotSourceProvider.overrideWith(
                   [](Ref&) -> ExecutiveKpiSnapshotSource { return [](const QString&) { return Json::object(); }; }),
               pendingSyncItemsProvider.overrideWith(
                   [](Ref&) -> FailureOr<std::vector<SyncQueueItem>> { return std::vector<SyncQueueItem>{}; }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   // The parent route has an empty pattern and carries the frame, so each of its
                   // three child areas is drawn inside it under its own path.
                   std::vector<Route> routes{Route{
                       .pattern = QString(),
                       .frame = dashboardFrameBuilder(container),
                       .children = {superAdminArea(container), schoolAdminArea(container), analyticsArea(container)}}};
                   // The empty Redirect leaves navigation unguarded, and the start path is the
                   // super administrator's dashboard, which is why main() takes the first picture
                   // without calling go().
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/super-admin"));
               })});
        (void)container().read(tenantContextProvider);
        morvik::testing::drainEvents();
        showWindow(size);
    }

    // Call this before going to the school administrator's dashboard, because the signed-in user
    // is a super administrator and the school comes from this preview.
    void preview() {
        container()
            .notifier(tenantContextProvider)
            .openSchoolPreview(QStringLiteral("Alpha Public School"), QStringLiteral("APS"), shotSchool,
                               QStringLiteral("tenant-a"));
        morvik::testing::drainEvents();
    }

    // Waits up to ten seconds for the analytics under the key "monthly" to stop loading. True
    // means that loading has ended, not that it succeeded; false means the time ran out.
    bool settle() {
        return morvik::testing::waitForEventsUntil(
            [this] { return !container().read(executiveAnalyticsProvider(QStringLiteral("monthly"))).isLoading(); },
            std::chrono::seconds(10));
    }

private:
    void add(const QString& collection, DocumentMap data, const QString& school = shotSchool) {
        // A schoolId already in the data wins over the parameter. The map is taken by value, so
        // the caller's copy stays as it was.
        if (!data.contains(QStringLiteral("schoolId"))) data.set(QStringLiteral("schoolId"), school);
        (void)service().collection(collection).add(data);
    }
    // For documents whose id matters, such as "summary" or a school's own id. Unlike add(), it
    // puts in no schoolId, so the caller has to include one where it is needed.
    void put(const QString& collection, const QString& id, const DocumentMap& data) {
        (void)service().collection(collection).doc(id).set(data);
    }

    void store() {
        // Read once, so that all dates below count back from the same moment and the pictures show
        // recent activity whenever they are made.
        const QDateTime now = QDateTime::currentDateTime();
        const struct {
            const char* id;
            const char* name;
            const char* city;
            const char* status;
            int students, teachers;
        } schools[] = {{"school-a", "Alpha Public School", "Pune", "active", 1240, 64},
                       {"school-b", "Green Valley High", "Nashik", "active", 860, 41},
                       {"school-c", "Sunrise Convent School, Kothrud Campus", "Pune", "suspended", 312, 18},
                       {"school-d", "Lotus International", "Mumbai", "active", 2045, 97}};
        for (const auto& school : schools) {
            put(collections::schools, school.id, {{"schoolName", school.name}, {"city", school.city}});
            // The tenant has an id of its own, such as "t-school-a", and points back through
            // schoolId, while the statistics below use the school's id directly.
            put(collections::saasTenants, QStringLiteral("t-") + school.id,
                {{"schoolId", school.id}, {"status", school.status}, {"displayName", school.name}});
            put(collections::schoolStats, school.id,
                {{"schoolName", school.name},
                 {"totalStudents", school.students},
                 {"totalTeachers", school.teachers},
                 {"todayAttendanceRate", 91.4},
                 {"feeCollectionRate", 68.25}});
        }
        // These totals are typed in, not computed. The school counts agree with the rows above
        // (four, of which three active) and need changing with them; totalUsers is independent, as
        // the rows' students and teachers add up to 4,677.
        put(collections::platformStats, QStringLiteral("summary"),
            {{"totalSchools", 4},
             {"activeSchools", 3},
             {"trialSchools", 0},
             {"totalUsers", 4820},
             {"newSchoolsThisMonth", 1}});
        const struct {
            const char* title;
            const char* description;
            qint64 icon;
            int minutesAgo;
        } events[] = {{"tenant.created", "Lotus International", 0xF5F8, 12},
                      {"tenant.suspended", "Sunrise Convent School", 0xF540, 95},
                      {"fee.collected", "Receipt R-2041 · ₹12,500", 0xF00E1, 60 * 26},
                      {"student.created", "Asha Rao joined Grade 5", 0xF006A, 60 * 24 * 3}};
        // Each event is stored twice: without a school for the platform's feed, and with
        // shotSchool for the school's feed.
        for (const auto& event : events) {
            // The age becomes negative seconds: 95 minutes gives -5700. The colours are qint64
            // because values above 0x7fffffff don't fit a signed 32-bit int.
            const DocumentMap item{{"title", event.title},
                                   {"description", event.description},
                                   {"iconCodePoint", event.icon},
                                   {"colorValue", qint64(0xff3f51b5)},
                                   {"bgColorValue", qint64(0xffe8eaf6)},
                                   {"timestamp", Timestamp::fromDateTime(now.addSecs(-60 * event.minutesAgo))}};
            (void)service().collection(collections::platformActivities).add(item);
            DocumentMap schoolItem = item;
            schoolItem.set(QStringLiteral("schoolId"), shotSchool);
            (void)service().collection(collections::activities).add(schoolItem);
        }
        const char* grades[] = {"Grade 1", "Grade 2", "Grade 3", "Grade 4", "Grade 5", "Grade 6"};
        // Class i gets 18 + 3i students, from 18 in c-0 to 33 in c-5, 153 in all. That is separate
        // from the 1,240 in the school's statistics, so a counted figure and a summary figure
        // differ.
        for (int i = 0; i < 6; ++i) {
            put(collections::classes, QStringLiteral("c-%1").arg(i), {{"schoolId", shotSchool}, {"name", grades[i]}});
            for (int s = 0; s < 18 + i * 3; ++s)
                add(collections::students, {{"classId", QStringLiteral("c-%1").arg(i)}});
        }
        for (int t = 0; t < 12; ++t)
            add(collections::teachers, {{"name", QStringLiteral("Teacher %1").arg(t)}});
        for (int day = 0; day < 14; ++day) {
            const QDateTime date = now.addDays(-day);
            // Day 3 gets five payments, of 3750, 4500, 1500, 2250 and 3000, together 15,000. They
            // lie ten minutes apart going backwards, so in a run just after midnight some fall on
            // the previous date.
            for (int p = 0; p < 2 + day % 4; ++p)
                add(collections::feePayments, {{"amount", 1500 + 750 * ((day + p) % 5)},
                                               {"paymentDate", Timestamp::fromDateTime(date.addSecs(-600 * p))}});
            // The remainder is zero for a = 0 and a = 7, so two of the ten are absent and each day
            // comes to 80 percent present.
            for (int a = 0; a < 10; ++a)
                add(collections::attendance,
                    {{"status", a % 7 ? "present" : "absent"}, {"date", Timestamp::fromDateTime(date)}});
        }
        // Paid and balance always add up to the total. Payments run from 0 to 21,000, so no ledger
        // is settled; together 84,000 of 192,000 is paid and 108,000 is open.
        for (int l = 0; l < 8; ++l)
            add(collections::feeLedgers,
                {{"totalAmount", 24000}, {"paidAmount", 3000 * l}, {"balance", 24000 - 3000 * l}});
        add(collections::accountingTransactions, {{"type", "expense"}, {"amount", 18500}});
        add(collections::accountingTransactions, {{"type", "income"}, {"amount", 6200}});
        for (int b = 0; b < 5; ++b)
            add(collections::libraryBooks, {{"title", QStringLiteral("Book %1").arg(b)}});
    }
};

} // namespace

// Writes twelve pictures: three screens, two widths, two themes. Exits with 2 without a usable
// output folder, 1 if a picture can't be saved or the analytics don't finish loading, otherwise 0.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    bool ok = true;
    for (const bool dark : {false, true}) {
        // Applied before the window is built, so its widgets are created under the theme they are
        // pictured in.
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        for (const int width : {1100, 600}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(width).arg(dark ? "dark" : "light");
            // A new fixture for each width and theme, because the preview opened below would
            // otherwise still be on in the next super administrator picture.
            DashboardShots shots({width, 1750}); // tall enough for the activity feeds and the trend chart
            // Taken before preview(), which adds the banner. With &= the save still runs after an
            // earlier failure, so one bad picture doesn't stop the rest.
            ok &= saveScreenshot(*shots.window, out.filePath(QStringLiteral("dashboard_super_admin_") + suffix));
            shots.preview();
            shots.go(QStringLiteral("/dashboard/school-admin"));
            ok &= saveScreenshot(*shots.window, out.filePath(QStringLiteral("dashboard_school_admin_") + suffix));
            shots.go(QStringLiteral("/dashboard/analytics"));
            // The hub loads its figures asynchronously, so the picture has to wait for them. A
            // timeout ends the whole run, unlike a failed save.
            if (!shots.settle()) return 1;
            ok &= saveScreenshot(*shots.window, out.filePath(QStringLiteral("dashboard_hub_") + suffix));
        }
    }
    return ok ? 0 : 1;
}
