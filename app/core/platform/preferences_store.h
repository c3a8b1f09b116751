#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace morvik {

// The key-value preferences store: typed values (text, boolean, integer, real, list of text) under
// text keys. A read of a key that holds another type gives nothing. Every change is written through
// at once; a write that fails keeps the change in memory, reports the failure, and the next change
// writes the whole store again.
class PreferencesStore {
public:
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

    virtual bool containsKey(const QString& key) const = 0;
    virtual QStringList keys() const = 0;
    virtual FailureOr<void> remove(const QString& key) = 0;
    virtual FailureOr<void> clear() = 0;
};

// The store as one JSON object in a file, rewritten atomically. While an application object exists,
// the changes made within one turn of the event loop are joined into one rewrite that runs in the next
// turn (a drag of the window changes many keys many times); `flush` runs it now, and it also runs when
// the application is about to quit and when the store is destroyed. A change then answers at once and
// a failed rewrite is reported on the console, keeps the changes in memory and is tried again with the
// next change. Without an application object every change is written through and answers with the
// write's outcome. A file that cannot be read, or not as a JSON object, is moved aside
// ("<file>.corrupt-<time>") and the store starts empty; one that cannot even be moved aside is never
// overwritten (every write then fails).
class JsonFilePreferencesStore final : public PreferencesStore {
public:
    using Writer = std::function<FailureOr<void>(const QString& path, const QByteArray& bytes)>;

    explicit JsonFilePreferencesStore(QString filePath, Writer writer = {});
    ~JsonFilePreferencesStore() override;
    JsonFilePreferencesStore(const JsonFilePreferencesStore&) = delete;
    JsonFilePreferencesStore& operator=(const JsonFilePreferencesStore&) = delete;

    // Runs the pending rewrite now; its failure is returned (and reported). Nothing pending: success.
    FailureOr<void> flush();
    bool hasPendingWrite() const { return pending_; }

    // The process-wide store in the application support folder ("preferences.json").
    static JsonFilePreferencesStore& instance();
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

    bool containsKey(const QString& key) const override;
    QStringList keys() const override;
    FailureOr<void> remove(const QString& key) override;
    FailureOr<void> clear() override;

private:
    void load();
    void keepAside(const QString& problem);
    const Json* find(const QString& key) const;
    FailureOr<void> put(const QString& key, Json value);
    // A change: written in the next turn of the event loop, or at once without an application object.
    FailureOr<void> changed();
    FailureOr<void> persist() const;

    QString filePath_;
    Writer writer_;
    std::map<QString, Json> values_;
    bool pending_ = false;
    // Why the file must not be overwritten (it could not be read nor moved aside); empty when it may.
    QString keptFile_;
    // Lets a rewrite queued on the event loop see whether the store is still there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace morvik
