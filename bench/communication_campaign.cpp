// A campaign to one class of 2,000 students, whose 2,000 parents have mobile numbers, against the embedded
// SQLite cloud: the dispatch reads the school's students, parents and users a page per turn, resolves the
// parents of the class and queues one SMS item each (a transaction per item, a batch per turn), behind the
// SMS provider's answer. The counters are the items queued and the longest turn of the event loop the
// dispatch took, measured by a timer that fires on every turn.
#include "bench/bench_main.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/session/core_collections.h"
#include "app/features/communication/data/campaign_repository.h"
#include "app/features/communication/data/channel_services.h"
#include "app/features/communication/data/communication_campaign_dto.h"
#include "app/features/communication/data/communication_collections.h"
#include "app/features/communication/data/communication_config_repository.h"
#include "app/features/communication/data/communication_log_repository.h"
#include "app/features/communication/data/communication_queue_service.h"
#include "app/features/communication/domain/channel_provider_registry.h"
#include "app/features/students/data/student_collections.h"
#include "morvik/platform/clock.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

// Each iteration builds a new cloud, wires the repositories and services to it, saves one campaign
// and dispatches it, so no iteration meets queue items left by another. Building and removing the
// cloud are kept out of the timing. The dispatch answers through a callback, and a nested event
// loop runs until then while a heartbeat timer measures the turns. The number of parents sets both
// the seeding and the result that counts as success.
constexpr int campaignBenchParents = 2000;
const QString campaignBenchSchool = QStringLiteral("school-1");

// A fresh cloud holding the class, its students and their parents.
struct CampaignCloud {
    // Declared before `db`, so the folder is deleted only after the database handle is released.
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;

    CampaignCloud() {
        auto backend = SqliteDocumentDatabase::open(folder.path());
        if (!backend) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
        WriteBatch batch = db->batch();
        // Commits what has gathered and starts a new batch. An empty batch is passed over, which
        // the last call needs when the loop has just flushed.
        const auto flush = [&] {
            if (batch.size() > 0 && !batch.commit()) std::abort();
            batch = db->batch();
        };
        for (int n = 0; n < campaignBenchParents; ++n) {
            // Padded to five digits, so 42 gives s00042, and the parent of the same index is
            // p00042.
            const QString student = QStringLiteral("s%1").arg(n, 5, 10, QLatin1Char('0'));
            batch.set(db->collection(collections::students).doc(student),
                      {{"schoolId", campaignBenchSchool}, {"classId", "class-10"}, {"sectionId", "10-a"}});
            // Each parent is linked to exactly one student, and each has a different number. That
            // is why the queued items should equal the parents.
            batch.set(db->collection(collections::parents).doc(QStringLiteral("p%1").arg(n, 5, 10, QLatin1Char('0'))),
                      {{"schoolId", campaignBenchSchool},
                       {"primaryContactName", QStringLiteral("Parent %1").arg(n)},
                       {"primaryContactNumber", QStringLiteral("+9198%1").arg(n, 8, 10, QLatin1Char('0'))},
                       {"linkedStudentIds", DocumentList{student}}});
            // Each round adds two writes, so the batch must be flushed while there is still room
            // for a pair. With a limit of 501, it is flushed at 500; waiting for 501 would let it
            // reach 502.
            if (batch.size() >= maxWritesPerCommit - 1) flush();
        }
        flush();
    }
};

void CampaignDispatchToAClass(benchmark::State& state) {
    const ManualClock clock(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    const AppUser admin{.uid = QStringLiteral("root"), .role = UserRole::superAdmin};
    // Kept over all iterations, whereas `queued` holds the count of the last successful one.
    qint64 longestTurnMs = 0;
    qint64 queued = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that it can be destroyed inside the paused section at the end of the
        // iteration.
        auto cloud = std::make_unique<CampaignCloud>();
        const auto config = std::make_shared<CommunicationConfigRepository>(*cloud->db);
        const auto log = std::make_shared<CommunicationLogRepository>(*cloud->db, clock);
        const ChannelServiceDeps channels{config, log, &clock};
        const auto queue = std::make_shared<CommunicationQueueService>(
            CommunicationQueueDeps{*cloud->db, config, log, nullptr, std::make_shared<SmsService>(channels),
                                   std::make_shared<EmailService>(channels),
                                   std::make_shared<WhatsAppService>(channels), &clock, admin, campaignBenchSchool});
        const auto delays = std::make_shared<QtDelayScheduler>();
        const CampaignRepository campaigns(CampaignRepositoryDeps{
            *cloud->db, queue, std::make_shared<ChannelProviderRegistry>(buildDefaultChannelRegistry(delays)), &clock,
            admin});
        CommunicationCampaign campaign;
        campaign.title = QStringLiteral("Board exams");
        campaign.body = QStringLiteral("Admit cards on Monday");
        campaign.channels = {CommunicationChannel::sms};
        campaign.status = CampaignStatus::sending;
        campaign.createdAt = clock.now();
        campaign.schoolId = campaignBenchSchool;
        campaign.classIds = {QStringLiteral("class-10")};
        // The dispatch below is given the campaign with the id it was saved under.
        campaign.id = campaigns.save(campaign).value();
        state.ResumeTiming();

        QEventLoop loop;
        // Empty until the callback runs, which tells a missing answer from a failed one.
        std::optional<FailureOr<CampaignDispatched>> outcome;
        QElapsedTimer sinceTurn;
        QTimer heartbeat;
        // A zero interval fires on every pass of the loop, so the time between two firings is the
        // length of a turn.
        heartbeat.setInterval(0);
        QObject::connect(&heartbeat, &QTimer::timeout,
                         [&] { longestTurnMs = std::max(longestTurnMs, sinceTurn.restart()); });
        // Started before the dispatch, so the work done inside the call itself counts towards the
        // first turn.
        sinceTurn.start();
        heartbeat.start();
        campaigns.dispatch(campaign, [&](const FailureOr<CampaignDispatched>& done) {
            outcome = done;
            loop.quit();
        });
        // The callback may already have run inside `dispatch`. Its `quit` would then have come
        // before `exec` and have no effect, and the loop would never end.
        if (!outcome) loop.exec();
        heartbeat.stop();
        // The loop can quit before the heartbeat fires again, so the last turn is added by hand.
        longestTurnMs = std::max(longestTurnMs, sinceTurn.elapsed());
        // A dispatch that reached only some of the parents would look fast, so anything but the
        // full count is an error.
        if (!outcome || !*outcome || (*outcome)->queued != campaignBenchParents)
            state.SkipWithError("the class was not queued");
        else
            queued = (*outcome)->queued;
        state.PauseTiming();
        cloud.reset();
        state.ResumeTiming();
    }
    state.counters["queued"] = static_cast<double>(queued);
    state.counters["longest_turn_ms"] = static_cast<double>(longestTurnMs);
}
// The count is fixed because the library would otherwise choose it from the timed part alone, and
// every iteration also seeds 4,000 documents untimed.
BENCHMARK(CampaignDispatchToAClass)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
