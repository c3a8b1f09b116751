#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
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

// The store as one JSON object in a file, rewritten atomically on every change. A file that cannot be
// read as a JSON object is moved aside ("<file>.corrupt-<time>") and the store starts empty.
class JsonFilePreferencesStore final : public PreferencesStore {
public:
    using Writer = std::function<FailureOr<void>(const QString& path, const QByteArray& bytes)>;

    explicit JsonFilePreferencesStore(QString filePath, Writer writer = {});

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
    const Json* find(const QString& key) const;
    FailureOr<void> put(const QString& key, Json value);
    FailureOr<void> persist() const;

    QString filePath_;
    Writer writer_;
    std::map<QString, Json> values_;
};

} // namespace morvik
