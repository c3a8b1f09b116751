#include "app/features/auth/data/session_seal.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <stdexcept>
#include <fcntl.h>
#include <unistd.h>

namespace morvik {
namespace {

constexpr QFileDevice::Permissions othersRights = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;
static_assert(crypto_auth_BYTES == 32, "codes are compared with crypto_verify_32");

QByteArray codeOf(const Json& record, const QByteArray& key) {
    const std::string text = record.dump();
    QByteArray code(crypto_auth_BYTES, Qt::Uninitialized);
    crypto_auth(reinterpret_cast<unsigned char*>(code.data()), reinterpret_cast<const unsigned char*>(text.data()),
                text.size(), reinterpret_cast<const unsigned char*>(key.constData()));
    return code;
}

// Creates the key file with owner-only rights in one step, so no other user ever sees it readable.
FailureOr<void> createKeyFile(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return ServerFailure(QStringLiteral("Cannot create the folder of ") + path);
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return {}; // another store made it first
        return ServerFailure(QStringLiteral("Cannot create the session key ") + path);
    }
    unsigned char key[crypto_auth_KEYBYTES];
    crypto_auth_keygen(key);
    const bool written = ::write(fd, key, sizeof key) == static_cast<ssize_t>(sizeof key) && ::fsync(fd) == 0;
    sodium_memzero(key, sizeof key);
    ::close(fd);
    if (!written) {
        QFile::remove(path);
        return ServerFailure(QStringLiteral("Cannot write the session key ") + path);
    }
    return {};
}

} // namespace

SessionSeal::SessionSeal(QString keyFilePath) : keyFilePath_(std::move(keyFilePath)) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

FailureOr<QByteArray> SessionSeal::readKey() const {
    QFile file(keyFilePath_);
    if (!file.exists()) return NotFoundFailure(QStringLiteral("No session key"));
    // A key others could read may have been used to forge a copy: it is not trusted.
    if ((file.permissions() & othersRights) != 0)
        return ServerFailure(QStringLiteral("The session key is readable by others"));
    if (!file.open(QIODevice::ReadOnly)) return ServerFailure(QStringLiteral("Cannot read the session key"));
    const QByteArray key = file.readAll();
    if (key.size() != crypto_auth_KEYBYTES) return ServerFailure(QStringLiteral("The session key is damaged"));
    return key;
}

FailureOr<QByteArray> SessionSeal::readOrCreateKey() const {
    FailureOr<QByteArray> key = readKey();
    if (key) return key;
    // A missing, damaged or exposed key is replaced; copies sealed with the old one stop verifying.
    if (key.failure().kind != Failure::Kind::notFound) QFile::remove(keyFilePath_);
    if (FailureOr<void> created = createKeyFile(keyFilePath_); !created) return created.failure();
    return readKey();
}

FailureOr<QString> SessionSeal::seal(const Json& record) const {
    FailureOr<QByteArray> key = readOrCreateKey();
    if (!key) return key.failure();
    Json sealed = record;
    sealed.erase(macKey);
    sealed[macKey] = codeOf(sealed, *key).toHex().toStdString();
    return fromStd(sealed.dump());
}

FailureOr<Json> SessionSeal::open(const QString& text) const {
    Json sealed = Json::parse(toStd(text), nullptr, false);
    if (!sealed.is_object()) return ServerFailure(QStringLiteral("not a JSON object"));
    const auto mac = sealed.find(macKey);
    if (mac == sealed.end() || !mac->is_string())
        return ServerFailure(QStringLiteral("no message authentication code"));
    const QByteArray code = QByteArray::fromHex(QByteArray::fromStdString(mac->get<std::string>()));
    sealed.erase(mac);
    FailureOr<QByteArray> key = readKey();
    if (!key) return key.failure();
    const QByteArray expected = codeOf(sealed, *key);
    if (code.size() != expected.size() ||
        crypto_verify_32(reinterpret_cast<const unsigned char*>(code.constData()),
                         reinterpret_cast<const unsigned char*>(expected.constData())) != 0)
        return ServerFailure(QStringLiteral("message authentication code does not verify"));
    return sealed;
}

} // namespace morvik
