#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik {

// A secret key in a file of its own, readable and writable by its owner alone. The file is made with
// those rights in one step, so no other user ever sees it readable, and a file that others may reach is
// not trusted: whoever could read it may have used it.
class OwnerOnlyKeyFile {
public:
    // `what` names the key in errors ("session key"); a key is exactly `keySize` bytes.
    OwnerOnlyKeyFile(QString path, QString what, qsizetype keySize);

    const QString& path() const { return path_; }

    // The key. Errors: "not-found" without a file, "permission-denied" when the group or others have any
    // right on it ("The <what> is readable by others"), "data-loss" when it is not a key of the size,
    // "internal" when it cannot be read.
    PlatformResult<QByteArray> read() const;
    // Makes the file (and its missing folders, owner-only) holding `key`; "already-exists" when a file is
    // there, which stays as it was.
    PlatformResult<void> create(const QByteArray& key) const;

private:
    QString path_;
    QString what_;
    qsizetype keySize_;
};

} // namespace morvik
