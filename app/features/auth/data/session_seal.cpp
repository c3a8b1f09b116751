/*
 * Adds a message authentication code to a JSON record and checks it on the way back, using
 * libsodium's crypto_auth with a key kept in a file. Both directions compute the code over the
 * record's dump without its mac field, so they must strip and serialise it alike. Sealing makes a
 * key when it can read none, while opening only reads one. The record itself stays readable: the
 * code reveals changes and hides nothing.
 */
#include "app/features/auth/data/session_seal.h"

#include "morvik/platform/owner_only_key_file.h"

#include <QtCore/QFile>

#include <sodium.h>

#include <stdexcept>

namespace morvik {
namespace {

static_assert(crypto_auth_BYTES == 32, "codes are compared with crypto_verify_32");

// The code covers the dumped JSON, not the stored characters. Extra blanks between fields
// therefore still verify after parsing, while a changed value does not.
QByteArray codeOf(const Json& record, const QByteArray& key) {
    const std::string text = record.dump();
    QByteArray code(crypto_auth_BYTES, Qt::Uninitialized);
    crypto_auth(reinterpret_cast<unsigned char*>(code.data()), reinterpret_cast<const unsigned char*>(text.data()),
                text.size(), reinterpret_cast<const unsigned char*>(key.constData()));
    return code;
}

OwnerOnlyKeyFile sessionKeyFile(const QString& path) {
    return OwnerOnlyKeyFile(path, QStringLiteral("session key"), crypto_auth_KEYBYTES);
}

} // namespace

SessionSeal::SessionSeal(QString keyFilePath) : keyFilePath_(std::move(keyFilePath)) {
    // sodium_init returns 1 when the library is already initialised, so creating several seals is
    // fine; only a negative result is an error.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

FailureOr<QByteArray> SessionSeal::readKey() const {
    PlatformResult<QByteArray> key = sessionKeyFile(keyFilePath_).read();
    if (key) return *key;
    // Not found keeps its own failure kind because readOrCreateKey removes the key file for every
    // other kind.
    if (key.error().code() == errorCodes::notFound) return NotFoundFailure(key.error().detail());
    return ServerFailure(key.error().detail());
}

FailureOr<QByteArray> SessionSeal::readOrCreateKey() const {
    FailureOr<QByteArray> key = readKey();
    if (key) return key;
    // A missing, damaged or exposed key is replaced; copies sealed with the old one stop verifying.
    if (key.failure().kind != Failure::Kind::notFound) QFile::remove(keyFilePath_);
    QByteArray fresh(crypto_auth_KEYBYTES, Qt::Uninitialized);
    crypto_auth_keygen(reinterpret_cast<unsigned char*>(fresh.data()));
    const PlatformResult<void> created = sessionKeyFile(keyFilePath_).create(fresh);
    // The local bytes are wiped and the key is read again from the file, so a store that lost the
    // race to create it uses the winner's key, not its own.
    sodium_memzero(fresh.data(), static_cast<size_t>(fresh.size()));
    // Another store may have made it first.
    if (!created && created.error().code() != errorCodes::alreadyExists) return ServerFailure(created.error().detail());
    return readKey();
}

FailureOr<QString> SessionSeal::seal(const Json& record) const {
    FailureOr<QByteArray> key = readOrCreateKey();
    if (!key) return key.failure();
    Json sealed = record;
    // A mac already in the record must not be covered by the new code, since open() removes that
    // field before checking.
    sealed.erase(macKey);
    // The right side of an assignment is evaluated first, so the code is computed before
    // sealed[macKey] adds the field.
    sealed[macKey] = codeOf(sealed, *key).toHex().toStdString();
    return fromStd(sealed.dump());
}

FailureOr<Json> SessionSeal::open(const QString& text) const {
    // With exceptions turned off, unparsable text gives a discarded value, which is not an object
    // and fails the next check.
    Json sealed = Json::parse(toStd(text), nullptr, false);
    if (!sealed.is_object()) return ServerFailure(QStringLiteral("not a JSON object"));
    const auto mac = sealed.find(macKey);
    if (mac == sealed.end() || !mac->is_string())
        return ServerFailure(QStringLiteral("no message authentication code"));
    const QByteArray code = QByteArray::fromHex(QByteArray::fromStdString(mac->get<std::string>()));
    sealed.erase(mac);
    // Reads without creating: a fresh key could not verify an existing copy.
    FailureOr<QByteArray> key = readKey();
    if (!key) return key.failure();
    const QByteArray expected = codeOf(sealed, *key);
    // The size comes first because crypto_verify_32 reads 32 bytes from each side. A mac of 10 hex
    // digits decodes to 5 bytes and is refused here.
    if (code.size() != expected.size() ||
        crypto_verify_32(reinterpret_cast<const unsigned char*>(code.constData()),
                         reinterpret_cast<const unsigned char*>(expected.constData())) != 0)
        return ServerFailure(QStringLiteral("message authentication code does not verify"));
    return sealed;
}

} // namespace morvik
