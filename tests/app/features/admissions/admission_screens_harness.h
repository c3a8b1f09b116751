/*
 * Runs the admission pages in a test window against an in-memory database, for one signed-in role
 * of one school. The constructor stores the school's year, classes and sections, wraps the real
 * repository in a watching one, overrides the providers with these objects and then opens the
 * window. After that a test stores admissions, opens a page, clicks, and compares what is shown
 * with what is stored. Clicks and page openings end by draining the event loop, so the checks
 * after them see the settled state. The repositories, the clock and the signed-in user are shared
 * by all pages of one harness.
 */
#pragma once

#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/admissions/data/admission_dto.h"
#include "app/features/admissions/data/admission_repository_impl.h"
#include "app/features/admissions/presentation/admission_paths.h"
#include "app/features/admissions/presentation/admission_providers.h"
#include "app/features/admissions/presentation/admission_routes.h"
#include "app/core/session/session_providers.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/data/student_repository_impl.h"
#include "app/features/students/presentation/student_paths.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/students/presentation/student_routes.h"

#include "admission_fixtures.h"
#include "document_database/memory_document_database.h"
#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <functional>
#include <memory>
#include <optional>

// Header only: the admission screen tests and the screenshots share this harness.
namespace morvik::testing {

// The real admission repository of school "A", watched: a test can look in while a change runs, or make
// the next change fail.
class AdmissionScreensRegister final : public AdmissionRepository {
public:
    explicit AdmissionScreensRegister(std::shared_ptr<AdmissionRepository> real) : real_(std::move(real)) {}

    // Runs inside each create, update and approval, before it is made.
    std::function<void()> whileChanging;
    // The next change fails with it, once.
    std::optional<Failure> failNextChange;
    // Counts attempts, not successes: a change refused through failNextChange is counted too, so
    // one failed press and one good press give 2.
    int changes = 0;

    // Reads pass straight through: they are not counted, do not run whileChanging and leave
    // failNextChange for the next change.
    FailureOr<std::vector<Admission>> getAdmissions() override { return real_->getAdmissions(); }
    FailureOr<Admission> createAdmission(const Admission& admission) override {
        // The check comes before the real call, so a refused change leaves the database as it was.
        if (auto refused = changing()) return *refused;
        return real_->createAdmission(admission);
    }
    FailureOr<void> updateAdmission(const Admission& admission) override {
        if (auto refused = changing()) return *refused;
        return real_->updateAdmission(admission);
    }
    FailureOr<QString> approveAdmissionAndCreateStudent(const Admission& admission,
                                                        const AdmissionPlacement& placement) override {
        // An approval counts as one change, though it both updates the admission and creates a
        // student.
        if (auto refused = changing()) return *refused;
        return real_->approveAdmissionAndCreateStudent(admission, placement);
    }

private:
    // The failure is taken after the hook has run, so a hook may still set it for the very change
    // it is watching. The exchange empties it in the same step, which is why the change after that
    // goes through. An empty hook is skipped, as calling an empty std::function throws.
    std::optional<Failure> changing() {
        ++changes;
        if (whileChanging) whileChanging();
        return std::exchange(failNextChange, std::nullopt);
    }

    std::shared_ptr<AdmissionRepository> real_;
};

// Builds an equal user on each call with the same role, which lets the constructor call it
// separately for both bases and for its own member.
inline AppUser admissionScreensUser(UserRole role) {
    return AppUser{.uid = QStringLiteral("u-") + userRoleString(role),
                   .email = QStringLiteral("staff@school.in"),
                   .role = role,
                   .schoolId = QStringLiteral("A")};
}

// The admission screens under their routes with `role` signed in to school "A", over an in-memory
// database under the application's access rules (arranged past them through `service()`): the real admission repository
// (watched), the student register and the audit trail, and the student form a new student is edited in.
// The pages the document buttons lead to, and the student register's others, are labels.
class AdmissionScreensHarness : public RuledDocuments, public RoutedScreens {
public:
    // The bases are built before the members, so user_ cannot be handed to them, and each gets its
    // own copy of the user.
    explicit AdmissionScreensHarness(UserRole role = UserRole::schoolAdmin)
        : RuledDocuments(admissionScreensUser(role)), RoutedScreens(admissionScreensUser(role), asSignedInUser()),
          user_(admissionScreensUser(role)) {
        // The school's structure, as its registers read it: "Class 3" of 2026-27 with sections "A" and
        // "B", and "Class 4" with its one section "A".
        const AcademicYear year{.id = QStringLiteral("ay-1"),
                                .schoolId = QStringLiteral("A"),
                                .name = QStringLiteral("2026-27"),
                                .startDate = QDateTime(QDate(2026, 4, 1), QTime(0, 0)),
                                .endDate = QDateTime(QDate(2027, 3, 31), QTime(0, 0))};
        // EXPECT is used here because ASSERT returns from the function it stands in, which a
        // constructor does not allow.
        EXPECT_TRUE(
            service().collection(QStringLiteral("academic_years")).doc(year.id).set(academicYearToDocument(year)));
        // The two classes differ on purpose: "Class 3" leaves a section to be chosen, while "Class
        // 4" leaves a single possible place.
        storeAdmissionClass(service(), QStringLiteral("c-3"), QStringLiteral("Class 3"), QStringLiteral("A"), year.id);
        storeAdmissionSection(service(), QStringLiteral("s-3a"), QStringLiteral("c-3"), QStringLiteral("A"),
                              QStringLiteral("A"));
        storeAdmissionSection(service(), QStringLiteral("s-3b"), QStringLiteral("c-3"), QStringLiteral("B"),
                              QStringLiteral("A"));
        storeAdmissionClass(service(), QStringLiteral("c-4"), QStringLiteral("Class 4"), QStringLiteral("A"), year.id);
        storeAdmissionSection(service(), QStringLiteral("s-4a"), QStringLiteral("c-4"), QStringLiteral("A"),
                              QStringLiteral("A"));
        // Both repositories get this same access. The first callback reads user_ through the
        // harness when it is called, so the harness has to stay in place for as long as they are
        // used.
        const RegisterAccessSources access{[this] { return user_; },
                                           []() -> std::optional<QString> { return QStringLiteral("A"); }};
        // Made before start(), since the override below copies this pointer; set any later, the
        // pages would be given a null repository.
        register_ = std::make_shared<AdmissionScreensRegister>(
            std::make_shared<AdmissionRepositoryImpl>(documents(), access, clock));
        start({effectiveSchoolIdProvider.overrideWith([](Ref&) { return std::optional<QString>("A"); }),
               clockProvider.overrideWithValue(&clock),
               admissionRepositoryProvider.overrideWithValue(std::shared_ptr<AdmissionRepository>(register_)),
               studentRepositoryProvider.overrideWithValue(
                   std::shared_ptr<StudentRepository>(std::make_shared<StudentRepositoryImpl>(documents(), access))),
               appRouterProvider.overrideWith([](Ref& ref) {
                   // The pages are built on the container that runs this override, so they read
                   // the overridden repositories and clock.
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{
                       Route{.pattern = AdmissionPaths::dashboard,
                             .page = admissionDashboardPage(container),
                             .children = {{.pattern = QStringLiteral("list"), .page = admissionListPage(container)},
                                          {.pattern = QStringLiteral("new"), .page = admissionFormPage(container)},
                                          {.pattern = QStringLiteral("details/:id"),
                                           .page = admissionDetailsPage(container,
                                                                        [](const RouteState& state) {
                                                                            // The cast throws when no Admission was passed
                                                                            // along, so the details route has to be pushed with
                                                                            // one, as openDetails() does.
                                                                            return std::any_cast<Admission>(
                                                                                state.extra);
                                                                        })}}},
                       Route{.pattern = StudentPaths::hub,
                             .page = locationLabelPage,
                             .children = {{.pattern = QStringLiteral(":id"),
                                           .page = locationLabelPage,
                                           .children = {{.pattern = QStringLiteral("edit"),
                                                         .page = studentEditPage(container)}}}}},
                       locationLabelRoute(QStringLiteral("/dashboard/certificates")),
                       locationLabelRoute(QStringLiteral("/dashboard/academics/examination")),
                       locationLabelRoute(QStringLiteral("/dashboard/documents")),
                       locationLabelRoute(QStringLiteral("/dashboard/notifications")),
                       locationLabelRoute(QStringLiteral("/dashboard/home"))};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/home"));
               })});
        // Comes after start(), once the overrides and routes are in place.
        showWindow();
    }

    // The list with the admission's details pushed over it, as a tap on its row opens them.
    void openDetails(const Admission& admission) {
        // Going to the list first resets what lies below the details, so the stack holds two pages
        // however often this is called.
        router().go(AdmissionPaths::list);
        router().push(AdmissionPaths::details(admission.id), admission);
        drainEvents();
    }
    AdmissionScreensRegister& admissions() { return *register_; }

    // Stores the admission in school "A" as the repository would.
    void store(const Admission& admission) {
        // The school is written over whatever the converted document holds, so the admission
        // belongs to "A" even if the sample names another school.
        DocumentMap data = admissionToDocument(admission);
        data.set("schoolId", "A");
        // A failed ASSERT leaves this method, not the calling test.
        ASSERT_TRUE(service().collection(QStringLiteral("admissions")).doc(admission.id).set(data));
    }
    // Reads through the real repository as the signed-in role, without adding to `changes`.
    FailureOr<std::vector<Admission>> stored() { return register_->getAdmissions(); }
    // Gives nothing both when the list cannot be read and when the id is not in it; use stored()
    // to tell the two apart.
    std::optional<Admission> storedAdmission(const QString& id) {
        auto all = stored();
        if (!all) return std::nullopt;
        for (const Admission& admission : *all)
            if (admission.id == id) return admission;
        return std::nullopt;
    }

    // Stands at 09:15 on 1 July 2026, inside the year 2026-27 stored above. Tests compare saved
    // times and dates of birth with it.
    ManualClock clock{QDateTime(QDate(2026, 7, 1), QTime(9, 15), Qt::LocalTime)};

private:
    std::optional<AppUser> user_;
    std::shared_ptr<AdmissionScreensRegister> register_;
};

// Presses the middle of the widget and lets the events it causes run, so that a page change or
// message is there on return.
inline void admissionScreensClick(QWidget& target) {
    QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
    drainEvents();
}

} // namespace morvik::testing
