#include "app/core/plugins/preferences_store.h"

#include "app/core/errors/failure_or.h"
#include "app/core/utils/console.h"
#include "app/core/utils/date_time_text.h"

#include "morvik/platform/application_folders.h"
#include "morvik/platform/atomic_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace morvik {

JsonFilePreferencesStore::JsonFilePreferencesStore(QString filePath, Writer writer)
    : filePath_(std::move(filePath)), writer_(std::move(writer)) {
    if (!writer_)
        writer_ = [](const QString& path, const QByteArray& bytes) {
            return asFailureOr(writeFileAtomically(path, bytes), Failure::Kind::server, ErrorText::detail);
        };
    load();
}

QString JsonFilePreferencesStore::defaultFilePath() {
    return QDir(ApplicationFolders::applicationSupport()).filePath(QStringLiteral("preferences.json"));
}

JsonFilePreferencesStore& JsonFilePreferencesStore::instance() {
    static JsonFilePreferencesStore store(defaultFilePath());
    return store;
}

void JsonFilePreferencesStore::load() {
    QFile file(filePath_);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        Console::writeLine(QStringLiteral("PreferencesStore: could not read %1: %2").arg(filePath_, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The outer object is parsed unordered (its keys may be many); each value keeps its own order.
    const auto document = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (document.is_object()) {
        for (const auto& [key, value] : document.items()) values_[fromStd(key)] = Json::parse(value.dump());
        return;
    }
    // Never overwrite what could not be read: keep it aside for a person to look at.
    const QString aside = filePath_ + QStringLiteral(".corrupt-") +
                          isoDateTimeText(QDateTime::currentDateTime()).replace(u':', u'-');
    const bool moved = QFile::rename(filePath_, aside);
    Console::writeLine(QStringLiteral("PreferencesStore: %1 is not a JSON object; %2")
                           .arg(filePath_, moved ? QStringLiteral("kept aside as ") + aside
                                                 : QStringLiteral("it could not be moved aside")));
}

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
    if (!value || !value->is_number_float()) return std::nullopt;
    return value->get<double>();
}

std::optional<QStringList> JsonFilePreferencesStore::getStringList(const QString& key) const {
    const Json* value = find(key);
    if (!value || !value->is_array()) return std::nullopt;
    QStringList list;
    for (const auto& item : *value) {
        if (!item.is_string()) return std::nullopt;
        list << fromStd(item.get<std::string>());
    }
    return list;
}

FailureOr<void> JsonFilePreferencesStore::setString(const QString& key, const QString& value) {
    return put(key, toStd(value));
}

FailureOr<void> JsonFilePreferencesStore::setBool(const QString& key, bool value) { return put(key, value); }

FailureOr<void> JsonFilePreferencesStore::setInt(const QString& key, qint64 value) { return put(key, value); }

FailureOr<void> JsonFilePreferencesStore::setDouble(const QString& key, double value) { return put(key, value); }

FailureOr<void> JsonFilePreferencesStore::setStringList(const QString& key, const QStringList& value) {
    Json list = Json::array();
    for (const auto& item : value) list.push_back(toStd(item));
    return put(key, std::move(list));
}

bool JsonFilePreferencesStore::containsKey(const QString& key) const { return values_.count(key) > 0; }

QStringList JsonFilePreferencesStore::keys() const {
    QStringList list;
    for (const auto& entry : values_) list << entry.first;
    return list;
}

FailureOr<void> JsonFilePreferencesStore::remove(const QString& key) {
    if (values_.erase(key) == 0) return {};
    return persist();
}

FailureOr<void> JsonFilePreferencesStore::clear() {
    values_.clear();
    return persist();
}

FailureOr<void> JsonFilePreferencesStore::put(const QString& key, Json value) {
    values_[key] = std::move(value);
    return persist();
}

FailureOr<void> JsonFilePreferencesStore::persist() const {
    // Written entry by entry: the store may hold many keys, and inserting each into one Json is linear.
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : values_) {
        text += first ? "\n  " : ",\n  ";
        text += Json(toStd(key)).dump() + ": " + value.dump();
        first = false;
    }
    text += first ? "}\n" : "\n}\n";
    const auto written = writer_(filePath_, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (!written) Console::writeLine(QStringLiteral("PreferencesStore: ") + written.failure().message);
    return written;
}

} // namespace morvik
