/*
 * Keeps typed settings in an in-memory map and rewrites the whole JSON file from it. Getters read
 * only the map; setters change the map first, then reach the file at once through persist, in the
 * next event loop turn through writeWaiting, or on a worker through writeInBackground. unwritten_
 * marks a map that may be ahead of the file, while changes_ and the snapshot numbers tell whether
 * a finished rewrite was the latest. Only FileWrites is locked, so the store's own methods belong
 * on one thread.
 */
#include "app/core/plugins/preferences_store.h"

#include "app/core/async/future_outcome.h"
#include "app/core/errors/failure_or.h"
#include "app/core/files/kept_aside_file.h"
#include "app/core/utils/console.h"

#include "morvik/platform/application_folders.h"
#include "morvik/platform/atomic_file.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>

#include <algorithm>
#include <mutex>
#include <type_traits>

namespace morvik {

namespace {

Json jsonOf(const PreferenceValue& value) {
    return std::visit(
        [](const auto& held) -> Json {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, QString>) {
                return toStd(held);
            } else if constexpr (std::is_same_v<Held, QStringList>) {
                Json list = Json::array();
                for (const auto& item : held)
                    list.push_back(toStd(item));
                return list;
            } else {
                // Booleans, integers and reals keep their own JSON type, which the typed getters
                // later test.
                return held;
            }
        },
        value);
}

// Equal values of one type: 5.0 stored as a real is not the integer 5.
bool sameValue(const Json& stored, const Json& value) {
    // The library's == compares numbers across types, so 5 == 5.0 holds there; the type test is
    // what tells them apart.
    return stored.type() == value.type() && stored == value;
}

} // namespace

// The rewrites of the file, one at a time, on the store's thread or a worker. Each writes a snapshot of
// the whole store, numbered in the order taken; one older than the snapshot in the file is skipped, as
// that one holds all it had.
struct JsonFilePreferencesStore::FileWrites {
    std::mutex mutex;
    // Snapshots taken, counted on the store's thread.
    std::uint64_t taken = 0;
    // The snapshot the file holds; guarded by `mutex`.
    std::uint64_t written = 0;

    FailureOr<void> write(const Writer& writer, const QString& path, const QByteArray& bytes, std::uint64_t snapshot) {
        const std::lock_guard lock(mutex);
        // If snapshot 2 reached the file while snapshot 1 waited for the mutex, 1 < 2 skips the
        // older one and reports success. A failed write leaves `written` as it was, so an older
        // snapshot may still be stored after a newer one failed.
        if (snapshot < written) return {};
        auto outcome = writer(path, bytes);
        if (outcome) written = snapshot;
        return outcome;
    }
};

JsonFilePreferencesStore::JsonFilePreferencesStore(QString filePath, Writer writer, const Clock& clock)
    : filePath_(std::move(filePath)), writer_(std::move(writer)), clock_(clock),
      fileWrites_(std::make_shared<FileWrites>()), context_(std::make_unique<QObject>()) {
    if (!writer_)
        writer_ = [](const QString& path, const QByteArray& bytes) {
            return asFailureOr(writeFileAtomically(path, bytes), Failure::Kind::server, ErrorText::detail);
        };
    // Runs last, as it needs the path and the clock and may set keptFile_, which blocks later
    // writes.
    load();
}

JsonFilePreferencesStore::~JsonFilePreferencesStore() {
    // No rewrite outlives the store: those still running end here and their outcomes are handed on,
    // then whatever waits is written.
    while (!inBackground_.empty()) {
        inBackground_.front().done.waitForFinished();
        // Erases the front entry, which moves the loop on. If that rewrite failed it sets
        // unwritten_, so the flush below tries once more on this thread.
        backgroundWritten(inBackground_.front().snapshot);
    }
    (void)flush();
}

QString JsonFilePreferencesStore::defaultFilePath() {
    return QDir(ApplicationFolders::applicationSupport()).filePath(QStringLiteral("preferences.json"));
}

void JsonFilePreferencesStore::load() {
    QFile file(filePath_);
    // A missing file is a normal first start: the store is empty and nothing is reported.
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly))
        return keepAside(QStringLiteral("could not be read (%1)").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    // Closed before the checks below, since they may move the file and some systems refuse that
    // while it is open.
    file.close();
    // The outer object is parsed unordered (its keys may be many); each value keeps its own order.
    const auto document = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    // With exceptions switched off, the parser marks bad input, an empty file included, as
    // discarded instead of throwing.
    if (document.is_discarded()) return keepAside(QStringLiteral("is not valid JSON"));
    if (!document.is_object()) return keepAside(QStringLiteral("is not a JSON object"));
    for (const auto& [key, value] : document.items())
        values_[fromStd(key)] = Json::parse(value.dump());
}

// Never overwrite what could not be read: keep it aside for a person to look at.
void JsonFilePreferencesStore::keepAside(const QString& problem) {
    const auto aside = keepFileAside(filePath_, clock_.now());
    if (aside) {
        Console::writeLine(QStringLiteral("PreferencesStore: %1 %2; kept aside as %3; starting empty")
                               .arg(filePath_, problem, *aside));
        return;
    }
    // A non-empty keptFile_ makes persist and writeInBackground refuse from here on; values can
    // still be set and read in memory.
    keptFile_ = QStringLiteral("%1 %2 and is not overwritten: %3").arg(filePath_, problem, aside.failure().message);
    Console::writeLine(QStringLiteral("PreferencesStore: ") + keptFile_);
}

// The pointer leads into the map and is valid until that key is erased or the map is cleared.
const Json* JsonFilePreferencesStore::find(const QString& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<QString> JsonFilePreferencesStore::getString(const QString& key) const {
    const Json* value = find(key);
    if (!value || !value->is_string()) return std::nullopt;
    return fromStd(value->get<std::string>());
}

std::optional<bool> JsonFilePreferencesStore::getBool(const QString& key) const {
    const Json* value = find(key);
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<qint64> JsonFilePreferencesStore::getInt(const QString& key) const {
    const Json* value = find(key);
    if (!value || !value->is_number_integer()) return std::nullopt;
    return value->get<qint64>();
}

std::optional<double> JsonFilePreferencesStore::getDouble(const QString& key) const {
    const Json* value = find(key);
    // An integer 5 gives nothing here. A real 5.0 is written with its decimal point, so it is
    // still a real after a restart.
    if (!value || !value->is_number_float()) return std::nullopt;
    return value->get<double>();
}

std::optional<QStringList> JsonFilePreferencesStore::getStringList(const QString& key) const {
    const Json* value = find(key);
    if (!value || !value->is_array()) return std::nullopt;
    QStringList list;
    for (const auto& item : *value) {
        // One item of another type rejects the whole list: ["a", 1] gives nothing, while [] gives
        // an empty list.
        if (!item.is_string()) return std::nullopt;
        list << fromStd(item.get<std::string>());
    }
    return list;
}

FailureOr<void> JsonFilePreferencesStore::setString(const QString& key, const QString& value) {
    return put(key, toStd(value));
}

FailureOr<void> JsonFilePreferencesStore::setBool(const QString& key, bool value) {
    return put(key, value);
}

FailureOr<void> JsonFilePreferencesStore::setInt(const QString& key, qint64 value) {
    return put(key, value);
}

FailureOr<void> JsonFilePreferencesStore::setDouble(const QString& key, double value) {
    return put(key, value);
}

FailureOr<void> JsonFilePreferencesStore::setStringList(const QString& key, const QStringList& value) {
    Json list = Json::array();
    for (const auto& item : value)
        list.push_back(toStd(item));
    return put(key, std::move(list));
}

bool JsonFilePreferencesStore::containsKey(const QString& key) const {
    return values_.count(key) > 0;
}

QStringList JsonFilePreferencesStore::keys() const {
    QStringList list;
    for (const auto& entry : values_)
        list << entry.first;
    return list;
}

FailureOr<void> JsonFilePreferencesStore::remove(const QString& key) {
    // An absent key is a success without a write.
    if (values_.erase(key) == 0) return {};
    ++changes_;
    return persist();
}

FailureOr<void> JsonFilePreferencesStore::clear() {
    values_.clear();
    ++changes_;
    return persist();
}

// Writes even when the value is unchanged, unlike setValues. The count goes up before the write,
// so a background rewrite still running cannot take its older snapshot for the latest.
FailureOr<void> JsonFilePreferencesStore::put(const QString& key, Json value) {
    values_[key] = std::move(value);
    ++changes_;
    return persist();
}

// Counts one change per call however many values differ. A key listed twice ends with its last
// value.
bool JsonFilePreferencesStore::apply(const PreferenceValues& values) {
    bool changed = false;
    for (const auto& [key, value] : values) {
        Json json = jsonOf(value);
        if (const Json* stored = find(key); stored && sameValue(*stored, json)) continue;
        values_[key] = std::move(json);
        changed = true;
    }
    if (changed) ++changes_;
    return changed;
}

FailureOr<void> JsonFilePreferencesStore::setValues(const PreferenceValues& values) {
    // apply stands first because it must run in every case. With unwritten_ set, even unchanged
    // values cause a write, which retries an earlier failure.
    if (!apply(values) && !unwritten_) return {};
    return persist();
}

void JsonFilePreferencesStore::setValuesInNextTurn(const PreferenceValues& values, WriteOutcome written) {
    if (!apply(values) && !unwritten_) {
        // The callback runs here, before this method returns.
        if (written) written({});
        return;
    }
    // Set before anything is queued, so that a flush, the quit hook or the destructor knows there
    // is something to write.
    unwritten_ = true;
    if (written) waiting_.push_back(std::move(written));
    if (!QCoreApplication::instance()) {
        (void)flush();
        return;
    }
    queueOnEventLoop(flushQueued_, [this] { (void)writeWaiting(); });
}

void JsonFilePreferencesStore::setValuesInBackground(const PreferenceValues& values, WriteOutcome written) {
    if (!apply(values) && !unwritten_) {
        if (written) written({});
        return;
    }
    unwritten_ = true;
    if (written) waitingForBackground_.push_back(std::move(written));
    if (!QCoreApplication::instance()) {
        (void)flush();
        return;
    }
    queueOnEventLoop(backgroundQueued_, [this] { writeInBackground(); });
}

// `queued` is the caller's own flag, so several calls within one turn share one queued rewrite of
// each kind; the rewrite clears it when it runs.
void JsonFilePreferencesStore::queueOnEventLoop(bool& queued, const std::function<void()>& write) {
    if (queued) return;
    queued = true;
    if (!quitHooked_) {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, context_.get(),
                         [this] { (void)flush(); });
        quitHooked_ = true;
    }
    // Addressed to context_, so a call still queued is dropped when the store and its context_ are
    // destroyed, and the captured `this` is not used afterwards.
    QMetaObject::invokeMethod(context_.get(), write, Qt::QueuedConnection);
}

FailureOr<void> JsonFilePreferencesStore::flush() {
    // The call already queued on the event loop finds this flag cleared and returns, as its
    // waiting callbacks are answered here instead.
    backgroundQueued_ = false;
    for (WriteOutcome& outcome : waitingForBackground_)
        waiting_.push_back(std::move(outcome));
    waitingForBackground_.clear();
    return writeWaiting();
}

FailureOr<void> JsonFilePreferencesStore::writeWaiting() {
    flushQueued_ = false;
    // A write made meanwhile may already have stored everything.
    const FailureOr<void> written = unwritten_ ? persist() : FailureOr<void>();
    std::vector<WriteOutcome> waiting;
    // Taken out before the calls, because a callback may set values again and add to waiting_
    // during the loop.
    waiting.swap(waiting_);
    for (const WriteOutcome& outcome : waiting)
        outcome(written);
    return written;
}

void JsonFilePreferencesStore::writeInBackground() {
    if (!backgroundQueued_) return; // flushed meanwhile
    backgroundQueued_ = false;
    std::vector<WriteOutcome> waiting;
    waiting.swap(waitingForBackground_);
    const auto answer = [&waiting](const FailureOr<void>& written) {
        for (const WriteOutcome& outcome : waiting)
            outcome(written);
    };
    // A write made meanwhile may already have stored everything.
    if (!unwritten_) return answer({});
    if (!keptFile_.isEmpty()) return answer(refuseOverwrite());

    // The snapshot is taken here; only the disk write runs on the worker, with its own copies.
    const std::uint64_t snapshot = ++fileWrites_->taken;
    // The captures are evaluated on this thread, so the worker gets finished text and never
    // touches the map or `this`. It shares ownership of FileWrites.
    QFuture<FailureOr<void>> done =
        QtConcurrent::run([writes = fileWrites_, writer = writer_, path = filePath_, bytes = fileText(), snapshot] {
            return writes->write(writer, path, bytes, snapshot);
        });
    // Recorded before the finish handler is attached, since backgroundWritten looks the entry up
    // by its snapshot number. unwritten_ stays true until then.
    inBackground_.push_back(BackgroundWrite{snapshot, changes_, done, std::move(waiting)});
    whenFinished<FailureOr<void>>(done, context_.get(),
                                  [this, snapshot](const QFuture<FailureOr<void>>&) { backgroundWritten(snapshot); });
}

void JsonFilePreferencesStore::backgroundWritten(std::uint64_t snapshot) {
    const auto running = std::find_if(inBackground_.begin(), inBackground_.end(),
                                      [snapshot](const BackgroundWrite& write) { return write.snapshot == snapshot; });
    // The destructor may have handled this snapshot already; each entry is answered once.
    if (running == inBackground_.end()) return;
    BackgroundWrite write = std::move(*running);
    // Removed before the callbacks run, as they may start further rewrites and change the list.
    inBackground_.erase(running);
    const FailureOr<void> written = futureOutcome(write.done);
    if (!written) {
        unwritten_ = true;
        // If changes_ was 6 at the snapshot and is 7 now, neither branch below applies and
        // unwritten_ keeps what the later change made of it.
        Console::writeLine(QStringLiteral("PreferencesStore: ") + written.failure().message);
    } else if (changes_ == write.changesSeen) {
        // Nothing changed since the snapshot: the file holds what memory does.
        unwritten_ = false;
    }
    for (const WriteOutcome& outcome : write.waiting)
        outcome(written);
}

FailureOr<void> JsonFilePreferencesStore::refuseOverwrite() const {
    Console::writeLine(QStringLiteral("PreferencesStore: ") + keptFile_);
    return GenericFailure(keptFile_);
}

QByteArray JsonFilePreferencesStore::fileText() const {
    // Written entry by entry: the store may hold many keys, and inserting each into one Json is linear.
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : values_) {
        text += first ? "\n  " : ",\n  ";
        text += Json(toStd(key)).dump() + ": " + value.dump();
        first = false;
    }
    // An empty map gives "{}" and a line end; otherwise each entry stands on its own indented
    // line, in the map's key order.
    text += first ? "}\n" : "\n}\n";
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

FailureOr<void> JsonFilePreferencesStore::persist() {
    if (!keptFile_.isEmpty()) {
        unwritten_ = true;
        return refuseOverwrite();
    }
    // The number just taken is the highest so far, so this write is not skipped; it may wait for a
    // worker that holds the mutex.
    const auto written = fileWrites_->write(writer_, filePath_, fileText(), ++fileWrites_->taken);
    unwritten_ = !written;
    if (!written) Console::writeLine(QStringLiteral("PreferencesStore: ") + written.failure().message);
    return written;
}

} // namespace morvik
