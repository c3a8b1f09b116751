// The unified inbox of one reader over a school of 5,000 notices with their lifecycles and 2,000 of the
// reader's notifications on the embedded document database: the whole `unifiedInbox` (with `sortInbox`),
// beside the plain reads of the same documents (the school's notices newest first, its lifecycle records
// and the reader's notifications, their data read as they come); and the turn of the event loop that
// fills the inbox list's item model with the 7,000 items and lays out and paints the list; and the inbox
// screen loading it, a step per turn of the event loop, with the longest turn it held the loop.
#include "bench/bench_main.h"

#include "app/features/communication/data/communication_platform_service.h"
#include "app/features/communication/data/communication_repository_impl.h"
#include "app/features/communication/data/notice_dto.h"
#include "app/features/communication/data/notice_lifecycle_dto.h"
#include "app/features/communication/data/notifications_repository_impl.h"
#include "app/features/communication/presentation/communication_platform_providers.h"
#include "app/features/communication/presentation/screens/unified_inbox_screen.h"
#include "app/features/communication/presentation/widgets/communication_list_view.h"
#include "app/features/communication/presentation/widgets/unified_inbox_model.h"
#include "morvik/platform/clock.h"
#include "app/features/communication/data/communication_collections.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>

#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

const QString inboxSchool = QStringLiteral("school-1");
const QString inboxReader = QStringLiteral("teacher-1");
constexpr int inboxNotices = 5000;
constexpr int inboxNotifications = 2000;
const QDateTime inboxNow(QDate(2026, 6, 1), QTime(9, 0), Qt::LocalTime);

Notice inboxBenchNotice(int n) {
    return Notice{.id = {},
                  .title = QStringLiteral("Notice %1").arg(n),
                  .content = QStringLiteral("The school will be closed on the holiday; classes resume on Monday "
                                            "with the timetable of the week before, and the buses run as usual."),
                  .date = PreciseDateTime(inboxNow.addSecs(-60 * n)),
                  .priority = n % 7 ? QStringLiteral("Normal") : QStringLiteral("High"),
                  .audience = n % 3 ? QStringLiteral("All") : QStringLiteral("Teachers"),
                  .type = n % 4 ? QStringLiteral("Notice") : QStringLiteral("Circular"),
                  .attachments = n % 5 ? QStringList() : QStringList{QStringLiteral("a.pdf")},
                  .readReceipts = n % 2 ? QStringList{inboxReader} : QStringList()};
}

// Mostly published; every tenth a draft, every fiftieth pinned.
NoticeLifecycle inboxBenchLifecycle(const QString& noticeId, int n) {
    NoticeLifecycle lifecycle{
        .noticeId = noticeId, .schoolId = inboxSchool, .status = NoticeLifecycleStatus::published};
    if (n % 10 == 0) lifecycle.status = NoticeLifecycleStatus::draft;
    lifecycle.pinned = n % 50 == 1;
    return lifecycle;
}

DocumentMap inboxBenchNotification(int n) {
    return {{"userId", inboxReader},
            {"schoolId", inboxSchool},
            {"title", QStringLiteral("Notification %1").arg(n)},
            {"message", QStringLiteral("Homework for tomorrow has been posted.")},
            {"category", n % 9 ? QStringLiteral("Info") : QStringLiteral("Alert")},
            {"notificationType", QStringLiteral("homework")},
            {"timestamp", isoDateTimeText(PreciseDateTime(inboxNow.addSecs(-90 * n)))},
            {"isRead", n % 3 == 0},
            {"isArchived", n % 40 == 0},
            {"channel", QStringLiteral("fcm")}};
}

struct InboxCloud {
    InboxCloud() {
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
        WriteBatch batch = db->batch();
        const auto commitWhenFull = [this, &batch] {
            if (batch.size() < maxWritesPerCommit) return;
            if (!batch.commit()) std::abort();
            batch = db->batch();
        };
        for (int n = 0; n < inboxNotices; ++n) {
            const QString id = QStringLiteral("notice-%1").arg(n, 5, 10, QLatin1Char('0'));
            batch.set(db->collection(collections::notices).doc(id), noticeToDocument(inboxBenchNotice(n), inboxSchool));
            commitWhenFull();
            batch.set(db->collection(collections::noticeLifecycle).doc(id),
                      documentMapFromJson(noticeLifecycleToMap(inboxBenchLifecycle(id, n))));
            commitWhenFull();
        }
        for (int n = 0; n < inboxNotifications; ++n) {
            batch.set(db->collection(QStringLiteral("notifications")).doc(QStringLiteral("notification-%1").arg(n)),
                      inboxBenchNotification(n));
            commitWhenFull();
        }
        if (!batch.commit()) std::abort();
        const AppUser reader{.uid = inboxReader, .role = UserRole::teacher, .schoolId = inboxSchool};
        const RegisterAccessSources access{[reader] { return std::optional<AppUser>(reader); },
                                           [reader] { return reader.schoolId; }};
        service = std::make_unique<CommunicationPlatformService>(
            CommunicationPlatformServices{.database = *db,
                                          .notices = std::make_shared<CommunicationRepositoryImpl>(*db, access),
                                          .notifications = std::make_shared<NotificationsRepositoryImpl>(*db, clock),
                                          .access = access,
                                          .clock = &clock});
    }

    QTemporaryDir folder;
    ManualClock clock{inboxNow};
    std::shared_ptr<DocumentDatabase> db;
    std::unique_ptr<CommunicationPlatformService> service;
};

InboxCloud& inboxCloud() {
    static InboxCloud instance;
    return instance;
}

void UnifiedInboxMerge(benchmark::State& state) {
    auto& cloud = inboxCloud();
    std::size_t items = 0;
    for (auto _ : state) {
        auto inbox = cloud.service->unifiedInbox();
        if (!inbox) std::abort();
        items = inbox->size();
        benchmark::DoNotOptimize(items);
    }
    if (items <= std::size_t(inboxNotifications)) std::abort();
    state.counters["items"] = double(items);
}

// The three queries the inbox is made of, each document's data read as it comes, neither made into
// records nor judged, merged or sorted.
void PlainInboxQueries(benchmark::State& state) {
    auto& cloud = inboxCloud();
    const Query notices = cloud.db->collection(collections::notices)
                              .whereEqualTo("schoolId", inboxSchool)
                              .orderBy("date", Query::Direction::descending);
    const Query lifecycles = cloud.db->collection(collections::noticeLifecycle).whereEqualTo("schoolId", inboxSchool);
    const Query notifications = cloud.db->collection(QStringLiteral("notifications"))
                                    .whereEqualTo("userId", inboxReader)
                                    .orderBy("timestamp", Query::Direction::descending);
    qsizetype documents = 0;
    qsizetype fields = 0;
    for (auto _ : state) {
        documents = 0;
        fields = 0;
        for (const Query* query : {&notices, &lifecycles, &notifications}) {
            auto listed = query->get();
            if (!listed) std::abort();
            documents += listed->size();
            for (const DocumentSnapshot& document : *listed)
                fields += document.data().size();
        }
        benchmark::DoNotOptimize(fields);
    }
    if (documents != 2 * inboxNotices + inboxNotifications) std::abort();
    state.counters["documents"] = double(documents);
}

// One turn of the event loop as the inbox screen has it after a load: the model takes the items, and the
// list lays out and paints its visible rows. The counter is the longest turn in milliseconds.
void FillInboxListModel(benchmark::State& state) {
    auto inbox = inboxCloud().service->unifiedInbox();
    if (!inbox) std::abort();
    QListView* list = communicationListView(96);
    UnifiedInboxModel model;
    list->setModel(&model);
    list->resize(1000, 700);
    list->show();
    QApplication::processEvents();
    qint64 longest = 0;
    for (auto _ : state) {
        std::vector<UnifiedInboxItem> items = *inbox;
        QElapsedTimer turn;
        turn.start();
        model.setItems(std::move(items));
        list->repaint();
        QApplication::processEvents();
        longest = std::max(longest, turn.elapsed());
        state.PauseTiming();
        model.setItems({});
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(inbox->size());
    state.counters["longest turn ms"] = double(longest);
    delete list;
}

// The inbox screen's load from its reload to the items shown, its turns of the event loop run one by one:
// the counters are the longest turn (a step of the read, the last one with the list's fill) in
// milliseconds and the turns the load took.
void UnifiedInboxScreenLoad(benchmark::State& state) {
    auto& cloud = inboxCloud();
    const std::shared_ptr<CommunicationPlatformService> service(std::shared_ptr<void>(), cloud.service.get());
    ProviderContainer container({communicationPlatformServiceProvider.overrideWithValue(service)});
    UnifiedInboxScreen screen(container);
    screen.resize(1000, 700);
    screen.show();
    QApplication::processEvents();
    qint64 longest = 0;
    int turns = 0;
    for (auto _ : state) {
        screen.reload();
        for (turns = 0; screen.isLoading(); ++turns) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed());
        }
    }
    if (screen.model()->rowCount() <= inboxNotifications) std::abort();
    state.counters["longest turn ms"] = double(longest) / 1e6;
    state.counters["turns"] = double(turns);
}

BENCHMARK(UnifiedInboxMerge)->Unit(benchmark::kMillisecond);
BENCHMARK(UnifiedInboxScreenLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainInboxQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(FillInboxListModel)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks<QApplication>(argc, argv);
}
