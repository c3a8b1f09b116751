// The visitor desk's register against the embedded SQLite cloud: one school's 5,000 visitor entries among
// 20,000 of other schools, read by the repository beside a plain query of the same documents that decodes
// every document and nothing more, and shown in VisitorRegisterScreen, whose longest turns of the event loop
// on opening and while scrolled to the end are reported (to stay under 50 ms). Run offscreen:
// QT_QPA_PLATFORM=offscreen.
#include "app/core/plugins/platform_providers.h"
#include "app/core/presentation/registers/register_list_screen.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/provider_container.h"
#include "app/features/visitors/data/visitor_record_json.h"
#include "app/features/visitors/data/visitors_repository_impl.h"
#include "app/features/visitors/presentation/visitor_register_screens.h"
#include "morvik/platform/collection_names.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

const QString frontOfficeSchool = QStringLiteral("school-0");
constexpr int frontOfficeSchoolEntries = 5'000;
constexpr int frontOfficeOtherEntries = 20'000;

VisitorEntry frontOfficeEntry(int n) {
    return {.id = QStringLiteral("v%1").arg(n, 6, 10, QLatin1Char('0')),
            .name = QStringLiteral("Visitor %1").arg(n),
            .mobile = QStringLiteral("98%1").arg(n, 8, 10, QLatin1Char('0')),
            .purpose = QStringLiteral("Admission Enquiry"),
            .personToMeet = QStringLiteral("Principal"),
            .entryTime = QStringLiteral("2026-06-01T09:30:00.000")};
}

const AppUser frontOfficeDesk{.uid = "desk-0", .role = UserRole::receptionist, .schoolId = frontOfficeSchool};

// One school's entries among those of four other schools in a fresh embedded cloud, made once.
struct FrontOfficeCloud {
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;
    std::unique_ptr<VisitorsRepositoryImpl> repository;

    FrontOfficeCloud() {
        auto backend = SqliteDocumentDatabase::open(folder.path());
        if (!backend) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
        WriteBatch batch = db->batch();
        for (int n = 0; n < frontOfficeSchoolEntries + frontOfficeOtherEntries; ++n) {
            const VisitorEntry entry = frontOfficeEntry(n);
            DocumentMap data = visitorEntryToDocument(entry);
            data.set(QStringLiteral("schoolId"),
                     n < frontOfficeSchoolEntries ? frontOfficeSchool : QStringLiteral("school-%1").arg(1 + n % 4));
            batch.set(db->collection(collections::visitorEntries).doc(entry.id), data);
            if (batch.size() >= maxWritesPerCommit) {
                if (!batch.commit()) std::abort();
                batch = db->batch();
            }
        }
        if (batch.size() > 0 && !batch.commit()) std::abort();
        repository = std::make_unique<VisitorsRepositoryImpl>(
            *db, RegisterAccessSources{[] { return std::optional<AppUser>(frontOfficeDesk); },
                                       [] { return std::optional<QString>(frontOfficeSchool); }});
        if (!repository->getVisitors()) std::abort();
    }
};

FrontOfficeCloud& frontOfficeCloud() {
    static FrontOfficeCloud cloud;
    return cloud;
}

void FrontOfficeGetVisitors(benchmark::State& state) {
    FrontOfficeCloud& cloud = frontOfficeCloud();
    for (auto _ : state) {
        auto visitors = cloud.repository->getVisitors();
        if (!visitors || visitors->size() != frontOfficeSchoolEntries) state.SkipWithError("unexpected list");
        benchmark::DoNotOptimize(visitors);
    }
    state.SetItemsProcessed(state.iterations() * frontOfficeSchoolEntries);
}
BENCHMARK(FrontOfficeGetVisitors)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: the same school's documents queried and each decoded.
void FrontOfficePlainQuery(benchmark::State& state) {
    const DocumentDatabase& db = *frontOfficeCloud().db;
    for (auto _ : state) {
        auto snapshot = db.collection(collections::visitorEntries)
                            .whereEqualTo(QStringLiteral("schoolId"), frontOfficeSchool)
                            .get();
        if (!snapshot || snapshot->size() != frontOfficeSchoolEntries) state.SkipWithError("unexpected query");
        qsizetype fields = 0;
        for (const DocumentSnapshot& document : *snapshot)
            fields += document.data().size();
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * frontOfficeSchoolEntries);
}
BENCHMARK(FrontOfficePlainQuery)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// Opens the register screen and runs the event loop until it rests, timing each turn (the construction and
// showing, then each later one: the first reads the register, the others measure and paint its cards), then
// scrolls it to its end as a person dragging the scroll bar there would, timing each of those turns too.
void FrontOfficeRegisterScreen(benchmark::State& state) {
    FrontOfficeCloud& cloud = frontOfficeCloud();
    double openingTurnMs = 0;
    double scrollingTurnMs = 0;
    for (auto _ : state) {
        ProviderContainer container(
            {documentDatabaseProvider.overrideWithValue(cloud.db),
             signedInUserProvider.overrideWithValue(std::optional<AppUser>(frontOfficeDesk)),
             effectiveSchoolIdProvider.overrideWithValue(std::optional<QString>(frontOfficeSchool))});
        QElapsedTimer turn;
        turn.start();
        auto screen = std::make_unique<VisitorRegisterScreen>(container);
        screen->resize(1000, 700);
        screen->show();
        openingTurnMs = std::max(openingTurnMs, turn.nsecsElapsed() / 1e6);
        for (int rest = 0; rest < 5; ++rest) {
            turn.restart();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            openingTurnMs = std::max(openingTurnMs, turn.nsecsElapsed() / 1e6);
        }
        const QListView* view = screen->list()->view();
        if (!view || view->model()->rowCount() != frontOfficeSchoolEntries) {
            state.SkipWithError("unexpected cards");
            break;
        }
        // The list measures its cards a batch a turn, its scroll range growing as it does.
        QScrollBar* bar = view->verticalScrollBar();
        const QModelIndex last = view->model()->index(frontOfficeSchoolEntries - 1, 0);
        const auto lastShown = [view, &last] { return view->viewport()->rect().contains(view->visualRect(last)); };
        for (int step = 0; step < 1000 && !lastShown(); ++step) {
            turn.restart();
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            scrollingTurnMs = std::max(scrollingTurnMs, turn.nsecsElapsed() / 1e6);
        }
        if (!lastShown()) state.SkipWithError("the last card is not shown");
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["opening_longest_turn_ms"] = openingTurnMs;
    state.counters["scrolling_longest_turn_ms"] = scrollingTurnMs;
}
BENCHMARK(FrontOfficeRegisterScreen)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
