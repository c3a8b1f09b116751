#pragma once

#include "app/core/errors/failure_or.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/json.h"

#include <QtCore/QFuture>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class QObject;

namespace morvik {

// One typed value of the store, and several values under their keys.
using PreferenceValue = std::variant<QString, bool, qint64, double, QStringList>;
using PreferenceValues = std::vector<std::pair<QString, PreferenceValue>>;

// The key-value preferences store: typed values (text, boolean, integer, real, list of text) under
// text keys. A read of a key that holds another type gives nothing. Every change is written through
// at once; a write that fails keeps the change in memory, reports the failure, and the next change
// writes the whole store again.
class PreferencesStore {
public:
    // Receives the outcome of a write that runs later.
    using WriteOutcome = std::function<void(const FailureOr<void>& written)>;

    virtual ~PreferencesStore() = default;

    virtual std::optional<QString> getString(const QString& key) const = 0;
    virtual std::optional<bool> getBool(const QString& key) const = 0;
    virtual std::optional<qint64> getInt(const QString& key) const = 0;
    virtual std::optional<double> getDouble(const QString& key) const = 0;
    virtual std::optional<QStringList> getStringList(const QString& key) const = 0;

    virtual FailureOr<void> setString(const QString& key, const QString& value) = 0;
    virtual FailureOr<void> setBool(const QString& key, bool value) = 0;
    virtual FailureOr<void> setInt(const QString& key, qint64 value) = 0;
    virtual FailureOr<void> setDouble(const QString& key, double value) = 0;
    virtual FailureOr<void> setStringList(const QString& key, const QStringList& value) = 0;

    // Stores every value with one write and answers with its outcome. When every value is already
    // stored as it is (and nothing earlier is still unwritten) nothing is written.
    virtual FailureOr<void> setValues(const PreferenceValues& values) = 0;
    // The same, but the write joins every other change made within this turn of the event loop into
    // one rewrite that runs in the next turn; `written` (when given) then gets that rewrite's outcome.
    // Without an event loop the write runs at once. Nothing to write answers success at once.
    virtual void setValuesInNextTurn(const PreferenceValues& values, WriteOutcome written = {}) = 0;
    // The same, but the disk write of that rewrite runs on a worker thread, so that the event loop never
    // waits for the disk; `written` gets its outcome on the event loop. Rewrites are never overtaken by
    // older ones: the file always ends with the newest content written.
    virtual void setValuesInBackground(const PreferenceValues& values, WriteOutcome written = {}) = 0;

    virtual bool containsKey(const QString& key) const = 0;
    virtual QStringList keys() const = 0;
    virtual FailureOr<void> remove(const QString& key) = 0;
    virtual FailureOr<void> clear() = 0;
};

// The store as one JSON object in a file, rewritten atomically. Changes made through
// `setValuesInNextTurn` or `setValuesInBackground` wait for the next turn of the event loop; they are
// also written when the application is about to quit, when the store goes, and by `flush`. The store
// goes only after the rewrites running on a worker have ended, and hands their outcomes on then. A file that exists but
// cannot be read, or not as a JSON object, is moved aside ("<file>.corrupt-<local time>", said on the console) and the
// store starts empty; while a file that could not be moved aside is there, every write fails rather than overwrite it.
class JsonFilePreferencesStore final : public PreferencesStore {
public:
    using Writer = std::function<FailureOr<void>(const QString& path, const QByteArray& bytes)>;

    explicit JsonFilePreferencesStore(QString filePath, Writer writer = {}, const Clock& clock = Clock::system());
    ~JsonFilePreferencesStore() override;
    JsonFilePreferencesStore(const JsonFilePreferencesStore&) = delete;
    JsonFilePreferencesStore& operator=(const JsonFilePreferencesStore&) = delete;

    // Runs the rewrites waiting for the next turn now (background ones too, here on this thread) and
    // hands the outcome to those waiting for them. Nothing waiting: success.
    FailureOr<void> flush();
    bool hasPendingWrite() const { return flushQueued_ || backgroundQueued_ || !inBackground_.empty(); }

    // "preferences.json" in the application support folder.
    static QString defaultFilePath();

    const QString& filePath() const { return filePath_; }

    std::optional<QString> getString(const QString& key) const override;
    std::optional<bool> getBool(const QString& key) const override;
    std::optional<qint64> getInt(const QString& key) const override;
    std::optional<double> getDouble(const QString& key) const override;
    std::optional<QStringList> getStringList(const QString& key) const override;

    FailureOr<void> setString(const QString& key, const QString& value) override;
    FailureOr<void> setBool(const QString& key, bool value) override;
    FailureOr<void> setInt(const QString& key, qint64 value) override;
    FailureOr<void> setDouble(const QString& key, double value) override;
    FailureOr<void> setStringList(const QString& key, const QStringList& value) override;

    FailureOr<void> setValues(const PreferenceValues& values) override;
    void setValuesInNextTurn(const PreferenceValues& values, WriteOutcome written = {}) override;
    void setValuesInBackground(const PreferenceValues& values, WriteOutcome written = {}) override;

    bool containsKey(const QString& key) const override;
    QStringList keys() const override;
    FailureOr<void> remove(const QString& key) override;
    FailureOr<void> clear() override;

private:
    struct FileWrites;
    void load();
    void keepAside(const QString& problem);
    const Json* find(const QString& key) const;
    FailureOr<void> put(const QString& key, Json value);
    // Stores the values in memory; true when any of them differs from what was stored.
    bool apply(const PreferenceValues& values);
    FailureOr<void> persist();
    // Queues `write` for the next turn of the event loop (once) and the flush at quit.
    void queueOnEventLoop(bool& queued, const std::function<void()>& write);
    FailureOr<void> writeWaiting();
    void writeInBackground();
    void backgroundWritten(std::uint64_t snapshot);
    FailureOr<void> refuseOverwrite() const;
    QByteArray fileText() const;

    QString filePath_;
    Writer writer_;
    const Clock& clock_;
    std::map<QString, Json> values_;
    // Memory holds changes the file does not (a write failed or waits for the next turn).
    bool unwritten_ = false;
    // Why the file must not be overwritten (it could not be read nor moved aside); empty when it may.
    QString keptFile_;
    // Those waiting for the next turn's rewrite, and whether it is queued on the event loop.
    std::vector<WriteOutcome> waiting_;
    bool flushQueued_ = false;
    bool quitHooked_ = false;
    // Counts the changes to memory, so that a background rewrite knows whether it wrote the latest.
    std::uint64_t changes_ = 0;
    // Those waiting for the next background rewrite, whether it is queued, and the ones running.
    std::vector<WriteOutcome> waitingForBackground_;
    bool backgroundQueued_ = false;
    struct BackgroundWrite {
        std::uint64_t snapshot;
        // `changes_` when the snapshot was taken.
        std::uint64_t changesSeen;
        QFuture<FailureOr<void>> done;
        std::vector<WriteOutcome> waiting;
    };
    std::vector<BackgroundWrite> inBackground_;
    // Every rewrite of the file, on this thread or a worker, goes through this one at a time.
    std::shared_ptr<FileWrites> fileWrites_;
    // Queued rewrites and the flush at quit run on this object, so they end with the store.
    std::unique_ptr<QObject> context_;
};

} // namespace morvik
