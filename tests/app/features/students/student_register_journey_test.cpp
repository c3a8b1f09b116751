#include "app/core/master_data/master_data_providers.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/features/saas/presentation/tenant_context_providers.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/presentation/screens/student_details_screen.h"
#include "app/features/students/presentation/screens/student_form_screen.h"
#include "app/features/students/presentation/screens/student_list_screen.h"
#include "app/shell/routes/dashboard_areas.h"
#include "morvik/platform/collection_names.h"

#include "app/core/offline/memory_offline_stack.h"
#include "student_form_filling.h"
#include "support/event_loop.h"
#include "support/signed_in_container.h"
#include "support/temporary_folder.h"
#include "tests/app/core/master_data/master_data_fixture.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

namespace morvik::testing {
namespace {

AcademicYear journeyYear() {
    AcademicYear year;
    year.id = QStringLiteral("ay-1");
    year.schoolId = QStringLiteral("A");
    year.name = QStringLiteral("2026-27");
    return year;
}

ClassEntity journeyClass() {
    ClassEntity entity;
    entity.id = QStringLiteral("c-5");
    entity.schoolId = QStringLiteral("A");
    entity.name = QStringLiteral("Class 5");
    return entity;
}

// The student register's pages under their real routes for a school administrator of school A, over the
// offline-first repository on a memory offline stack whose cloud is the program's document database.
class StudentRegisterJourney : public SignedInContainer {
public:
    StudentRegisterJourney()
        : SignedInContainer(
              AppUser{.uid = QStringLiteral("admin-1"), .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")}) {
        offline.cloud = sharedDocuments();
        stackReady = offline.build() &&
                     processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; });
        offline.network->set(false);
        const std::shared_ptr<MasterDataService> masterData(std::shared_ptr<void>(), &data.service());
        start({
            effectiveSchoolIdProvider.overrideWith([](Ref&) -> std::optional<QString> { return QStringLiteral("A"); }),
            hybridOfflineBootstrapProvider.overrideWith(
                [this](Ref&) { return std::shared_ptr<HybridOfflineBootstrap>(std::shared_ptr<void>(), &offline.stack); }),
            masterDataServiceProvider.overrideWithValue(masterData),
            academicYearListProvider.overrideWith(
                [](Ref&) -> FailureOr<std::vector<AcademicYear>> { return std::vector<AcademicYear>{journeyYear()}; }),
            classListProvider.overrideWith(
                [](Ref&) -> FailureOr<std::vector<ClassEntity>> { return std::vector<ClassEntity>{journeyClass()}; }),
            sectionListProvider.overrideWith([](Ref&) -> FailureOr<std::vector<Section>> {
                return std::vector<Section>{{QStringLiteral("s-5a"), QStringLiteral("c-5"), QStringLiteral("A"), true}};
            }),
            appRouterProvider.overrideWith([](Ref& ref) {
                std::vector<Route> routes{studentsArea(ref.container()),
                                          Route{.pattern = QStringLiteral("/dashboard/home"),
                                                .page = [](const RouteState&) -> QWidget* { return new QLabel("home"); }}};
                return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                   QStringLiteral("/dashboard/home"));
            }),
        });
        window = std::make_unique<RouterPageStack>(container().read(appRouterProvider));
        window->resize(1000, 800);
        window->show();
    }
    ~StudentRegisterJourney() { window.reset(); }

    AppRouter& router() { return *container().read(appRouterProvider); }
    template <class Screen> Screen* page() { return qobject_cast<Screen*>(window->currentPage()); }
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
    bool stackReady = false;
    MasterDataFixture data;
    std::unique_ptr<RouterPageStack> window;
};

QStringList journeyTitles(const StudentListScreen& list) {
    QStringList titles;
    for (ListTile* card : list.cards())
        titles << card->title();
    return titles;
}

TEST(StudentRegisterJourneyTest, AStudentCreatedOfflineIsListedReachesTheCloudBySyncAndOpensInItsDetails) {
    StudentRegisterJourney journey;
    ASSERT_TRUE(journey.stackReady);
    journey.router().go(QStringLiteral("/dashboard/students/list"));
    drainEvents();
    ASSERT_NE(journey.page<StudentListScreen>(), nullptr);
    EXPECT_TRUE(journey.page<StudentListScreen>()->cards().empty());

    journey.router().push(QStringLiteral("/dashboard/students/new"));
    drainEvents();
    StudentFormScreen* form = journey.page<StudentFormScreen>();
    ASSERT_NE(form, nullptr);
    studentFormFillValid(*form);
    studentFormSave(*form);

    StudentListScreen* list = journey.page<StudentListScreen>();
    ASSERT_NE(list, nullptr) << "the form closed back to the list";
    EXPECT_EQ(journeyTitles(*list), QStringList({"Asha Rao"}));
    EXPECT_TRUE(journey.cloudStudents().empty()) << "offline, nothing went to the cloud";

    journey.offline.network->set(true);
    const QFuture<void> run = journey.offline.stack.syncManager().syncAll(QStringLiteral("A"), true);
    ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
    drainEvents();
    const std::vector<DocumentSnapshot> uploaded = journey.cloudStudents();
    ASSERT_EQ(uploaded.size(), 1u);
    const auto inCloud = studentFromDocument(uploaded[0]);
    ASSERT_TRUE(inCloud) << inCloud.failure().message.toStdString();
    EXPECT_EQ(inCloud->fullName(), "Asha Rao");
    EXPECT_EQ(inCloud->schoolId, "A");
    EXPECT_EQ(inCloud->dateOfBirth.dateTime, studentFormBirth);

    list = journey.page<StudentListScreen>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->cards().size(), 1u);
    QTest::mouseClick(list->cards()[0]->card(), Qt::LeftButton);
    drainEvents();
    StudentDetailsScreen* details = journey.page<StudentDetailsScreen>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->studentId(), uploaded[0].id()) << "the id the form gave is the cloud's";
    ASSERT_TRUE(processEventsUntil([&] { return !details->isLoading(); }));
    QStringList shown;
    for (const QLabel* label : details->findChildren<QLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains("Asha Rao"));
    EXPECT_TRUE(shown.contains("2015-03-04"));
}

} // namespace
} // namespace morvik::testing
