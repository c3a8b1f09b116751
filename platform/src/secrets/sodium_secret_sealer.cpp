/*
 * Turns a secret into printable text and back: a fixed prefix, then the Base64 form of nonce,
 * authentication tag and ciphertext in that order. Sealing and opening fetch the key through the
 * same method, which can create the key file when the chosen use permits it. Both directions
 * depend on the same JSON member names and the same box layout, so a change to either must be made
 * on both sides, and values sealed earlier would no longer open.
 */
#include "secrets/sodium_secret_sealer.h"

#include "auth/sodium_runtime.h"

#include <nlohmann/json.hpp>
#include <sodium.h>

namespace morvik {

namespace {

const QString sealedSecretPrefix = QStringLiteral("sealed:v1:");
constexpr auto sealedSecretEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Reading and creating both build the key file object here, so they agree on its description and
// on the key length.
OwnerOnlyKeyFile sealerKeyFile(const QString& path) {
    return OwnerOnlyKeyFile(path, QStringLiteral("secrets key"), crypto_secretbox_KEYBYTES);
}

// What is sealed: the secret with the school and the reference it belongs to.
QByteArray sealedSecretContent(const QString& schoolId, const QString& reference, const QString& secret) {
    // JSON keeps the three texts apart: school "a" with reference "bc" gives other content than
    // school "ab" with reference "c", which plain joining would not.
    const nlohmann::json content{
        {"school", schoolId.toStdString()}, {"reference", reference.toStdString()}, {"secret", secret.toStdString()}};
    return QByteArray::fromStdString(content.dump());
}

// Used both when the box fails authentication and when its content names another school or
// reference, so the caller cannot tell from the error which check failed.
PlatformError sealedSecretRefused() {
    return PlatformError(errorCodes::permissionDenied,
                         QStringLiteral("The sealed value does not open for this school and key"));
}

class SealerKeyBytes {
public:
    explicit SealerKeyBytes(QByteArray bytes) : bytes_(std::move(bytes)) {}
    ~SealerKeyBytes() { sodium_memzero(bytes_.data(), static_cast<size_t>(bytes_.size())); }
    SealerKeyBytes(const SealerKeyBytes&) = delete;
    SealerKeyBytes& operator=(const SealerKeyBytes&) = delete;
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(bytes_.constData()); }

private:
    QByteArray bytes_;
};

} // namespace

SodiumSecretSealer::SodiumSecretSealer(QString keyFilePath, KeyFileUse use)
    : keyFile_(sealerKeyFile(keyFilePath)), use_(use) {
    // libsodium has to be initialised before its other functions are used; createKeyFile is static
    // and can run without an instance, so it does this for itself.
    ensureSodium();
}

PlatformResult<bool> SodiumSecretSealer::createKeyFile(const QString& path) {
    ensureSodium();
    QByteArray fresh(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(fresh.data()));
    const PlatformResult<void> created = sealerKeyFile(path).create(fresh);
    sodium_memzero(fresh.data(), static_cast<size_t>(fresh.size()));
    if (created) return true;
    // An existing file is an answer, not a failure: the caller gets false and the key just
    // generated is dropped.
    if (created.error().code() == errorCodes::alreadyExists) return false;
    return created.error();
}

PlatformResult<QByteArray> SodiumSecretSealer::key() const {
    PlatformResult<QByteArray> key = keyFile_.read();
    // Only a missing file leads to a new key, and only under createWhenMissing. Any other read
    // error is returned as it is, because a key file may be there that must not be replaced.
    if (key || key.error().code() != errorCodes::notFound || use_ != KeyFileUse::createWhenMissing) return key;
    if (auto made = createKeyFile(keyFile_.path()); !made) return made.error();
    // Read back instead of using the generated bytes: if another process made the file in between,
    // createKeyFile gives false and that key is the one to use.
    return keyFile_.read();
}

PlatformResult<QString> SodiumSecretSealer::seal(const QString& schoolId, const QString& reference,
                                                 const QString& secret) const {
    PlatformResult<QByteArray> read = key();
    if (!read) return read.error();
    const SealerKeyBytes keyBytes(*read);
    const QByteArray content = sealedSecretContent(schoolId, reference, secret);
    // The box is 24 bytes of nonce, 16 of tag and then as many bytes as the content has, so 100
    // bytes of content need 140.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + content.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A nonce must not be used twice under one key. It is no secret and travels in front of the
    // ciphertext, where open() finds it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(content.constData()),
                          static_cast<unsigned long long>(content.size()), nonce, keyBytes.data());
    return sealedSecretPrefix + QString::fromLatin1(box.toBase64(sealedSecretEncoding));
}

PlatformResult<QString> SodiumSecretSealer::open(const QString& schoolId, const QString& reference,
                                                 const QString& sealed) const {
    // Without the abort flag Qt would skip characters outside the alphabet, and a damaged value
    // could still decode. The prefix is cut off here but tested below, before the decoded bytes
    // are used.
    const auto decoded = QByteArray::fromBase64Encoding(sealed.mid(sealedSecretPrefix.size()).toLatin1(),
                                                        sealedSecretEncoding | QByteArray::AbortOnBase64DecodingErrors);
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // The format is checked before the key is read, so text that is no sealed value gives
    // "data-loss" whatever the state of the key file. The size test also keeps the content length
    // below from going negative.
    if (!sealed.startsWith(sealedSecretPrefix) || !decoded || decoded.decoded.size() < overhead)
        return PlatformError(QStringLiteral("data-loss"), QStringLiteral("Not a sealed value"));
    PlatformResult<QByteArray> read = key();
    if (!read) return read.error();
    const SealerKeyBytes keyBytes(*read);
    const QByteArray& box = decoded.decoded;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray content(box.size() - overhead, Qt::Uninitialized);
    // Authenticates before decrypting: a wrong key or a single changed byte gives a non-zero
    // result.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(content.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce, keyBytes.data()) != 0)
        return sealedSecretRefused();
    // With exceptions turned off, text that is not JSON gives a discarded value, which fails the
    // is_object test below.
    const nlohmann::json parsed = nlohmann::json::parse(content.toStdString(), nullptr, false);
    sodium_memzero(content.data(), static_cast<size_t>(content.size()));
    const auto textOf = [&parsed](const char* member) {
        const auto found = parsed.is_object() ? parsed.find(member) : parsed.end();
        return found != parsed.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                           : QString();
    };
    if (!parsed.is_object() || textOf("school") != schoolId || textOf("reference") != reference)
        return sealedSecretRefused();
    return textOf("secret");
}

} // namespace morvik
