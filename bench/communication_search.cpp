// The communications search of one school of 5,000 notices and 2,000 delivery log entries on the embedded
// document database: the search screen's reads with its notice and log filters (the notices the administrator
// may see as its provider reads them, then the first ten matches; the newest 50 log entries from the live read,
// then the channel and text filter), beside the plain reads of the same documents (the school's notices
// newest first and its newest 50 log entries, their data read as they come); and the turn of the event loop
// that one keystroke takes on the search screen over those lists, with the longest such turn.
#include "bench/bench_main.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/communication/data/communication_log_dto.h"
#include "app/features/communication/data/communication_log_repository.h"
#include "app/features/communication/data/communication_platform_service.h"
#include "app/features/communication/data/communication_repository_impl.h"
#include "app/features/communication/data/notice_dto.h"
#include "app/features/communication/domain/notice_search.h"
#include "app/features/communication/presentation/communication_log_providers.h"
#include "app/features/communication/presentation/communication_repository_providers.h"
#include "app/features/communication/presentation/screens/communication_search_screen.h"
#include "app/features/communication/presentation/widgets/communication_log_models.h"
#include "morvik/platform/clock.h"
#include "app/features/communication/data/communication_collections.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

const QString searchSchool = QStringLiteral("school-1");
constexpr int searchNotices = 5000;
constexpr int searchLogEntries = 2000;
const QDateTime searchNow(QDate(2026, 6, 1), QTime(9, 0), Qt::LocalTime);
// Found in no title, content or type, so every notice is looked at.
const QString searchMiss = QStringLiteral("sports day");

Notice searchBenchNotice(int n) {
    return Notice{.id = {},
                  .title = QStringLiteral("Notice %1").arg(n),
                  .content = QStringLiteral("The school will be closed on the holiday; classes resume on Monday "
                                            "with the timetable of the week before, and the buses run as usual."),
                  .date = PreciseDateTime(searchNow.addSecs(-60 * n)),
                  .priority = n % 7 ? QStringLiteral("Normal") : QStringLiteral("High"),
                  .audience = n % 3 ? QStringLiteral("All") : QStringLiteral("Parents"),
                  .type = n % 4 ? QStringLiteral("Notice") : QStringLiteral("Circular")};
}

// The notices of audience "All": the others are for parents, whom the administrator does not read as.
int noticesForEveryone() {
    int everyone = 0;
    for (int n = 0; n < searchNotices; ++n)
        everyone += searchBenchNotice(n).audience == QLatin1String("All");
    return everyone;
}

CommunicationLog searchBenchLog(int n) {
    const CommunicationChannel channels[] = {CommunicationChannel::fcm, CommunicationChannel::sms,
                                             CommunicationChannel::email, CommunicationChannel::whatsapp};
    return CommunicationLog{.channel = channels[n % 4],
                            .category = CommunicationCategory::feeReminder,
                            .status = n % 9 ? DeliveryStatus::sent : DeliveryStatus::failed,
                            .title = QStringLiteral("Fee reminder %1").arg(n),
                            .body = QStringLiteral("The term fee is due on Friday."),
                            .createdAt = searchNow.addSecs(-30 * n),
                            .schoolId = searchSchool,
                            .recipientAddress = QStringLiteral("+9198%1").arg(n, 8, 10, QLatin1Char('0'))};
}

struct SearchCloud {
    SearchCloud() {
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
        WriteBatch batch = db->batch();
        const auto commitWhenFull = [this, &batch] {
            if (batch.size() < maxWritesPerCommit) return;
            if (!batch.commit()) std::abort();
            batch = db->batch();
        };
        for (int n = 0; n < searchNotices; ++n) {
            batch.set(db->collection(collections::notices).doc(QStringLiteral("notice-%1").arg(n)),
                      noticeToDocument(searchBenchNotice(n), searchSchool));
            commitWhenFull();
        }
        for (int n = 0; n < searchLogEntries; ++n) {
            batch.set(db->collection(collections::communicationLogs).doc(QStringLiteral("log-%1").arg(n)),
                      communicationLogToDocument(searchBenchLog(n)));
            commitWhenFull();
        }
        if (!batch.commit()) std::abort();
    }

    RegisterAccessSources access() const {
        const AppUser reader = user;
        return {[reader] { return std::optional<AppUser>(reader); }, [reader] { return reader.schoolId; }};
    }

    QTemporaryDir folder;
    ManualClock clock{searchNow};
    const AppUser user{.uid = QStringLiteral("admin-1"), .role = UserRole::schoolAdmin, .schoolId = searchSchool};
    std::shared_ptr<DocumentDatabase> db;
};

SearchCloud& searchCloud() {
    static SearchCloud instance;
    return instance;
}

// The newest 50 entries as the live read of the delivery log delivers them, on the event loop.
std::vector<CommunicationLog> newestSearchLogs(const CommunicationLogRepository& logs) {
    std::optional<FailureOr<std::vector<CommunicationLog>>> delivered;
    const Subscription subscription =
        logs.watchLogs(CommunicationSearchScreen::searchedLogEntries, searchSchool,
                       [&delivered](const FailureOr<std::vector<CommunicationLog>>& entries) { delivered = entries; });
    while (!delivered)
        QApplication::processEvents();
    if (!*delivered) std::abort();
    return std::move(**delivered);
}

// What the search screen reads and filters, with a text that matches nothing: the whole notice list a page
// at a time, its first ten matches, and the newest 50 log entries of one channel with the text.
void SearchScreenReadsAndFilters(benchmark::State& state) {
    auto& cloud = searchCloud();
    CommunicationPlatformService service(CommunicationPlatformServices{
        .database = *cloud.db,
        .notices = std::make_shared<CommunicationRepositoryImpl>(*cloud.db, cloud.access()),
        .access = cloud.access(),
        .clock = &cloud.clock});
    const CommunicationLogRepository logs(*cloud.db, cloud.clock);
    std::size_t read = 0;
    for (auto _ : state) {
        // The provider reads the same list in steps, one per turn of the event loop.
        auto visible = service.listVisibleNotices();
        if (!visible) std::abort();
        const std::vector<Notice> all = std::move(*visible);
        const std::vector<Notice> matches = matchingNotices(all, searchMiss, CommunicationSearchScreen::shownNotices);
        std::vector<CommunicationLog> entries = newestSearchLogs(logs);
        read = all.size() + entries.size();
        const std::vector<CommunicationLog> found = filterCommunicationLogs(
            std::move(entries), {.channel = CommunicationChannel::sms, .searchText = searchMiss});
        benchmark::DoNotOptimize(matches.size() + found.size());
    }
    if (read != std::size_t(noticesForEveryone() + CommunicationSearchScreen::searchedLogEntries)) std::abort();
    state.counters["documents"] = double(read);
}

// The same documents read plainly: the school's notices newest first and its newest 50 log entries, their
// data read as they come, neither made into records nor filtered.
void PlainSearchReads(benchmark::State& state) {
    auto& cloud = searchCloud();
    const Query notices = cloud.db->collection(collections::notices)
                              .whereEqualTo("schoolId", searchSchool)
                              .orderBy("date", Query::Direction::descending);
    const Query logs = cloud.db->collection(collections::communicationLogs)
                           .whereEqualTo("schoolId", searchSchool)
                           .orderBy("createdAt", Query::Direction::descending)
                           .limit(CommunicationSearchScreen::searchedLogEntries);
    qsizetype documents = 0;
    for (auto _ : state) {
        documents = 0;
        qsizetype fields = 0;
        for (const Query* query : {&notices, &logs}) {
            auto listed = query->get();
            if (!listed) std::abort();
            documents += listed->size();
            for (const DocumentSnapshot& document : *listed)
                fields += document.data().size();
        }
        benchmark::DoNotOptimize(fields);
    }
    if (documents != searchNotices + CommunicationSearchScreen::searchedLogEntries) std::abort();
    state.counters["documents"] = double(documents);
}

// The search screen over the loaded lists: each iteration types one more letter of a text that matches
// nothing (then clears it), and times that keystroke's turn of the event loop. The counter is the longest
// turn in milliseconds.
void SearchScreenKeystroke(benchmark::State& state) {
    auto& cloud = searchCloud();
    ProviderContainer container({
        documentDatabaseProvider.overrideWithValue(cloud.db),
        signedInUserProvider.overrideWithValue(std::optional<AppUser>(cloud.user)),
        effectiveSchoolIdProvider.overrideWithValue(std::optional<QString>(searchSchool)),
        tenantSessionProvider.overrideWithValue(TenantSession{}),
        clockProvider.overrideWithValue(static_cast<const Clock*>(&cloud.clock)),
    });
    CommunicationSearchScreen screen(container);
    screen.resize(1000, 700);
    screen.show();
    while (screen.isLoading())
        QApplication::processEvents();
    if (screen.logModel()->rowCount() != CommunicationSearchScreen::searchedLogEntries) std::abort();
    qint64 longest = 0;
    int typed = 0;
    for (auto _ : state) {
        typed = typed % int(searchMiss.size()) + 1;
        QElapsedTimer turn;
        turn.start();
        screen.searchField()->setText(searchMiss.left(typed));
        screen.repaint();
        QApplication::processEvents();
        longest = std::max(longest, turn.nsecsElapsed());
    }
    state.counters["notices"] = double(container.read(noticeListProvider).value().size());
    state.counters["longest turn ms"] = double(longest) / 1e6;
}

BENCHMARK(SearchScreenReadsAndFilters)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSearchReads)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchScreenKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks<QApplication>(argc, argv);
}
