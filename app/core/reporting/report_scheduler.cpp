/*
 * Runs due schedules one after another on a timer and works out when each is due again. A tick
 * loads the stored schedules on first use, takes a snapshot and lets runFrom walk it; the
 * continuation of each job updates its schedule and resumes the walk at the next index. endTick
 * then stores the list if a run succeeded, clears busy_ and finishes the tick's future. order_
 * keeps the sequence of ids and schedules_ the records, and put changes both together.
 */
#include "app/core/reporting/report_scheduler.h"

#include "app/core/async/future_outcome.h"
#include "app/core/desktop/native_storage_provider.h"
#include "app/core/reporting/report_stored_array.h"
#include "app/core/utils/console.h"
#include "morvik/platform/clock.h"

#include <QtCore/QPromise>
#include <QtCore/QTimer>

#include <exception>

namespace morvik {

// The state of one tick, shared with the continuations so that it outlives the call to tick. The
// time is taken once, so all schedules are measured against the same moment however long the jobs
// take.
struct ReportScheduler::TickRun {
    QDateTime now;
    std::vector<ReportSchedule> snapshot;
    int counted = 0;
    QPromise<int> promise;
};

ReportScheduler::ReportScheduler(ReportScheduleRunner runner, NativeStorageProvider& storage, const Clock& clock)
    : runner_(std::move(runner)), storage_(storage), clock_(clock), context_(std::make_unique<QObject>()) {}

// context_ is declared last and so destroyed first, which removes the timer while the members tick
// uses still exist.
ReportScheduler::~ReportScheduler() = default;

void ReportScheduler::initialize() {
    if (loaded_) return;
    // Set before reading, so a later call returns at once even if nothing could be read.
    loaded_ = true;
    readStoredReportArray(storage_, storageKey(), [this](const Json& element) -> bool {
        auto schedule = ReportSchedule::fromMap(element);
        if (!schedule) return false;
        put(schedule.value());
        return true;
    });
}

void ReportScheduler::put(const ReportSchedule& schedule) {
    if (!schedules_.contains(schedule.id)) order_.push_back(schedule.id);
    schedules_.insert(schedule.id, schedule);
}

std::vector<ReportSchedule> ReportScheduler::schedules() const {
    std::vector<ReportSchedule> all;
    all.reserve(order_.size());
    for (const QString& id : order_)
        all.push_back(schedules_.value(id));
    return all;
}

void ReportScheduler::start() {
    // Removing the old timer first keeps a second start from leaving two timers ticking.
    qDeleteAll(context_->findChildren<QTimer*>(Qt::FindDirectChildrenOnly));
    auto* timer = new QTimer(context_.get());
    timer->setInterval(periodMs);
    QObject::connect(timer, &QTimer::timeout, context_.get(), [this] { tick(); });
    timer->start();
}

std::vector<const QTimer*> ReportScheduler::timers() const {
    const auto found = context_->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
}

QFuture<int> ReportScheduler::tick() {
    // A job can outlast the timer period. Without this check an overlapping tick would run the
    // same schedule again, because its nextRunAt moves only when the job ends.
    if (busy_) return QtFuture::makeReadyFuture(0);
    busy_ = true;
    initialize();
    auto run = std::make_shared<TickRun>();
    run->now = clock_.now();
    run->snapshot = schedules();
    run->promise.start();
    QFuture<int> future = run->promise.future();
    // If nothing is due, the walk ends inside this call and the returned future is already
    // finished.
    runFrom(run, 0);
    return future;
}

void ReportScheduler::runFrom(std::shared_ptr<TickRun> run, std::size_t index) {
    for (; index < run->snapshot.size(); ++index) {
        const ReportSchedule& schedule = run->snapshot[index];
        // A schedule without a next run time is never due; one due exactly at the tick's time is.
        const bool due = schedule.enabled && schedule.cadence != ReportScheduleCadence::manual && schedule.nextRunAt &&
                         *schedule.nextRunAt <= run->now;
        if (!due) continue;
        QFuture<std::optional<QString>> job;
        try {
            job = runner_(schedule);
        } catch (...) {
            // A throwing runner is turned into a failed future, so it takes the same retry path.
            // If the exception escaped, busy_ would stay set and later ticks would do nothing.
            job = QtFuture::makeExceptionalFuture<std::optional<QString>>(std::current_exception());
        }
        whenFinished<std::optional<QString>>(job, context_.get(),
                                             [this, run, index](const QFuture<std::optional<QString>>& finished) {
                                                 ReportSchedule next = run->snapshot[index];
                                                 if (const auto jobId = futureOutcome(finished)) {
                                                     // Counted from the tick's time, not from the old due
                                                     // time: a daily schedule missed for three days runs
                                                     // once and is next due 24 hours after this tick.
                                                     next.nextRunAt = computeNextRun(next.cadence, run->now);
                                                     next.lastRunAt = run->now;
                                                     // A run that gives no job id keeps the id of the
                                                     // earlier one.
                                                     if (jobId.value()) next.lastJobId = jobId.value();
                                                     ++run->counted;
                                                 } else {
                                                     // A failed run is tried again after 300 seconds;
                                                     // lastRunAt and the count stay as they were.
                                                     next.nextRunAt = run->now.addSecs(retryAfterSeconds);
                                                 }
                                                 put(next);
                                                 runFrom(run, index + 1);
                                             });
        // The continuation carries on from here, so two jobs of one tick do not overlap.
        return;
    }
    endTick(run);
}

void ReportScheduler::endTick(const std::shared_ptr<TickRun>& run) {
    // A tick whose runs all failed writes nothing, and its retry times stay in memory until a
    // later write.
    if (run->counted > 0) {
        Json list = Json::array();
        for (const ReportSchedule& schedule : schedules())
            list.push_back(schedule.toMap());
        // A storage error is only logged: the schedules in memory stay updated and the tick still
        // reports its count.
        if (const auto stored = storage_.setString(storageKey(), fromStd(list.dump())); !stored)
            Console::writeLine(QStringLiteral("ReportScheduler: storing the schedules failed: ") +
                               stored.failure().message);
    }
    // Cleared before the future finishes, so code waiting on it can start another tick straight
    // away.
    busy_ = false;
    run->promise.addResult(run->counted);
    run->promise.finish();
}

QDateTime ReportScheduler::computeNextRun(ReportScheduleCadence cadence, const QDateTime& from) {
    const auto calendar = [&from](int addMonths) {
        // The first of the target month, then the day: a day past the month's end runs into the next.
        const QDate first = QDate(from.date().year(), 1, 1).addMonths(from.date().month() - 1 + addMonths);
        QDateTime next = from;
        // Adding one month to 31 January starts at 1 February and adds 30 days, which is 3 March
        // when February has 28 days.
        next.setDate(first.addDays(from.date().day() - 1));
        // Seconds are dropped for calendar cadences: 08:30:45 becomes 08:30:00.
        next.setTime(QTime(from.time().hour(), from.time().minute()));
        return next;
    };
    switch (cadence) {
    case ReportScheduleCadence::manual:
        return from;
    case ReportScheduleCadence::daily:
        // This adds elapsed time, so in local time the hour shifts when daylight saving starts or
        // ends.
        return from.addSecs(86'400);
    case ReportScheduleCadence::weekly:
        return from.addSecs(604'800);
    case ReportScheduleCadence::monthly:
        return calendar(1);
    case ReportScheduleCadence::quarterly:
        return calendar(3);
    case ReportScheduleCadence::yearly:
        return calendar(12);
    }
    return from;
}

} // namespace morvik
