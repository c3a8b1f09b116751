/*
 * Reads and writes files in a temporary folder, and points the data folder's environment variable
 * at one for an object's lifetime.
 */
#include "support/temporary_folder.h"

#include "morvik/platform/application_folders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace morvik::testing {

QByteArray TemporaryFolder::read(const QString& name) const {
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void TemporaryFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString path = filePath(name);
    // QFile creates no folders, so "a/b.txt" needs "a" made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

ScopedDataDir::ScopedDataDir() {
    // qgetenv gives empty bytes for an unset variable and an empty one alike; the flag tells them
    // apart.
    hadPrevious_ = qEnvironmentVariableIsSet(ApplicationFolders::dataDirVariable);
    previous_ = qgetenv(ApplicationFolders::dataDirVariable);
    qputenv(ApplicationFolders::dataDirVariable, folder_.path().toLocal8Bit());
}

// folder_ is removed after this body, when the variable no longer names it.
ScopedDataDir::~ScopedDataDir() {
    if (hadPrevious_)
        qputenv(ApplicationFolders::dataDirVariable, previous_);
    else
        qunsetenv(ApplicationFolders::dataDirVariable);
}

} // namespace morvik::testing
