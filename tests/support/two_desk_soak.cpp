#include "support/two_desk_soak.h"

#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/connectivity/hybrid_lifecycle_observer.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/store/file_local_database.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/background_sync_scheduler.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/plugins/preferences_store.h"
#include "app/features/students/data/hybrid_student_repository.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/data/student_repository_impl.h"
#include "morvik/platform/clock.h"
#include "app/features/students/data/student_collections.h"
#include "morvik/platform/document_database.h"

#include "app/core/offline/sync/sync_test_doubles.h"
#include "support/forwarding_backend.h"
#include "support/sync_collections.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFuture>
#include <QtCore/QTemporaryDir>

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <set>

namespace morvik::testing {

namespace {

const QString soakSchool = QStringLiteral("soak-school");
const QString soakDeletedElsewhere = QStringLiteral("The record was deleted on another desk");
constexpr int soakDesks = 2;
constexpr int soakProblemsKept = 20;
// With overlapping syncs: the turns of the event loop after an operation at most, and the turns a
// crash restart waits at most for its moment.
constexpr int soakTurnsAfterOperation = 4;
constexpr int soakTurnsBeforeCrash = 20'000;

// The server's clock: the run's manual time, a microsecond later for each commit, and safe to read
// from the probe's worker thread.
struct SoakServerClock {
    std::mutex mutex;
    qint64 nowMicros = 0;
    qint64 lastMicros = 0;

    void follow(const QDateTime& now) {
        std::lock_guard lock(mutex);
        nowMicros = now.toMSecsSinceEpoch() * 1000;
    }
    Timestamp next() {
        std::lock_guard lock(mutex);
        lastMicros = std::max(lastMicros + 1, nowMicros);
        return Timestamp::fromMicrosSinceEpoch(lastMicros);
    }
};

// The shared cloud as both desks reach it: it drops the next calls when told, and while it is away
// every call fails "unavailable" as a stopped server's do.
class SoakFaultyCloud final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;

    void dropNext(int calls) { dropped_ += calls; }
    void setAway(bool away) { away_ = away; }
    bool isAway() const { return away_; }
    void clearFaults() {
        dropped_ = 0;
        away_ = false;
    }

    PlatformResult<std::optional<StoredDocument>> getDocument(const CallerIdentity& caller,
                                                              const DocumentKey& key) override {
        if (auto fault = takeFault()) return *fault;
        return inner_->getDocument(caller, key);
    }
    PlatformResult<std::vector<StoredDocument>> runQuery(const CallerIdentity& caller,
                                                         const QuerySpec& query) override {
        if (auto fault = takeFault()) return *fault;
        return inner_->runQuery(caller, query);
    }
    PlatformResult<qint64> runCount(const CallerIdentity& caller, const QuerySpec& query) override {
        if (auto fault = takeFault()) return *fault;
        return inner_->runCount(caller, query);
    }
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        if (auto fault = takeFault()) return *fault;
        return inner_->commit(caller, writes, reads);
    }
    // Asked by the probe on a worker thread: only the outage counts there.
    PlatformResult<Timestamp> serverTime() override {
        if (away_) return unreachable();
        return inner_->serverTime();
    }

private:
    static PlatformError unreachable() {
        return PlatformError(errorCodes::unavailable, QStringLiteral("The document server cannot be reached"));
    }
    std::optional<PlatformError> takeFault() {
        if (away_) return unreachable();
        if (dropped_ > 0) {
            --dropped_;
            return PlatformError(errorCodes::unavailable, QStringLiteral("The call was dropped"));
        }
        return std::nullopt;
    }

    std::atomic<int> dropped_ = 0;
    std::atomic<bool> away_ = false;
};

// Runs the event loop until `done` holds, waiting for events from other threads (the probe's answer);
// the bound only ends a run that went wrong.
bool soakRunUntil(const std::function<bool()>& done) {
    QElapsedTimer bound;
    bound.start();
    while (!done()) {
        if (bound.elapsed() > 120'000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void soakDrainEvents() {
    for (int turn = 0; turn < 8; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// One turn of the event loop for the work posted to it (the steps of the syncs, the background refreshes),
// without the timers: the test clock decides when those are due.
void soakTurn() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
}

// The store writes its tables on workers meanwhile: a rewrite's temporary file listed here may be renamed
// over its table before it is copied, as a crash at that moment would leave it or not.
bool soakCopyFolder(const QString& from, const QString& to) {
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) return false;
        if (!QFile::copy(source, target) && QFile::exists(source)) return false;
    }
    return true;
}

// One desk: its data folder (the local store's files and the preferences), its offline stack over
// its own client of the cloud, and the offline-first student register a school administrator uses.
struct SoakDesk {
    SoakDesk(const QString& dataFolder, std::shared_ptr<DocumentDatabaseBackend> backend, const Clock& clock,
             bool overlappingSyncs)
        : folder(dataFolder), cloud(std::make_shared<DocumentDatabase>(std::move(backend))),
          db(std::make_unique<FileLocalDatabase>(dataFolder + QStringLiteral("/devu_dediv/v1"), clock)),
          preferences(dataFolder + QStringLiteral("/preferences.json")),
          stack(HybridOfflineStackOptions{
              .localDb = [this]() -> LocalDatabase& { return db; },
              .connectivitySource = [this] { return std::make_unique<SwitchableConnectivitySource>(network); },
              .clock = &clock,
              .cloud = [this] { return cloud; },
              .preferences = [this]() -> FailureOr<PreferencesStore*> { return &preferences; },
              .lifecycleObserver = &observer,
              .lifecycleSource = nullptr,
              .attachCacheManager = {},
              .startMaintenance = {},
              .startEnterprisePlatform = {},
              .stepStarted = {},
              .conflictStrategies = programConflictStrategies(),
              .syncCollections = programSyncCollections()}) {
        db.initialize();
        // A sync's marks reach the files at its end only, whatever the wall clock says: a crash part-way
        // through a sync finds the files as they stood before it. With overlapping syncs the store keeps
        // its own interval, and the soak writes the files when the test clock says they are due.
        if (!overlappingSyncs) db.setHeldRewriteInterval(std::chrono::hours(24));
    }

    // Builds the stack and the register; false when it did not get ready.
    bool start() {
        const QFuture<void> building = stack.ensureInitialized();
        if (!soakRunUntil([&] { return building.isFinished(); }) || !stack.isReady()) return false;
        const RegisterAccessSources access{[] {
                                               return std::optional<AppUser>(AppUser{.uid = QStringLiteral("admin"),
                                                                                     .role = UserRole::schoolAdmin,
                                                                                     .schoolId = soakSchool});
                                           },
                                           [] { return std::optional<QString>(soakSchool); }};
        students = std::make_unique<HybridStudentRepository>(std::make_shared<StudentRepositoryImpl>(*cloud, access),
                                                             OfflineRegisterStore::servicesOf(stack), access);
        return settle();
    }

    SyncManager& sync() { return stack.syncManager(); }
    HybridConnectivityService& connectivity() { return stack.connectivity(); }

    // Whatever the desk is doing in the background, to its end: its sync, and the rewrites of its store's
    // files on the store's workers.
    bool settle() {
        soakDrainEvents();
        return soakRunUntil([&] { return !sync().currentStatus().isRunning && !db.hasPendingRewrites(); });
    }
    bool syncNow(bool force) {
        if (!settle()) return false;
        const QFuture<void> run = sync().syncAll(soakSchool, force);
        return soakRunUntil([&] { return run.isFinished(); }) && settle();
    }
    bool probe() {
        const QFuture<void> probed = connectivity().probeCloud();
        return soakRunUntil([&] { return probed.isFinished(); }) && settle();
    }
    bool idle() const { return !stack.syncManager().currentStatus().isRunning && !db.hasPendingRewrites(); }

    // What the store's rewrite timer would have done by `now`, done at once so that the files stand the
    // same in every run: outside a sync the changes are written in the next turn; inside one (its holds)
    // once the held-rewrite interval has passed since the first change held back.
    bool writeDueFiles(const QDateTime& now) {
        if (!db.hasPendingRewrites()) {
            heldSince.reset();
            return true;
        }
        if (db.backend().rewritesHeld()) {
            if (!heldSince) heldSince = now;
            if (heldSince->msecsTo(now) < db.backend().heldRewriteWait().count()) return true;
        }
        heldSince.reset();
        return db.flush().hasValue();
    }
    // The background sync's tick, once the test clock has reached its interval since the last one; the
    // run it starts goes on by itself.
    void tickWhenDue(const QDateTime& now) {
        BackgroundSyncScheduler& scheduler = stack.backgroundScheduler();
        if (!lastTick) lastTick = now;
        if (lastTick->msecsTo(now) < scheduler.interval().count()) return;
        lastTick = now;
        scheduler.tick();
    }

    // The record as this desk shows it, if it shows it.
    std::optional<Json> shown(const QString& id) const {
        const auto row = db.getById(LocalEntityType::student, id);
        if (!row || (row->contains("deletedAt") && !(*row)["deletedAt"].is_null())) return std::nullopt;
        return EntityJsonCodec::domainMap(*row);
    }

    QString folder;
    std::shared_ptr<DocumentDatabase> cloud;
    LocalDatabase db;
    JsonFilePreferencesStore preferences;
    std::shared_ptr<SwitchableConnectivitySource::Switch> network =
        std::make_shared<SwitchableConnectivitySource::Switch>();
    HybridOfflineBootstrap stack;
    // Declared after the stack that it reaches, so it goes first.
    HybridLifecycleObserver observer;
    std::unique_ptr<HybridStudentRepository> students;
    // With overlapping syncs: since when a change waits under a hold, and the background sync's last tick.
    std::optional<QDateTime> heldSince;
    std::optional<QDateTime> lastTick;
};

// What the desks acknowledged of one record.
struct SoakRecord {
    int creator = 0;
    // Changed by both desks; deleted only when deletions reach the other desk.
    bool shared = false;
    // Desk 0 changes the first name, desk 1 the last name: both desks change the same records.
    std::array<QString, soakDesks> fields;
    bool deleted = false;
    int deletedBy = -1;
};

const std::array<const char*, soakDesks> soakFieldOf = {"firstName", "lastName"};

class SoakRun {
public:
    SoakRun(const SoakOptions& options, const SoakCloudOpener& openCloud)
        : options_(options), random_(options.seed),
          cloud_(std::make_shared<SoakFaultyCloud>(openCloud([clock = serverClock_] { return clock->next(); }))) {
        serverClock_->follow(clock_.now());
    }

    SoakFigures run() {
        if (!folders_.isValid()) {
            stop(QStringLiteral("no data folder"));
            return figures_;
        }
        for (int desk = 0; desk < soakDesks; ++desk)
            if (!openDesk(desk, newFolder())) return figures_;
        for (int step = 0; step < options_.operations; ++step) {
            // With overlapping syncs most operations follow each other within seconds, as a desk's user's do.
            if (!options_.overlappingSyncs || chance(20))
                advanceClock(std::chrono::seconds(pick(1, 90)));
            else
                advanceClock(std::chrono::milliseconds(pick(50, 3000)));
            if (!operate(step)) return figures_;
            if (options_.overlappingSyncs && !turns(pick(0, soakTurnsAfterOperation))) {
                stop(QStringLiteral("the files could not be written"));
                return figures_;
            }
        }
        if (!settleAll()) return figures_;
        compare();
        return figures_;
    }

private:
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // Moves the test clock on; with overlapping syncs the desks' timers that fall due by then run.
    void advanceClock(std::chrono::milliseconds elapsed) {
        clock_.advanceMs(elapsed.count());
        serverClock_->follow(clock_.now());
        if (!options_.overlappingSyncs) return;
        for (auto& desk : desks_)
            if (desk) desk->tickWhenDue(clock_.now());
    }

    // Turns of the event loop in which both desks' syncs go on, each followed by the file writes due.
    bool turns(int count) {
        for (int turn = 0; turn <= count; ++turn) {
            if (turn > 0) soakTurn();
            for (auto& desk : desks_)
                if (!desk->writeDueFiles(clock_.now())) return false;
        }
        return true;
    }

    // Both desks with nothing under way: a wait for one desk alone would let the other's sync go on for
    // as long as the wait lasts, and so differently in every run.
    bool settleDesks() {
        for (int round = 0; round < 100; ++round) {
            for (auto& desk : desks_)
                if (!desk->settle()) return false;
            if (std::all_of(desks_.begin(), desks_.end(), [](const auto& desk) { return desk->idle(); })) return true;
        }
        return false;
    }

    // A change a desk acknowledged, counted apart when a sync of either desk was under way meanwhile.
    void acknowledge() {
        ++figures_.acknowledged;
        if (std::any_of(desks_.begin(), desks_.end(),
                        [](const auto& desk) { return desk->sync().currentStatus().isRunning; }))
            ++figures_.acknowledgedDuringSyncs;
    }

    // After an operation without overlapping syncs, the desk's sync and file writes to their end.
    void settleAfter(int desk) {
        if (!options_.overlappingSyncs) desks_[desk]->settle();
    }

    // Ends the run: one that cannot finish proves nothing, so it counts as a lost update.
    bool stop(const QString& why) {
        figures_.problems << QStringLiteral("the run stopped: ") + why;
        ++figures_.lostUpdates;
        return false;
    }
    void problem(int& count, const QString& what) {
        ++count;
        if (figures_.problems.size() < soakProblemsKept) figures_.problems << what;
    }

    QString newFolder() { return folders_.filePath(QStringLiteral("desk-%1").arg(++foldersMade_)); }

    bool openDesk(int desk, const QString& folder) {
        desks_[desk] = std::make_unique<SoakDesk>(folder, cloud_, clock_, options_.overlappingSyncs);
        if (desks_[desk]->start()) return true;
        return stop(QStringLiteral("desk %1 did not start").arg(desk));
    }

    bool operate(int step) {
        endSpells();
        const int desk = pick(0, soakDesks - 1);
        const int roll = pick(1, 100);
        if (roll <= 18) return create(desk, step);
        if (roll <= 52) return update(desk, step);
        if (roll <= 60) return remove(desk);
        if (roll <= 76) {
            if (!options_.overlappingSyncs)
                return desks_[desk]->syncNow(chance(30)) || stop(QStringLiteral("a sync did not end"));
            (void)desks_[desk]->sync().syncAll(soakSchool, chance(30)); // goes on while the desks work
            return true;
        }
        if (roll <= 81) {
            cloud_->dropNext(pick(1, 3));
            return true;
        }
        if (roll <= 84) {
            if (!cloud_->isAway()) outageLeft_ = pick(3, 15);
            cloud_->setAway(true);
            return true;
        }
        if (roll <= 89) {
            offlineLeft_[desk] = pick(2, 12);
            desks_[desk]->network->set(false);
            return true;
        }
        // The probe's answer and the store's load come from workers: with overlapping syncs both desks
        // settle first, so that the other desk's sync does not go on for as long as they take.
        if (options_.overlappingSyncs && !settleDesks()) return stop(QStringLiteral("the desks did not settle"));
        if (roll <= 94) return desks_[desk]->probe() || stop(QStringLiteral("a probe did not answer"));
        if (roll <= 97) return restart(desk);
        return options_.overlappingSyncs ? crashRestartInTurns(desk) : crashRestart(desk);
    }

    // Outages and offline spells end after their number of operations. A desk back online starts a sync;
    // without overlapping syncs it ends here, or the next operation's wait would let it go on for as long
    // as that wait lasts, and so differently in every run.
    void endSpells() {
        if (outageLeft_ > 0 && --outageLeft_ == 0) cloud_->setAway(false);
        for (int desk = 0; desk < soakDesks; ++desk) {
            if (offlineLeft_[desk] == 0 || --offlineLeft_[desk] > 0) continue;
            desks_[desk]->network->set(true);
            settleAfter(desk);
        }
    }

    bool create(int desk, int step) {
        const QString id = QStringLiteral("d%1-%2").arg(desk).arg(step, 4, 10, QLatin1Char('0'));
        Student student;
        student.id = id;
        student.schoolId = soakSchool;
        student.admissionNumber = QStringLiteral("ADM-") + id;
        student.firstName = QStringLiteral("First-") + id;
        student.lastName = QStringLiteral("Last-") + id;
        student.gender = QStringLiteral("female");
        student.dateOfBirth = PreciseDateTime(QDateTime(QDate(2015, 4, 1), QTime(0, 0), Qt::UTC));
        student.admissionDate = PreciseDateTime(QDateTime(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC));
        student.classId = QStringLiteral("class-1");
        student.sectionId = QStringLiteral("section-a");
        const bool shared = options_.deletionsReachOtherDesk || chance(60);
        const auto created = desks_[desk]->students->createStudent(student);
        settleAfter(desk);
        if (!created) return true; // refused: nothing was acknowledged
        acknowledge();
        records_[created->id] = SoakRecord{desk, shared, {student.firstName, student.lastName}};
        return true;
    }

    // The records the desk shows that it may change (or delete, when `forDeletion`).
    QStringList candidates(int desk, bool forDeletion) const {
        QStringList ids;
        for (const auto& [id, record] : records_) {
            const bool mine = record.creator == desk;
            if (!options_.deletionsReachOtherDesk && (forDeletion ? record.shared || !mine : !record.shared && !mine))
                continue;
            if (desks_[desk]->shown(id)) ids << id;
        }
        return ids;
    }

    // One of the candidates; with overlapping syncs half the time one with a change on its way (in a
    // desk's queue), so that the changes and deletions meet the uploads under way.
    std::optional<QString> choose(int desk, bool forDeletion) {
        const QStringList ids = candidates(desk, forDeletion);
        if (ids.isEmpty()) return std::nullopt;
        if (options_.overlappingSyncs && chance(50)) {
            std::set<QString> queued;
            for (int at = 0; at < soakDesks; ++at)
                for (const auto& item : items(at))
                    if (isLive(item)) queued.insert(item.entityId);
            QStringList onItsWay;
            for (const QString& id : ids)
                if (queued.count(id)) onItsWay << id;
            if (!onItsWay.isEmpty()) return onItsWay[pick(0, static_cast<int>(onItsWay.size()) - 1)];
        }
        return ids[pick(0, static_cast<int>(ids.size()) - 1)];
    }

    bool update(int desk, int step) {
        const auto chosen = choose(desk, false);
        if (!chosen) return true;
        const QString id = *chosen;
        auto student = desks_[desk]->students->getStudentById(id);
        if (!student) return true; // a dropped read: nothing to change
        const QString value = QStringLiteral("%1-by-%2-at-%3").arg(soakFieldOf[desk]).arg(desk).arg(step);
        (desk == 0 ? student->firstName : student->lastName) = value;
        const auto updated = desks_[desk]->students->updateStudent(*student);
        settleAfter(desk);
        if (!updated) return true;
        acknowledge();
        SoakRecord& record = records_[id];
        if (!record.deleted) record.fields[desk] = value; // an edit of a record deleted elsewhere is refused
        return true;
    }

    bool remove(int desk) {
        const auto chosen = choose(desk, true);
        if (!chosen) return true;
        const QString id = *chosen;
        const auto removed = desks_[desk]->students->deleteStudent(id);
        settleAfter(desk);
        if (!removed) return true;
        acknowledge();
        SoakRecord& record = records_[id];
        if (!record.deleted) {
            record.deleted = true;
            record.deletedBy = desk;
        }
        return true;
    }

    // An orderly restart: the desk's files written, the desk closed and opened again from its folder.
    bool restart(int desk) {
        const QString folder = desks_[desk]->folder;
        const bool online = desks_[desk]->network->online;
        if (!desks_[desk]->settle() || !desks_[desk]->db.flush()) return stop(QStringLiteral("a restart"));
        desks_[desk].reset();
        if (!openDesk(desk, folder)) return false;
        desks_[desk]->network->set(online);
        return true;
    }

    // A crash part-way through a sync: the desk comes back from its data folder as it stood on disk at
    // a moment of the run, with no orderly shutdown.
    bool crashRestart(int desk) {
        SoakDesk& crashing = *desks_[desk];
        const QString snapshot = newFolder();
        const int crashAt = pick(1, 6);
        int updates = 0;
        bool taken = false;
        Subscription watching = crashing.sync().statusStream().listen([&](const HybridSyncStatus&) {
            if (taken || ++updates < crashAt) return;
            taken = soakCopyFolder(crashing.folder, snapshot);
        });
        const bool synced = crashing.syncNow(false);
        watching.cancel();
        if (!taken) taken = soakCopyFolder(crashing.folder, snapshot);
        if (!synced || !taken) return stop(QStringLiteral("a crash restart"));
        return reopenFrom(desk, snapshot);
    }

    // A crash part-way through a sync while the other desk's sync goes on too: the crashing desk's files
    // are copied at a moment of its sync, taken turn by turn on the test clock, so that held changes may
    // or may not have been written by then; then both desks settle and the desk comes back from the copy.
    bool crashRestartInTurns(int desk) {
        SoakDesk& crashing = *desks_[desk];
        const QString snapshot = newFolder();
        const int crashAt = pick(1, 6);
        int updates = 0;
        Subscription watching = crashing.sync().statusStream().listen([&](const HybridSyncStatus&) { ++updates; });
        (void)crashing.sync().syncAll(soakSchool, false);
        for (int turn = 0;
             turn < soakTurnsBeforeCrash && updates < crashAt && crashing.sync().currentStatus().isRunning; ++turn) {
            advanceClock(std::chrono::milliseconds(pick(0, 400)));
            if (!turns(1)) return stop(QStringLiteral("the files could not be written"));
        }
        watching.cancel();
        if (!soakCopyFolder(crashing.folder, snapshot) || !settleDesks())
            return stop(QStringLiteral("a crash restart"));
        return reopenFrom(desk, snapshot);
    }

    bool reopenFrom(int desk, const QString& folder) {
        const bool online = desks_[desk]->network->online;
        desks_[desk].reset();
        if (!openDesk(desk, folder)) return false;
        desks_[desk]->network->set(online);
        return true;
    }

    // The cloud back and both desks online, then syncs until both queues are empty, and one more each
    // so that each desk has read the other's last changes.
    bool settleAll() {
        if (options_.overlappingSyncs && !settleDesks()) return stop(QStringLiteral("the desks did not settle"));
        cloud_->clearFaults();
        outageLeft_ = 0;
        for (int desk = 0; desk < soakDesks; ++desk) {
            offlineLeft_[desk] = 0;
            desks_[desk]->network->set(true);
            if (!desks_[desk]->probe()) return stop(QStringLiteral("a probe while settling"));
        }
        for (int round = 0; round < 30; ++round) {
            advanceClock(SyncQueueStore::transientBackoffCap + std::chrono::seconds(1));
            for (auto& desk : desks_)
                if (!desk->syncNow(true)) return stop(QStringLiteral("a sync while settling"));
            if (liveItems(0) == 0 && liveItems(1) == 0) break;
        }
        advanceClock(std::chrono::seconds(60));
        for (auto& desk : desks_)
            if (!desk->syncNow(true)) return stop(QStringLiteral("the last sync"));
        return true;
    }

    std::vector<SyncQueueItemModel> items(int desk) const {
        auto all = desks_[desk]->stack.syncQueue().allItems();
        return all ? std::move(*all) : std::vector<SyncQueueItemModel>{};
    }
    static bool isLive(const SyncQueueItemModel& item) {
        return item.status != SyncOperationStatus::completed && item.status != SyncOperationStatus::cancelled &&
               item.status != SyncOperationStatus::deadLetter;
    }
    int liveItems(int desk) const {
        const auto all = items(desk);
        return static_cast<int>(std::count_if(all.begin(), all.end(), isLive));
    }

    void compare() {
        compareCloud();
        for (int desk = 0; desk < soakDesks; ++desk) {
            compareDesk(desk);
            compareQueue(desk);
        }
    }

    void compareCloud() {
        auto documents = desks_[0]->cloud->collection(collections::students).get();
        if (!documents) {
            stop(QStringLiteral("the cloud could not be read: ") + documents.error().message());
            return;
        }
        std::map<QString, DocumentMap> byId;
        std::map<QString, int> byAdmission;
        for (const auto& document : *documents) {
            const auto readable = studentFromDocument(document);
            if (!readable)
                problem(figures_.fragments, QStringLiteral("the register cannot read the cloud's %1: %2")
                                                .arg(document.id(), readable.failure().message));
            const QString admission = document.data().value(QStringLiteral("admissionNumber")).toText();
            if (readable && ++byAdmission[admission] == 2)
                problem(figures_.duplicates, QStringLiteral("two documents of admission ") + admission);
            if (!records_.count(document.id()))
                problem(figures_.duplicates, QStringLiteral("a document nobody made: ") + document.id());
            byId.emplace(document.id(), document.data());
        }
        for (const auto& [id, record] : records_) {
            const auto found = byId.find(id);
            if (record.deleted) {
                if (found != byId.end())
                    problem(figures_.resurrectedDeletions, QStringLiteral("deleted, back in the cloud: ") + id);
                continue;
            }
            if (found == byId.end()) {
                problem(figures_.lostUpdates, QStringLiteral("missing in the cloud: ") + id);
                continue;
            }
            for (int desk = 0; desk < soakDesks; ++desk) {
                const QString held = found->second.value(QString::fromLatin1(soakFieldOf[desk])).toText();
                if (held != record.fields[desk])
                    problem(figures_.lostUpdates, QStringLiteral("the cloud's %1 of %2 is %3, not %4")
                                                      .arg(soakFieldOf[desk], id, held, record.fields[desk]));
            }
        }
    }

    void compareDesk(int desk) {
        const SoakDesk& at = *desks_[desk];
        for (const Json& row : at.db.getAll(LocalEntityType::student)) {
            const QString id = fromStd(row.value("id", std::string()));
            if (!records_.count(id) && at.shown(id))
                problem(figures_.duplicates,
                        QStringLiteral("desk %1 shows a record nobody made: %2").arg(desk).arg(id));
        }
        for (const auto& [id, record] : records_) {
            const auto shown = at.shown(id);
            if (record.deleted) {
                if (!shown) continue;
                if (record.deletedBy == desk)
                    problem(figures_.resurrectedDeletions,
                            QStringLiteral("desk %1 shows again what it deleted: %2").arg(desk).arg(id));
                else if (options_.deletionsReachOtherDesk)
                    problem(figures_.unseenDeletions,
                            QStringLiteral("desk %1 still shows a record deleted elsewhere: %2").arg(desk).arg(id));
                continue;
            }
            if (!shown) {
                problem(figures_.lostUpdates, QStringLiteral("desk %1 misses %2").arg(desk).arg(id));
                continue;
            }
            for (int field = 0; field < soakDesks; ++field) {
                const QString held = fromStd(shown->value(soakFieldOf[field], std::string()));
                if (held != record.fields[field])
                    problem(figures_.lostUpdates, QStringLiteral("desk %1 has %2 of %3 as %4, not %5")
                                                      .arg(desk)
                                                      .arg(soakFieldOf[field], id, held, record.fields[field]));
            }
        }
    }

    void compareQueue(int desk) {
        for (const auto& item : items(desk)) {
            if (item.status == SyncOperationStatus::deadLetter) {
                const auto record = records_.find(item.entityId);
                const bool onPurpose = options_.deletionsReachOtherDesk && record != records_.end() &&
                                       record->second.deleted && item.lastError &&
                                       item.lastError->contains(soakDeletedElsewhere);
                if (onPurpose)
                    ++figures_.refusedOnPurpose;
                else
                    problem(figures_.deadLetters, QStringLiteral("desk %1 gave up %2 of %3: %4")
                                                      .arg(desk)
                                                      .arg(syncQueueOperationNames.name(item.operation), item.entityId,
                                                           item.lastError.value_or("")));
                continue;
            }
            if (item.status != SyncOperationStatus::completed && item.status != SyncOperationStatus::cancelled)
                problem(figures_.leftInQueue, QStringLiteral("desk %1 did not send %2 of %3")
                                                  .arg(desk)
                                                  .arg(syncQueueOperationNames.name(item.operation), item.entityId));
        }
    }

    SoakOptions options_;
    std::mt19937 random_;
    ManualClock clock_{QDateTime(QDate(2026, 6, 1), QTime(8, 0), Qt::UTC)};
    std::shared_ptr<SoakServerClock> serverClock_ = std::make_shared<SoakServerClock>();
    std::shared_ptr<SoakFaultyCloud> cloud_;
    QTemporaryDir folders_;
    int foldersMade_ = 0;
    std::array<std::unique_ptr<SoakDesk>, soakDesks> desks_;
    std::map<QString, SoakRecord> records_;
    int outageLeft_ = 0;
    std::array<int, soakDesks> offlineLeft_{};
    SoakFigures figures_;
};

} // namespace

SoakFigures runTwoDeskSoak(const SoakOptions& options, const SoakCloudOpener& openCloud) {
    return SoakRun(options, openCloud).run();
}

} // namespace morvik::testing
