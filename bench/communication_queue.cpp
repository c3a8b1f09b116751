// The outbound queue against the embedded SQLite cloud, in one run: `processDue` sending 1,000 due SMS
// items (simulated, in runs of 20: each claimed in a transaction, its configuration read, its delivery
// log entry and outcome written), beside plain `update` calls writing the same status fields of the same
// items (to "processing", then to "sent") without claims, reads or sends. Each measure gets a fresh cloud.
#include "bench/bench_main.h"

#include "app/core/utils/console.h"
#include "app/features/communication/data/channel_services.h"
#include "app/features/communication/data/communication_config_repository.h"
#include "app/features/communication/data/communication_log_repository.h"
#include "app/features/communication/data/communication_queue_service.h"
#include "app/features/communication/data/outbound_message_dto.h"
#include "morvik/platform/clock.h"
#include "app/features/communication/data/communication_collections.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

// Sets how many items are seeded, the total that `QueueProcessDue` must reach, and the factor
// behind both reported item rates, so the three stay in step.
constexpr int queueItems = 1000;
const QString queueBenchSchool = QStringLiteral("school-1");

// A fresh cloud holding the due SMS items.
struct QueueCloud {
    // Declared before `db` because members are destroyed in reverse order: the database goes
    // first, then the directory that holds its files.
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;
    QStringList ids;

    // Seeds every item or aborts, so a partly filled queue is never measured.
    explicit QueueCloud(const Clock& clock) {
        auto backend = SqliteDocumentDatabase::open(folder.path());
        if (!backend) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
        WriteBatch batch = db->batch();
        for (int n = 0; n < queueItems; ++n) {
            QueuedMessage item;
            // Zero padding to five digits gives q00000 to q00999, so text order and number order
            // agree.
            item.id = QStringLiteral("q%1").arg(n, 5, 10, QLatin1Char('0'));
            item.message.channel = CommunicationChannel::sms;
            item.message.category = CommunicationCategory::feeReminder;
            item.message.body = QStringLiteral("Fee due %1").arg(n);
            item.message.schoolId = queueBenchSchool;
            item.message.recipientAddress = QStringLiteral("+9198%1").arg(n, 8, 10, QLatin1Char('0'));
            // Item 0 is dated 1,000 seconds before the clock (08:43:20) and item 999 one second
            // before it (08:59:59), so creation times are distinct and all in the past.
            item.createdAt = clock.now().addSecs(-queueItems + n);
            batch.set(db->collection(collections::communicationQueue).doc(item.id), queuedMessageToDocument(item));
            ids << item.id;
            // Checked after each addition, so a batch is committed as soon as it is full and never
            // exceeds the limit.
            if (batch.size() == maxWritesPerCommit) {
                if (!batch.commit()) std::abort();
                batch = db->batch();
            }
        }
        // Commits the remainder. The batch is empty here when the last item filled one exactly.
        if (batch.size() > 0 && !batch.commit()) std::abort();
    }
};

void QueueProcessDue(benchmark::State& state) {
    // Seeding and the queue read this same fixed time, so the run does not depend on the machine's
    // date.
    const ManualClock clock(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    const AppUser operatorUser{.uid = QStringLiteral("root"), .role = UserRole::superAdmin};
    for (auto _ : state) {
        state.PauseTiming();
        // Built while timing is paused and held by pointer, so that it can also be torn down
        // outside the measure.
        auto cloud = std::make_unique<QueueCloud>(clock);
        const auto config = std::make_shared<CommunicationConfigRepository>(*cloud->db);
        const auto log = std::make_shared<CommunicationLogRepository>(*cloud->db, clock);
        const ChannelServiceDeps channels{config, log, &clock};
        const CommunicationQueueService queue(
            CommunicationQueueDeps{*cloud->db, config, log, nullptr, std::make_shared<SmsService>(channels),
                                   std::make_shared<EmailService>(channels),
                                   std::make_shared<WhatsAppService>(channels), &clock, operatorUser, std::nullopt});
        state.ResumeTiming();
        int sent = 0;
        // One call handles one run, so it repeats until nothing is left: at 20 items a run, 50
        // calls send and a 51st returns 0. That last empty call is timed too.
        for (FailureOr<int> run = queue.processDue(); run && *run > 0; run = queue.processDue())
            sent += *run;
        // A failed run ends the loop just as an empty queue does; only the total tells them apart.
        if (sent != queueItems) state.SkipWithError("not every item was sent");
        state.PauseTiming();
        cloud.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * queueItems);
}

void QueuePlainStatusUpdates(benchmark::State& state) {
    const ManualClock clock(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto cloud = std::make_unique<QueueCloud>(clock);
        state.ResumeTiming();
        for (const QString& id : cloud->ids) {
            const DocumentReference item = cloud->db->collection(collections::communicationQueue).doc(id);
            // Each item takes two separate commits, 2,000 per iteration. The second is not tried
            // if the first fails, and it removes the `claimedAt` that the first wrote.
            if (!item.update({{"status", "processing"},
                              {"attempts", FieldValue::increment(qint64{1})},
                              {"claimedAt", Timestamp::fromDateTime(clock.now())}}) ||
                !item.update({{"status", "sent"},
                              {"sentAt", FieldValue::serverTimestamp()},
                              {"providerMessageId", "sms_sim_" + id},
                              {"lastError", FieldValue::deleteField()},
                              {"claimedAt", FieldValue::deleteField()}}))
                state.SkipWithError("an update failed");
        }
        state.PauseTiming();
        cloud.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * queueItems);
}

// A fixed count keeps the library from repeating until enough time is measured, as each iteration
// also pays for untimed seeding. Three iterations report 3,000 items.
BENCHMARK(QueueProcessDue)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(QueuePlainStatusUpdates)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    // The simulated sends' console lines are not what is measured.
    morvik::Console::setSink([](const QString&) {});
    // The benchmarks run inside this call, so the sink has to be replaced before it.
    return morvik::runBenchmarks(argc, argv);
}
