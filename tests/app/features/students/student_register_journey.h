/*
 * Brings the student pages up in a shown window, with the offline stack and the router behind
 * them, for tests that act as a user would. The constructor builds the stack, lets its first sync
 * settle, cuts the network, starts the container with its overrides and then opens the page stack.
 * From there a test moves the router, fetches the current page by type and compares it with the
 * student documents in the cloud. Year, class and section are fixed values whose ids refer to one
 * another.
 */
#pragma once

#include "app/core/master_data/master_data_providers.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/session/session_providers.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/shell/routes/dashboard_areas.h"
#include "app/features/students/data/student_collections.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/event_loop.h"
#include "support/signed_in_container.h"
#include "support/temporary_folder.h"
#include "tests/app/core/master_data/master_data_fixture.h"

#include <QtWidgets/QLabel>

// Header only: the journey test and the screenshots program share it.
namespace morvik::testing {

inline AcademicYear journeyYear() {
    AcademicYear year;
    year.id = QStringLiteral("ay-1");
    year.schoolId = QStringLiteral("A");
    year.name = QStringLiteral("2026-27");
    return year;
}

inline ClassEntity journeyClass() {
    ClassEntity entity;
    entity.id = QStringLiteral("c-5");
    entity.schoolId = QStringLiteral("A");
    // Taken from journeyYear, so that the class stays tied to the listed year if its id changes.
    entity.academicYearId = journeyYear().id;
    entity.name = QStringLiteral("Class 5");
    return entity;
}

// The student register's pages under their real routes for a school administrator of school A, over the
// offline-first repository on a memory offline stack whose cloud is the program's document database.
class StudentRegisterJourney : public SignedInContainer {
public:
    StudentRegisterJourney()
        : SignedInContainer(AppUser{
              .uid = QStringLiteral("admin-1"), .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")}) {
        // Has to be set before the build, so that a sync writes to the same documents
        // cloudStudents reads.
        offline.cloud = sharedDocuments();
        // If the build fails, the sync manager is not touched. The outcome is kept in a member
        // because a constructor cannot use GoogleTest's ASSERT macros.
        stackReady = offline.build() &&
                     processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; });
        // Cut only after the first sync has ended. A journey therefore starts offline, and a test
        // turns the network on when it wants an upload.
        offline.network->set(false);
        // Points at the fixture's service without owning it, as the bootstrap override below does
        // with the stack. Both objects are members and must not be deleted through these pointers.
        const std::shared_ptr<MasterDataService> masterData(std::shared_ptr<void>(), &data.service());
        start({
            effectiveSchoolIdProvider.overrideWith([](Ref&) -> std::optional<QString> { return QStringLiteral("A"); }),
            hybridOfflineBootstrapProvider.overrideWith([this](Ref&) {
                return std::shared_ptr<HybridOfflineBootstrap>(std::shared_ptr<void>(), &offline.stack);
            }),
            masterDataServiceProvider.overrideWithValue(masterData),
            academicYearListProvider.overrideWith(
                [](Ref&) -> FailureOr<std::vector<AcademicYear>> { return std::vector<AcademicYear>{journeyYear()}; }),
            classListProvider.overrideWith(
                [](Ref&) -> FailureOr<std::vector<ClassEntity>> { return std::vector<ClassEntity>{journeyClass()}; }),
            sectionListProvider.overrideWith([](Ref&) -> FailureOr<std::vector<Section>> {
                // Names class c-5 and school A, the ids journeyClass uses.
                return std::vector<Section>{{QStringLiteral("s-5a"), QStringLiteral("c-5"), QStringLiteral("A"), true}};
            }),
            appRouterProvider.overrideWith([](Ref& ref) {
                // The students area with its real routes, plus a plain home page for the router to
                // start on.
                std::vector<Route> routes{
                    studentsArea(ref.container()),
                    Route{.pattern = QStringLiteral("/dashboard/home"),
                          .page = [](const RouteState&) -> QWidget* { return new QLabel("home"); }}};
                return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                   QStringLiteral("/dashboard/home"));
            }),
        });
        // Needs the started container, because the router comes out of it.
        window = std::make_unique<RouterPageStack>(container().read(appRouterProvider));
        window->resize(1000, 800);
        window->show();
    }
    // Takes the pages down first, while the container and the offline stack they work with still
    // exist.
    ~StudentRegisterJourney() { window.reset(); }

    AppRouter& router() { return *container().read(appRouterProvider); }
    // Gives null when the current page is of another type, so a test checks the result before
    // using it.
    template <class Screen> Screen* page() { return qobject_cast<Screen*>(window->currentPage()); }
    // Reads the cloud directly and not through the repository, so students that exist only locally
    // do not appear. A failed read also gives an empty list.
    std::vector<DocumentSnapshot> cloudStudents() {
        auto all = documents().collection(collections::students).get();
        std::vector<DocumentSnapshot> found;
        if (all)
            for (const DocumentSnapshot& document : *all)
                found.push_back(document);
        return found;
    }

    TemporaryFolder folder;
    MemoryOfflineStack offline{folder.path()};
    // To be checked before anything else in a test, since the window is opened even when the stack
    // failed to build.
    bool stackReady = false;
    MasterDataFixture data;
    std::unique_ptr<RouterPageStack> window;
};

} // namespace morvik::testing
