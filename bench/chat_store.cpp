// The offline chat read: a room's newest 500 messages out of a message table of 50,000 chat rows, through the
// offline-first chat store (its one-value stream, with the membership check and the records read), and beside
// it the plain local query with the same filters and limit, in one run.
#include "bench/bench_main.h"
#include "bench/offline_bench_stack.h"

#include "app/core/offline/store/file_local_database.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/session/app_user.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/chat/data/chat_record_json.h"
#include "app/features/chat/data/chat_repository_impl.h"
#include "app/features/chat/data/hybrid_chat_repository.h"
#include "document_database/memory_document_database.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

// The table holds one row more than this, since the room's own record is stored beside its
// messages.
constexpr int chatRows = 50000;
const QString benchRoom = QStringLiteral("room-1");
const QString benchUser = QStringLiteral("teacher-a");

// Everything both benchmarks read: the message table on disk, the services around it and the
// repository under measurement. The access source captures `this`, so an instance has to stay
// where it was built, as the static in `chatTable` does.
struct ChatTable {
    ChatTable() : db(std::make_unique<FileLocalDatabase>(folder.path())) {
        db.initialize();
        std::vector<Json> rows;
        rows.reserve(chatRows + 1);
        const ChatRoom room{.id = benchRoom, .participantIds = {benchUser, "parent-b"}, .type = "direct"};
        // The room row shares the table with the messages but has the kind "room", so the plain
        // query's filter on "message" passes it by. Its participants include `benchUser`, who is
        // the signed-in user below.
        rows.push_back({{"id", "room_room-1"},
                        {"schoolId", "_chat"},
                        {"kind", "room"},
                        {"name", "room-1"},
                        {"payload", chatRoomToJson(room)}});
        const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
        // Messages are one minute apart in rising order, so m0 is the oldest and m49999, sent
        // 49,999 minutes after the start, the newest. The newest 500 are therefore m49500 to
        // m49999.
        for (int n = 0; n < chatRows; ++n) {
            const ChatMessage message{.id = QStringLiteral("m%1").arg(n),
                                      .roomId = benchRoom,
                                      .senderId = n % 2 ? benchUser : QStringLiteral("parent-b"),
                                      .text = QStringLiteral("Message number %1 about the homework").arg(n),
                                      .timestamp = start.addSecs(60 * n)};
            rows.push_back({{"id", toStd("msg_" + message.id)},
                            {"schoolId", "_chat"},
                            {"kind", "message"},
                            {"roomId", toStd(benchRoom)},
                            {"name", toStd(message.text)},
                            {"dirty", false},
                            {"syncStatus", "synced"},
                            {"payload", chatMessageToJson(message)},
                            {"updatedAt", toStd(isoDateTimeText(message.timestamp))}});
        }
        // A table that was not stored would give meaningless times, so the program stops here.
        if (!db.putAll(LocalEntityType::message, rows)) std::abort();
        stack.start();
        user.uid = benchUser;
        user.role = UserRole::teacher;
        // The first source copies `user` when it is called, so the uid and role set above are what
        // the repository's checks see.
        const RegisterAccessSources access{[this] { return std::optional<AppUser>(user); },
                                           [] { return std::optional<QString>(); }};
        repository = std::make_unique<HybridChatRepository>(
            std::make_shared<ChatRepositoryImpl>(*cloud, access),
            HybridChatRepository::Services{stack.stack.localDb(), stack.stack.connectivity(), stack.stack.syncQueue(),
                                           stack.stack.syncManager(), Clock::system()},
            access);
    }

    // Members are built in this order and destroyed in reverse: the database needs the folder's
    // path, the stack needs the database and cloud, and the repository takes its services from the
    // stack.
    QTemporaryDir folder;
    LocalDatabase db;
    std::shared_ptr<DocumentDatabase> cloud =
        std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>());
    OfflineBenchStack stack{db, cloud, QDir(folder.path()).filePath("preferences.json")};
    AppUser user;
    std::unique_ptr<HybridChatRepository> repository;
};

// Built on the first call, which both benchmarks make before their timed loop, so filling 50,000
// rows is not counted and the second benchmark reuses the table.
ChatTable& chatTable() {
    static ChatTable table;
    return table;
}

void OfflineRoomRead(benchmark::State& state) {
    ChatTable& table = chatTable();
    for (auto _ : state) {
        std::size_t read = 0;
        // The callback writes to `read` by reference; the subscription is declared after it and so
        // is destroyed first, at the end of the iteration.
        const Subscription subscription =
            table.repository->watchMessages(benchRoom, [&](const FailureOr<std::vector<ChatMessage>>& messages) {
                if (!messages) std::abort();
                read = messages->size();
            });
        // Runs the event loop until messages have arrived. An empty list leaves `read` at 0 and
        // the wait goes on; a delivery made during `watchMessages` itself would end it at once.
        while (read == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (read != 500) std::abort();
    }
}

void PlainLocalQuery(benchmark::State& state) {
    ChatTable& table = chatTable();
    LocalQuery query;
    query.schoolId = QStringLiteral("_chat");
    query.limit = 500;
    // Together with the school "_chat" this selects the 50,000 messages of the room, which the
    // limit cuts to 500, the same number of rows as the repository's read.
    query.filters = Json{{"kind", "message"}, {"roomId", toStd(benchRoom)}};
    for (auto _ : state) {
        const std::vector<Json> rows = table.db.query(LocalEntityType::message, query);
        if (rows.size() != 500) std::abort();
        // Keeps the compiler from dropping a result that nothing else uses.
        benchmark::DoNotOptimize(rows);
    }
}

BENCHMARK(OfflineRoomRead)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLocalQuery)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
