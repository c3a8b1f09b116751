/*
 * Runs the attendance pages in a window against an in-memory database, with provider overrides in
 * place of the application's services. The constructor builds the repositories, registers the file
 * selector, starts the container with the overrides and then shows the window, so a test can
 * navigate at once. Tests put documents in with store, act through the pages and read the result
 * with storedAttendance or from the widgets. The clock, the school and the signed-in user are the
 * same for the pages and the repositories, which keeps dates and access decisions consistent.
 */
#pragma once

#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/state/clock_provider.h"
#include "app/features/attendance/data/attendance_dto.h"
#include "app/features/attendance/data/attendance_repository_impl.h"
#include "app/features/attendance/presentation/attendance_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/staff/data/staff_dto.h"
#include "app/features/staff/data/staff_repository_impl.h"
#include "app/features/staff/presentation/staff_providers.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/data/student_repository_impl.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/shell/routes/dashboard_areas.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/staff/data/staff_collections.h"
#include "app/features/students/data/student_collections.h"

#include "app/core/plugins/platform_providers.h"
#include "morvik/platform/plugin_names.h"

#include "support/event_loop.h"
#include "support/memory_file_selector_plugin.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <memory>
#include <optional>

// Header only: the attendance screen tests and the screenshot program share this harness.
namespace morvik::testing {

inline const QString attendanceScreensSchool = QStringLiteral("A");

// The real attendance repository, which can be told to refuse saves with a message.
class AttendanceScreensRepository final : public AttendanceRepository {
public:
    AttendanceScreensRepository(DocumentDatabase documents, const Clock& clock) : real_(std::move(documents), clock) {}

    // While one of these holds a text, the matching call returns it as a ServerFailure without
    // reaching the real repository, so a refused save leaves no document behind. The refusal lasts
    // until the test resets it.
    std::optional<QString> saveRefusal;
    std::optional<QString> readRefusal;

    FailureOr<std::vector<AttendanceRecord>> getRecords(const AttendanceQueryParams& params) override {
        if (readRefusal) return ServerFailure(*readRefusal);
        return real_.getRecords(params);
    }
    FailureOr<AttendanceRecord> saveRecord(const AttendanceRecord& record) override {
        if (saveRefusal) return ServerFailure(*saveRefusal);
        return real_.saveRecord(record);
    }

private:
    AttendanceRepositoryImpl real_;
};

// The e-mail is derived from the uid, so users made with different uids differ in both. The school
// is the one the harness puts in effect.
inline AppUser attendanceScreensUser(UserRole role, const QString& uid = QStringLiteral("user-1")) {
    return AppUser{.uid = uid,
                   .email = uid + QStringLiteral("@school.in"),
                   .firstName = QStringLiteral("Kiran"),
                   .role = role,
                   .schoolId = attendanceScreensSchool};
}

// The attendance pages under their routes for a user signed in to school "A" (the school in effect), on the
// manual clock (1 June 2026, 09:00). Students, staff and attendance live in the container's in-memory
// database under the application's access rules, read as the signed-in user. Pages outside the area are
// labels showing their location.
class AttendanceScreensHarness : public RuledDocuments, public RoutedScreens {
public:
    // The order of the bases matters: RuledDocuments is built first because RoutedScreens is given
    // asSignedInUser(). Both bases take the user before it is moved into user_, since bases are
    // initialised before members.
    explicit AttendanceScreensHarness(std::optional<AppUser> user = attendanceScreensUser(UserRole::teacher),
                                      TestAccessRules rules = TestAccessRules::application)
        : RuledDocuments(user, rules), RoutedScreens(user, asSignedInUser()), user_(std::move(user)) {
        // The first source reads user_ through this when it is called, so the harness must stay at
        // its address for as long as the repositories use it.
        const RegisterAccessSources access{[this] { return user_; },
                                           [] { return std::optional<QString>(attendanceScreensSchool); }};
        students_ = std::make_shared<StudentRepositoryImpl>(documents(), access);
        staff_ = std::make_shared<StaffRepositoryImpl>(documents(), access);
        // The selector already exists here, thanks to its member initialiser, and is registered
        // before start so that the pages find it from the first build.
        plugins_.registerPlugin(plugins::fileSelector, selector);
        start({pluginRegistryProvider.overrideWith([this](Ref&) { return &plugins_; }),
               effectiveSchoolIdProvider.overrideWith(
                   [](Ref&) { return std::optional<QString>(attendanceScreensSchool); }),
               clockProvider.overrideWith([this](Ref&) { return static_cast<const Clock*>(&clock()); }),
               attendanceRepositoryProvider.overrideWith([this](Ref&) {
                   // Made the first time the provider is read and then kept, so a rebuilt provider
                   // hands out the same object and a refusal set by a test stays in force.
                   if (!repository) repository = std::make_shared<AttendanceScreensRepository>(documents(), clock());
                   return std::shared_ptr<AttendanceRepository>(repository);
               }),
               studentRepositoryProvider.overrideWithValue(std::shared_ptr<StudentRepository>(students_)),
               staffRepositoryProvider.overrideWithValue(std::shared_ptr<StaffRepository>(staff_)),
               appRouterProvider.overrideWith([](Ref& ref) {
                   // The attendance area has its real routes. The others are destinations outside
                   // it, given as labels so that a test can see where a link leads without
                   // building those pages.
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{attendanceArea(container),
                                             locationLabelRoute(QStringLiteral("/dashboard/parent/attendance")),
                                             locationLabelRoute(QStringLiteral("/dashboard/communications/compose")),
                                             locationLabelRoute(QStringLiteral("/dashboard/notifications")),
                                             locationLabelRoute(QStringLiteral("/unauthorized")),
                                             locationLabelRoute(QStringLiteral("/dashboard/home"))};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/home"));
               })});
        showWindow({1000, 760});
    }

    // The whole location, query included.
    QString location() { return router().current().state.uri.toString(); }
    QDateTime now() const { return clock().now(); }

    // A failed assertion in the store helpers ends the helper and marks the test as failed, but
    // the calling test goes on.
    void store(const Student& student) {
        ASSERT_TRUE(service().collection(collections::students).doc(student.id).set(studentToDocument(student)));
    }
    // The school is written into the document here, after the conversion, so the parameter decides
    // it whatever the conversion put there. Passing another school makes a staff member of that
    // school.
    void store(const Staff& staff, const QString& schoolId = attendanceScreensSchool) {
        DocumentMap data = staffToDocument(staff);
        data.set("schoolId", schoolId);
        ASSERT_TRUE(service().collection(collections::staff).doc(staff.id).set(data));
    }
    // An attendance document as another device's upload leaves it.
    void store(const AttendanceRecord& record) {
        // Goes straight to the collection and not through the repository, so saveRefusal has no
        // effect on it and the record keeps the id and times it was given.
        ASSERT_TRUE(
            service().collection(collections::attendance).doc(record.id).set(attendanceRecordToDocument(record)));
    }
    // A failed read gives the same empty list as an empty collection, so a test that expects no
    // records should also have another sign that the database answers.
    std::vector<AttendanceRecord> storedAttendance() {
        std::vector<AttendanceRecord> records;
        auto snapshot = service().collection(collections::attendance).get();
        if (!snapshot) return records;
        for (const DocumentSnapshot& document : snapshot->documents())
            records.push_back(attendanceRecordFromDocument(document).value());
        return records;
    }

    // Null until a page or a test has read the repository provider. Open a page that uses it
    // before setting a refusal.
    std::shared_ptr<AttendanceScreensRepository> repository;
    // The save dialog's answers: the tests queue the paths the user "picks".
    std::shared_ptr<MemoryFileSelectorPlugin> selector = std::make_shared<MemoryFileSelectorPlugin>();

private:
    PluginRegistry plugins_;
    std::optional<AppUser> user_;
    std::shared_ptr<StudentRepositoryImpl> students_;
    std::shared_ptr<StaffRepositoryImpl> staff_;
};

// Clicks the middle of the widget as a user would, then lets the queued events run, so the results
// can be checked as soon as this returns.
inline void attendanceScreensClick(QWidget& target) {
    QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
    drainEvents();
}

} // namespace morvik::testing
