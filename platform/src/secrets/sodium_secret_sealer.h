#pragma once

#include "morvik/platform/owner_only_key_file.h"
#include "morvik/platform/secret_sealer_plugin.h"

namespace morvik {

// Seals with libsodium's secret box (XSalsa20-Poly1305) under one key in an owner-only file, a fresh
// random nonce per seal. The school and the reference are sealed together with the secret and checked
// when it is opened. The key file is read at each use, so a key made readable by others since is
// refused from then on; it is never replaced, as that would lose every secret sealed under it.
class SodiumSecretSealer final : public SecretSealerPlugin {
public:
    enum class KeyFileUse {
        createWhenMissing, // the embedded cloud: its first seal makes the key
        existingOnly,      // a desk of a shared cloud: the key `morvik-cloud init` wrote
    };

    SodiumSecretSealer(QString keyFilePath, KeyFileUse use);

    // Makes a key file at `path` unless one is there: true when it was made.
    static PlatformResult<bool> createKeyFile(const QString& path);

    PlatformResult<QString> seal(const QString& schoolId, const QString& reference,
                                 const QString& secret) const override;
    PlatformResult<QString> open(const QString& schoolId, const QString& reference,
                                 const QString& sealed) const override;

private:
    PlatformResult<QByteArray> key() const;

    OwnerOnlyKeyFile keyFile_;
    KeyFileUse use_;
};

} // namespace morvik
