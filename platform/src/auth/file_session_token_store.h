#pragma once

#include "morvik/platform/authentication.h"

#include <QtCore/QString>

namespace morvik {

// Keeps an app instance's session token in one file that only its owner may read or write. The file
// holds the token alone (never a password) and is replaced atomically, so it is always either the
// old token or the new one.
class FileSessionTokenStore final : public SessionTokenStore {
public:
    explicit FileSessionTokenStore(QString path);

    const QString& path() const { return path_; }

    QString load() override;
    PlatformResult<void> save(const QString& token) override;
    void clear() override;

private:
    QString path_;
};

} // namespace morvik
