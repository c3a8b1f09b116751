// The notices a school's reader may see, over a school of 5,000 notices and their lifecycles on the embedded
// document database: the whole `listVisibleNotices`, and beside it its two plain queries (the school's notices
// newest first, and the school's lifecycle records), their documents read as they come and, apart, only fetched;
// and the list read in bounded steps, with its longest step.
#include "bench/bench_main.h"

#include "app/features/communication/data/communication_platform_service.h"
#include "app/features/communication/data/communication_repository_impl.h"
#include "app/features/communication/data/notice_dto.h"
#include "app/features/communication/data/notice_lifecycle_dto.h"
#include "morvik/platform/clock.h"
#include "app/features/communication/data/communication_collections.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

const QString noticeSchool = QStringLiteral("school-1");
constexpr int schoolNotices = 5000;
const QDateTime noticeNow(QDate(2026, 6, 1), QTime(9, 0), Qt::LocalTime);

Notice benchNotice(int n) {
    return Notice{.id = {},
                  .title = QStringLiteral("Notice %1").arg(n),
                  .content = QStringLiteral("The school will be closed on the holiday."),
                  .date = PreciseDateTime(noticeNow.addSecs(-60 * n)),
                  .priority = n % 7 ? QStringLiteral("Normal") : QStringLiteral("High"),
                  .audience = n % 3 ? QStringLiteral("All") : QStringLiteral("Parents"),
                  .type = n % 4 ? QStringLiteral("Notice") : QStringLiteral("Circular")};
}

// Mostly published; every tenth a draft, every twentieth scheduled for tomorrow.
NoticeLifecycle benchLifecycle(const QString& noticeId, int n) {
    NoticeLifecycle lifecycle{
        .noticeId = noticeId, .schoolId = noticeSchool, .status = NoticeLifecycleStatus::published};
    if (n % 10 == 0) lifecycle.status = NoticeLifecycleStatus::draft;
    if (n % 20 == 5) {
        lifecycle.status = NoticeLifecycleStatus::scheduled;
        lifecycle.scheduledAt = noticeNow.addDays(1);
    }
    return lifecycle;
}

struct NoticeBoard {
    NoticeBoard() {
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
        WriteBatch batch = db->batch();
        for (int n = 0; n < schoolNotices; ++n) {
            const QString id = QStringLiteral("notice-%1").arg(n, 5, 10, QLatin1Char('0'));
            batch.set(db->collection(collections::notices).doc(id), noticeToDocument(benchNotice(n), noticeSchool));
            batch.set(db->collection(collections::noticeLifecycle).doc(id),
                      documentMapFromJson(noticeLifecycleToMap(benchLifecycle(id, n))));
            if (batch.size() >= maxWritesPerCommit) {
                if (!batch.commit()) std::abort();
                batch = db->batch();
            }
        }
        if (!batch.commit()) std::abort();
        const AppUser reader{.uid = QStringLiteral("parent-1"), .role = UserRole::parent, .schoolId = noticeSchool};
        const RegisterAccessSources access{[reader] { return std::optional<AppUser>(reader); },
                                           [reader] { return reader.schoolId; }};
        service = std::make_unique<CommunicationPlatformService>(
            CommunicationPlatformServices{.database = *db,
                                          .notices = std::make_shared<CommunicationRepositoryImpl>(*db, access),
                                          .access = access,
                                          .clock = &clock});
    }

    QTemporaryDir folder;
    ManualClock clock{noticeNow};
    std::shared_ptr<DocumentDatabase> db;
    std::unique_ptr<CommunicationPlatformService> service;
};

NoticeBoard& noticeBoard() {
    static NoticeBoard instance;
    return instance;
}

void VisibleNoticesList(benchmark::State& state) {
    auto& board = noticeBoard();
    std::size_t visible = 0;
    for (auto _ : state) {
        auto notices = board.service->listVisibleNotices();
        if (!notices) std::abort();
        visible = notices->size();
        benchmark::DoNotOptimize(visible);
    }
    if (visible == 0 || visible >= std::size_t(schoolNotices)) std::abort();
    state.counters["visible"] = double(visible);
}

// The same list read in steps, as the circular screen reads it a step per turn of the event loop: the
// counters are the longest step in milliseconds and the steps taken.
void VisibleNoticesInSteps(benchmark::State& state) {
    auto& board = noticeBoard();
    qint64 longest = 0;
    int steps = 0;
    for (auto _ : state) {
        const auto read = board.service->visibleNoticesRead();
        steps = 0;
        for (bool over = false; !over; ++steps) {
            QElapsedTimer step;
            step.start();
            over = read->step();
            longest = std::max(longest, step.nsecsElapsed());
        }
        if (!read->visibleNotices()) std::abort();
    }
    state.counters["longest step ms"] = double(longest) / 1e6;
    state.counters["steps"] = double(steps);
}

// The two queries the list is made of, each document's data read as it comes (a snapshot decodes a document
// when its data is first asked for), neither made into records nor judged.
void PlainNoticeAndLifecycleQueries(benchmark::State& state) {
    auto& board = noticeBoard();
    const Query notices = board.db->collection(collections::notices)
                              .whereEqualTo("schoolId", noticeSchool)
                              .orderBy("date", Query::Direction::descending);
    const Query lifecycles = board.db->collection(collections::noticeLifecycle).whereEqualTo("schoolId", noticeSchool);
    qsizetype documents = 0;
    qsizetype fields = 0;
    for (auto _ : state) {
        auto listed = notices.get();
        auto records = lifecycles.get();
        if (!listed || !records) std::abort();
        documents = listed->size() + records->size();
        fields = 0;
        if (state.range(0) == 1) {
            for (const DocumentSnapshot& document : *listed)
                fields += document.data().size();
            for (const DocumentSnapshot& document : *records)
                fields += document.data().size();
        }
        benchmark::DoNotOptimize(fields);
    }
    if (documents != 2 * schoolNotices) std::abort();
    state.counters["documents"] = double(documents);
    state.counters["fields read"] = double(fields);
}

BENCHMARK(VisibleNoticesList)->Unit(benchmark::kMillisecond);
BENCHMARK(VisibleNoticesInSteps)->Unit(benchmark::kMillisecond);
// Argument 1: the documents' data read; 0: the documents fetched only.
BENCHMARK(PlainNoticeAndLifecycleQueries)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
