#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik::secrets {

// Random values and digests for the sign-in service, all from libsodium's generator.

// `byteCount` random bytes as URL-safe base64 text without padding.
QString randomToken(int byteCount = 32);
// The digest a token is kept under, so the stored form cannot be used as the token.
QByteArray tokenDigest(const QString& token);
// A random account id: 28 letters and digits.
QString randomUid();
// A random password of letters and digits without the look-alikes (0/O, 1/l/I), at least one of each kind.
QString generatedPassword(int length = 20);

} // namespace morvik::secrets
