/*
 * Keeps text and JSON objects in the preferences store, with the JSON calls turning objects into
 * text and back. Access goes through bound_, which is null until initialize() and stays null
 * without a store; a write then reports success although nothing is kept.
 */
#include "app/core/desktop/native_storage_provider.h"

#include "app/core/desktop/native_path_resolver.h"
#include "app/core/plugins/preferences_store.h"

namespace morvik {

void NativeStorageProvider::initialize() {
    paths_.initialize();
    bound_ = store_;
}

std::optional<QString> NativeStorageProvider::getString(const QString& key) const {
    if (!bound_) return std::nullopt;
    return bound_->getString(storeKey(key));
}

FailureOr<void> NativeStorageProvider::setString(const QString& key, const QString& text) {
    if (!bound_) return {};
    return bound_->setString(storeKey(key), text);
}

std::optional<Json> NativeStorageProvider::getJson(const QString& key) const {
    const auto text = getString(key);
    if (!text) return std::nullopt;
    const QByteArray bytes = text->toUtf8();
    // With exceptions turned off, text that is not JSON parses to a discarded value. That is not
    // an object either, so the single check below covers both cases.
    Json value = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!value.is_object()) return std::nullopt;
    return value;
}

FailureOr<void> NativeStorageProvider::setJson(const QString& key, const Json& object) {
    return setString(key, fromStd(object.dump()));
}

void NativeStorageProvider::setJsonInBackground(const QString& key, const Json& object,
                                                std::function<void(const FailureOr<void>&)> written) {
    if (!bound_) return written({});
    bound_->setValuesInBackground({{storeKey(key), fromStd(object.dump())}}, std::move(written));
}

} // namespace morvik
