/*
 * Keeps the session token as UTF-8 text in one file, where a file that cannot be opened reads as
 * an empty token.
 */
#include "auth/file_session_token_store.h"

#include "morvik/platform/atomic_file.h"

#include <QtCore/QFile>

namespace morvik {

FileSessionTokenStore::FileSessionTokenStore(QString path) : path_(std::move(path)) {}

QString FileSessionTokenStore::load() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Trimming drops a line break left after the token.
    return QString::fromUtf8(file.readAll()).trimmed();
}

PlatformResult<void> FileSessionTokenStore::save(const QString& token) {
    return writeFileAtomically(path_, token.toUtf8());
}

void FileSessionTokenStore::clear() {
    QFile::remove(path_);
}

} // namespace morvik
