/*
 * Keeps the tables in memory, answers reads from there and writes changed tables out in the
 * background. A write merges its row over the stored one, stores it and marks the table pending;
 * when the timer fires, startRewrite takes a snapshot that is encoded and written on rewritePool_,
 * and finishRewrite takes in the outcome. Loading ends in takeContent, whether it ran directly or
 * on a worker. The workers get only snapshots and captured functions, so the tables and rewrites_
 * stay with the store's thread.
 */
#include "app/core/offline/store/local_database_base.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/store/local_query_matcher.h"
#include "app/core/offline/store/row_text.h"
#include "app/core/utils/console.h"
#include "app/core/utils/date_time_text.h"

#include "app/core/async/future_outcome.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>
#include <QtCore/QPromise>
#include <QtCore/QThreadPool>

#include <algorithm>

namespace morvik {

namespace {

const QString missingId = QStringLiteral("Local entity requires id");

// JSON null counts as absent, so a row with a null version gets the default just like a row
// without one.
bool isAbsent(const Json& row, const char* field) {
    const auto it = row.find(field);
    return it == row.end() || it->is_null();
}

// The id a written row names: text, not empty.
FailureOr<std::string> writtenId(const Json& row) {
    // A row that is no object and an id that is missing, null or empty share one failure; an id of
    // 7 gives the type error, which names the JSON type "number".
    if (!row.is_object()) return GenericFailure(missingId);
    const auto it = row.find("id");
    if (it == row.end() || it->is_null()) return GenericFailure(missingId);
    if (!it->is_string())
        return GenericFailure(QStringLiteral("type error: the local entity id must be text, not %1")
                                  .arg(QString::fromLatin1(it->type_name())));
    if (it->get_ref<const std::string&>().empty()) return GenericFailure(missingId);
    return it->get<std::string>();
}

// The rows of one batch write in the order first written, a repeated id merging over its earlier row in place:
// every row is made before any is stored, so that a failing row leaves the table as it was.
class LocalWriteBatch {
public:
    explicit LocalWriteBatch(std::size_t size) { rows_.reserve(size); }

    // The row a write of `id` merges over: the batch's earlier one, else `stored`.
    const LocalRow* base(const std::string& id, const LocalRow* stored) const {
        // Use the pointer before the next add, which may replace the row behind it.
        const auto earlier = position_.find(id);
        return earlier == position_.end() ? stored : &rows_[earlier->second];
    }

    void add(LocalRow row) {
        // For ids A, B, A the map holds A at 0 and B at 1; the third row, already merged over the
        // first through base, replaces slot 0, so two rows are stored.
        const auto [earlier, added] = position_.try_emplace(row.id(), rows_.size());
        if (added) {
            rows_.push_back(std::move(row));
        } else {
            rows_[earlier->second] = std::move(row);
        }
    }

    std::vector<LocalRow>& rows() { return rows_; }

private:
    std::vector<LocalRow> rows_;
    std::unordered_map<std::string, std::size_t> position_;
};

} // namespace

LocalDatabaseBase::LocalDatabaseBase(const Clock& clock)
    : clock_(clock), rewritePool_(std::make_unique<QThreadPool>()) {
    // Two tables may be written side by side (a sync pass ends with its queue, its rows and its
    // bookkeeping); more would only queue on the one disk.
    rewritePool_->setMaxThreadCount(2);
    // Single shot with no wait: the write starts in a later turn of the event loop, so many
    // changes made in one turn cost one rewrite of their table.
    rewriteTimer_.setSingleShot(true);
    rewriteTimer_.setInterval(0);
    connect(&rewriteTimer_, &QTimer::timeout, this, &LocalDatabaseBase::startDueRewrites);
    // With no application at construction there is no quit hook, and flushing is left to the
    // backend's destructor or an explicit call.
    if (const auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { (void)flush(); });
}

// A backend flushes in its own destructor; what is still under way here ends before the store goes, and
// its end reaches no one (the watchers go with the store).
LocalDatabaseBase::~LocalDatabaseBase() {
    rewritePool_->waitForDone();
}

// The reading future ends on the worker, while ready is finished only after the content has been
// taken in, so whoever waits on ready finds the loaded rows.
struct LocalDatabaseBase::BackgroundLoad {
    QFuture<std::shared_ptr<LocalStoreContent>> reading;
    QPromise<void> ready;
};

void LocalDatabaseBase::initialize() {
    if (initialized_) return;
    if (loading_) {
        // A background read is under way: waiting for it and taking it in here avoids reading the
        // files a second time.
        loading_->reading.waitForFinished();
        return finishBackgroundLoad();
    }
    const auto content = contentReader()();
    takeContent(*content);
    initialized_ = true;
}

// Gives a finished future when the store is initialised already or its files are small enough to
// read on the spot. Calls made during a background load share its one promise.
QFuture<void> LocalDatabaseBase::initializeInBackground() {
    if (initialized_) return QtFuture::makeReadyFuture();
    if (loading_) return loading_->ready.future();
    if (bytesToRead() < backgroundReadBytes) {
        initialize();
        return QtFuture::makeReadyFuture();
    }
    loading_ = std::make_shared<BackgroundLoad>();
    loading_->ready.start();
    loading_->reading =
        QtConcurrent::run([read = contentReader()] { return std::shared_ptr<LocalStoreContent>(read()); });
    whenFinished<std::shared_ptr<LocalStoreContent>>(loading_->reading, this,
                                                     [this](const auto&) { finishBackgroundLoad(); });
    return loading_->ready.future();
}

void LocalDatabaseBase::finishBackgroundLoad() {
    // When initialize took the load over, the notice of the finished read still arrives later and
    // stops here.
    if (initialized_ || !loading_) return;
    // Moved to a local first: loading_ is empty from here on, yet the promise lives until it is
    // finished below.
    const auto loading = std::move(loading_);
    try {
        takeContent(*loading->reading.result());
    } catch (const std::exception& error) {
        // The backend's reader reports its own failures; only memory running out ends up here.
        Console::writeLine(QStringLiteral("LocalDatabase load failed: ") + QString::fromUtf8(error.what()));
    }
    // Set on both paths and before the promise finishes, so a caller woken by it finds the store
    // initialised.
    initialized_ = true;
    loading->ready.finish();
}

void LocalDatabaseBase::takeContent(LocalStoreContent& content) {
    adoptContent(content);
    for (const auto& line : std::as_const(content.consoleLines))
        Console::writeLine(line);
    for (const auto table : allLocalEntityTypes()) {
        LocalTable& loaded = content.tables[localEntityTypeIndex(table)];
        LocalTable& current = tableOf(table);
        // Rows written before the load ended are stored over the loaded ones, and the table is
        // scheduled so that its file gets them too. The timer fires only later, after the combined
        // table has been moved into place.
        if (current.size() > 0) {
            loaded.storeEveryRowOf(current);
            scheduleRewrite(table);
        }
        current = std::move(loaded);
    }
}

FailureOr<void> LocalDatabaseBase::put(LocalEntityType table, const Json& row) {
    auto id = writtenId(row);
    if (!id) return id.failure();
    // Looked up on its own line because the next one moves the id away.
    const LocalRow* stored = tableOf(table).find(*id);
    auto merged = mergedRow(stored, std::move(*id), row);
    if (!merged) return merged.failure();
    storeRow(table, std::move(*merged));
    scheduleRewrite(table);
    return {};
}

FailureOr<void> LocalDatabaseBase::putAll(LocalEntityType table, const std::vector<Json>& rows) {
    LocalWriteBatch batch(rows.size());
    for (const auto& row : rows) {
        // A batch skips a row whose id is missing or null, where put refuses it. Any other bad id,
        // or a row that is no object, fails the whole batch before anything is stored.
        if (row.is_object() && isAbsent(row, "id")) continue;
        auto id = writtenId(row);
        if (!id) return id.failure();
        const LocalRow* base = batch.base(*id, tableOf(table).find(*id));
        auto next = mergedRow(base, std::move(*id), row);
        if (!next) return next.failure();
        batch.add(std::move(*next));
    }
    storeBatch(table, batch.rows());
    return {};
}

FailureOr<void> LocalDatabaseBase::putAllDocuments(LocalEntityType table, std::vector<DocumentMap> rows) {
    LocalWriteBatch batch(rows.size());
    // The time of the batch, the default of rows without their own times.
    const QString now = isoDateTimeText(clock_.now().toLocalTime());
    for (auto& row : rows) {
        const DocumentValue* idValue = row.find(QStringLiteral("id"));
        if (!idValue || idValue->isNull()) continue;
        std::string id = idValue->isText() ? toStd(idValue->toText()) : std::string();
        if (id.empty()) return writtenId(EntityJsonCodec::normalize(row)).failure();
        const LocalRow* base = batch.base(id, tableOf(table).find(id));
        // A row with an earlier version goes through the JSON merge. A new id takes the shorter
        // way, its text written straight from the document without a JSON tree.
        auto next = base ? mergedRow(base, std::move(id), EntityJsonCodec::normalize(row))
                         : firstDocumentRow(std::move(id), std::move(row), now);
        if (!next) return next.failure();
        batch.add(std::move(*next));
    }
    storeBatch(table, batch.rows());
    return {};
}

void LocalDatabaseBase::storeBatch(LocalEntityType table, std::vector<LocalRow>& rows) {
    for (auto& row : rows)
        storeRow(table, std::move(row));
    scheduleRewrite(table);
}

FailureOr<LocalRow> LocalDatabaseBase::mergedRow(const LocalRow* stored, std::string id, const Json& written) const {
    // The merge is by top-level field: stored a=1, b=2 with written b=3 gives a=1, b=3. An object
    // such as the payload is replaced whole, and a written null replaces the stored value too.
    Json merged = stored ? stored->value() : Json::object();
    for (const auto& [field, value] : written.items())
        merged[field] = value;
    merged["id"] = id;

    const Json now = nowText();
    // createdAt and syncStatus get a default only on a first write; the other three are filled
    // whenever the merged row lacks them. An update that names no updatedAt thus keeps the stored
    // time, and the version is not raised.
    if (!stored && isAbsent(merged, "createdAt")) merged["createdAt"] = now;
    if (isAbsent(merged, "updatedAt")) merged["updatedAt"] = now;
    if (isAbsent(merged, "dirty")) merged["dirty"] = false;
    if (!stored && isAbsent(merged, "syncStatus")) merged["syncStatus"] = "pending";
    if (isAbsent(merged, "version")) merged["version"] = 1;

    return writtenRow(std::move(id), merged, stored);
}

FailureOr<LocalRow> LocalDatabaseBase::writtenRow(std::string id, const Json& value, const LocalRow* alike) {
    std::string text;
    // Encoding throws on text that is not valid UTF-8; as a failure it reaches the caller before
    // the table has changed.
    try {
        text = value.dump();
    } catch (const Json::exception& error) {
        return GenericFailure(QString::fromUtf8(error.what()));
    }
    return LocalRow::written(std::move(id), text, alike);
}

FailureOr<LocalRow> LocalDatabaseBase::firstDocumentRow(std::string id, DocumentMap row, const QString& now) {
    const auto setWhenAbsent = [&row](const QString& field, DocumentValue value) {
        const DocumentValue* current = row.find(field);
        if (!current || current->isNull()) row.set(field, std::move(value));
    };
    // The same five defaults that mergedRow gives a row with nothing stored; change both lists
    // together, or a new row would differ by the way it came in.
    setWhenAbsent(QStringLiteral("createdAt"), now);
    setWhenAbsent(QStringLiteral("updatedAt"), now);
    setWhenAbsent(QStringLiteral("dirty"), false);
    setWhenAbsent(QStringLiteral("syncStatus"), QStringLiteral("pending"));
    setWhenAbsent(QStringLiteral("version"), 1);
    LocalRowLayout layout;
    // The layout holds positions in exactly this text, so the two must be passed on together and
    // the text left unchanged between.
    const std::string text = EntityJsonCodec::normalizedText(row, &layout);
    return LocalRow::written(std::move(id), text, layout);
}

void LocalDatabaseBase::storeRow(LocalEntityType table, LocalRow row) {
    tableOf(table).store(std::move(row));
}

std::optional<Json> LocalDatabaseBase::getById(LocalEntityType table, const QString& id) const {
    const LocalRow* row = tableOf(table).find(toStd(id));
    if (!row) return std::nullopt;
    return row->value();
}

std::shared_ptr<const LocalRow> LocalDatabaseBase::storedRow(LocalEntityType table, const QString& id) const {
    return tableOf(table).findShared(toStd(id));
}

std::vector<Json> LocalDatabaseBase::getAll(LocalEntityType table, const std::optional<QString>& schoolId) const {
    LocalQuery all;
    all.schoolId = schoolId;
    return query(table, all);
}

std::vector<Json> LocalDatabaseBase::query(LocalEntityType table, const LocalQuery& query) const {
    if (query.limit <= 0) return {};
    const LocalTable& rows = tableOf(table);
    LocalQueryResults results(query);

    // The smallest index entry that every match must be in narrows the scan, when it is small enough
    // to be worth it.
    std::optional<std::pair<std::size_t, std::string>> narrowest;
    // An index entry is used only when it holds fewer rows than a quarter of the table: with 1000
    // rows, 249 qualify and 250 do not. Each later entry must be smaller than the best so far.
    // Below 8 rows the mark is at most 1, so the table is scanned.
    std::size_t narrowestCount = rows.size() / 4;
    for (const auto& [field, text] : results.matcher().indexableConditions()) {
        const auto position = LocalTable::indexedFieldPosition(field);
        // A condition on a field without an index cannot narrow the scan and is left to consider.
        if (!position) continue;
        std::string lowered = lowerCaseText(text);
        const auto count = rows.indexedCount(*position, lowered);
        // Every match would have to be in this entry, so an empty one ends the query.
        if (count == 0) return {};
        if (count < narrowestCount) {
            narrowestCount = count;
            narrowest.emplace(*position, std::move(lowered));
        }
    }

    const auto consider = [&results](const LocalRow& row, std::uint32_t position) { results.consider(row, position); };
    if (narrowest)
        rows.forEachIndexed(narrowest->first, narrowest->second, consider);
    else
        rows.forEach(consider);

    const std::vector<const LocalRow*> page = results.page();
    std::vector<Json> result;
    result.reserve(page.size());
    for (const LocalRow* row : page)
        result.push_back(row->value());
    return result;
}

LocalTableSnapshot LocalDatabaseBase::snapshot(LocalEntityType table) const {
    return tableOf(table).snapshot();
}

// The row is replaced only once its changed value has been encoded. An unknown id changes nothing
// and schedules no rewrite.
void LocalDatabaseBase::changeRow(LocalEntityType table, const QString& id, const std::function<void(Json&)>& change) {
    const LocalRow* stored = tableOf(table).find(toStd(id));
    if (!stored) return;
    Json value = stored->value();
    change(value);
    auto changed = writtenRow(stored->id(), value, stored);
    if (!changed) {
        // Only a value the encoder refuses fails here, and a stored row holds none.
        Console::writeLine(QStringLiteral("LocalDatabase change %1 failed: %2")
                               .arg(localEntityTypeName(table), changed.failure().message));
        return;
    }
    tableOf(table).store(std::move(*changed));
    scheduleRewrite(table);
}

void LocalDatabaseBase::markClean(LocalEntityType table, const QString& id) {
    changeRow(table, id, [](Json& row) {
        row["dirty"] = false;
        row["syncStatus"] = "synced";
    });
}

void LocalDatabaseBase::softDelete(LocalEntityType table, const QString& id) {
    const Json now = nowText();
    // The row stays stored: count leaves it out, but getById still returns it. The last two fields
    // undo what markClean set.
    changeRow(table, id, [&now](Json& row) {
        row["deletedAt"] = now;
        row["updatedAt"] = now;
        row["dirty"] = true;
        row["syncStatus"] = "pending";
    });
}

void LocalDatabaseBase::hardDelete(LocalEntityType table, const QString& id) {
    // Takes the row itself away, leaving no deletedAt mark behind. The rewrite is scheduled for an
    // unknown id too.
    tableOf(table).remove(toStd(id));
    scheduleRewrite(table);
}

qsizetype LocalDatabaseBase::count(LocalEntityType table) const {
    qsizetype live = 0;
    tableOf(table).forEach([&live](const LocalRow& row, std::uint32_t) {
        // A deletedAt that is missing or null means a live row.
        const auto deletedAt = row.field(LocalRowShape::Known::deletedAt);
        if (!deletedAt || deletedAt->isNull()) ++live;
    });
    return live;
}

std::vector<QString> LocalDatabaseBase::indexedIds(LocalEntityType table, const QString& field,
                                                   const QString& value) const {
    std::vector<QString> ids;
    const auto position = LocalTable::indexedFieldPosition(toStd(field));
    // A field without an index gives an empty list and no scan, so an empty result does not prove
    // that no row has the value.
    if (!position) return ids;
    tableOf(table).forEachIndexed(*position, lowerCaseText(toStd(value)),
                                  [&ids](const LocalRow& row, std::uint32_t) { ids.push_back(fromStd(row.id())); });
    std::sort(ids.begin(), ids.end());
    return ids;
}

FailureOr<void> LocalDatabaseBase::flush() {
    // A table has one write at a time: the writes under way end first (their failures are reported
    // and leave their tables pending, so that they are written again below).
    for (const auto table : allLocalEntityTypes())
        (void)awaitRewrite(table);
    // Stopped only after the waiting above, as finishRewrite may have started the timer again.
    rewriteTimer_.stop();
    FailureOr<void> firstFailure;
    const auto keepFirst = [&firstFailure](const FailureOr<void>& outcome) {
        if (firstFailure && !outcome) firstFailure = outcome;
    };
    // All writes are started before any is awaited, so two can run side by side, and a failing
    // table does not keep the others from being written.
    for (const auto table : allLocalEntityTypes())
        if (rewrites_[localEntityTypeIndex(table)].pending) keepFirst(startRewrite(table));
    for (const auto table : allLocalEntityTypes())
        keepFirst(awaitRewrite(table));
    return firstFailure;
}

// Counts writes under way as well; hasDueRewrites leaves them out, since endHold asks only for
// tables still to be started.
bool LocalDatabaseBase::hasPendingRewrites() const {
    return std::any_of(rewrites_.begin(), rewrites_.end(),
                       [](const TableRewrite& rewrite) { return rewrite.pending || rewrite.writing != 0; });
}

bool LocalDatabaseBase::hasDueRewrites() const {
    return std::any_of(rewrites_.begin(), rewrites_.end(), [](const TableRewrite& rewrite) { return rewrite.pending; });
}

void LocalDatabaseBase::startDueRewrites() {
    for (const auto table : allLocalEntityTypes()) {
        const TableRewrite& rewrite = rewrites_[localEntityTypeIndex(table)];
        // A table being written is written again when that write ends.
        if (rewrite.pending && rewrite.writing == 0) (void)startRewrite(table); // failures are reported there
    }
}

FailureOr<void> LocalDatabaseBase::startRewrite(LocalEntityType table) {
    TableRewrite& rewrite = rewrites_[localEntityTypeIndex(table)];
    Q_ASSERT(rewrite.writing == 0); // one write of a table at a time
    // When this fails the table stays pending, so the next change or flush tries again.
    auto write = prepareTableWrite(table);
    if (!write) {
        reportRewriteFailure(table, write.failure().message);
        return write.failure();
    }
    // Cleared before the write starts: a change made during the write sets it again, which tells
    // finishRewrite that the file is already behind.
    rewrite.pending = false;
    if (!*write) return {};
    // The number tells a late notice from the current write; 0 means none. Say write 5 is under
    // way: a flush ends it and starts 6, and the notice of 5 then finds 6 and is ignored.
    rewrite.writing = ++lastWrite_;
    // The snapshot is taken here, as the task is made, so changes after this line are not in this
    // write. Encoding is left to the pool.
    rewrite.written =
        QtConcurrent::run(rewritePool_.get(), [write = std::move(*write), rows = tableOf(table).snapshot()] {
            return write(rows.encode());
        });
    whenFinished<FailureOr<void>>(rewrite.written, this, [this, table, number = rewrite.writing](const auto& done) {
        finishRewrite(table, number, futureOutcome(done));
    });
    return {};
}

FailureOr<void> LocalDatabaseBase::awaitRewrite(LocalEntityType table) {
    const TableRewrite& rewrite = rewrites_[localEntityTypeIndex(table)];
    if (rewrite.writing == 0) return {};
    // Blocks until the write ends. The outcome is taken first because finishRewrite clears the
    // future.
    const auto outcome = futureOutcome(rewrite.written);
    finishRewrite(table, rewrite.writing, outcome);
    return outcome;
}

void LocalDatabaseBase::finishRewrite(LocalEntityType table, std::uint64_t write, const FailureOr<void>& outcome) {
    TableRewrite& rewrite = rewrites_[localEntityTypeIndex(table)];
    if (rewrite.writing != write) return; // a flush took this end already
    rewrite.writing = 0;
    rewrite.written = {};
    // Read before a failure sets the mark below: only a change made during the write starts the
    // timer. If a failure did so too, a disk that keeps failing would be tried again without
    // pause.
    const bool changedMeanwhile = rewrite.pending;
    if (!outcome) rewrite.pending = true; // memory keeps the change; the next change or flush writes it
    if (changedMeanwhile && !rewriteTimer_.isActive()) startRewriteTimer();
    if (!outcome) reportRewriteFailure(table, outcome.failure().message);
}

void LocalDatabaseBase::reportRewriteFailure(LocalEntityType table, const QString& error) {
    Console::writeLine(QStringLiteral("LocalDatabase rewrite %1 failed: %2").arg(localEntityTypeName(table), error));
    Q_EMIT rewriteFailed(table, error);
}

void LocalDatabaseBase::scheduleRewrite(LocalEntityType table) {
    // Marked first, because heldRewriteWait counts only pending tables.
    rewrites_[localEntityTypeIndex(table)].pending = true;
    // A running timer is not restarted, so steady changes cannot put the write off forever: the
    // wait runs from the first of them.
    if (!rewriteTimer_.isActive()) startRewriteTimer();
}

void LocalDatabaseBase::startRewriteTimer() {
    rewriteTimer_.start(holds_ > 0 ? heldRewriteWait() : std::chrono::milliseconds(0));
}

std::chrono::milliseconds LocalDatabaseBase::heldRewriteWait() const {
    std::size_t largest = 0;
    for (const auto table : allLocalEntityTypes())
        if (rewrites_[localEntityTypeIndex(table)].pending) largest = std::max(largest, tableOf(table).size());
    // Rounded up, so that a large table, costly to rewrite, waits longer: one row more than
    // heldRowsPerInterval gives two intervals, and an empty table still gives one.
    const auto intervals = std::max<std::size_t>(1, (largest + heldRowsPerInterval - 1) / heldRowsPerInterval);
    return heldRewriteInterval_ * static_cast<std::chrono::milliseconds::rep>(intervals);
}

LocalRewriteHold LocalDatabaseBase::holdRewrites() {
    ++holds_;
    return LocalRewriteHold(*this);
}

void LocalDatabaseBase::endHold() {
    // Of two nested holds, ending the first changes nothing; ending the second restarts the timer
    // with no wait, cutting short a longer one. A count of 0 stays 0 and does not wrap.
    if (holds_ == 0 || --holds_ > 0) return;
    // Every table held back is due now: its write starts in the next turn.
    if (hasDueRewrites()) startRewriteTimer();
}

LocalRewriteHold::LocalRewriteHold(LocalDatabaseBase& store) : store_(&store) {}

LocalRewriteHold::LocalRewriteHold(LocalRewriteHold&& other) noexcept : store_(std::move(other.store_)) {
    // The source is emptied so that its destructor ends nothing: each holdRewrites is matched by
    // one endHold.
    other.store_.clear();
}

LocalRewriteHold& LocalRewriteHold::operator=(LocalRewriteHold&& other) noexcept {
    // Without this check a self-move would release the very hold it should keep. The hold this
    // object had ends before it takes the other's.
    if (this != &other) {
        release();
        store_ = std::move(other.store_);
        other.store_.clear();
    }
    return *this;
}

LocalRewriteHold::~LocalRewriteHold() {
    release();
}

void LocalRewriteHold::release() {
    if (store_.isNull()) return;
    LocalDatabaseBase* store = store_.data();
    // Cleared before the call, so a second release finds nothing to end.
    store_.clear();
    store->endHold();
}

Json LocalDatabaseBase::nowText() const {
    return toStd(isoDateTimeText(clock_.now().toLocalTime()));
}

} // namespace morvik
