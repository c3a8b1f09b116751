#include "app/core/offline/store/file_local_database.h"

#include "app/core/errors/failure_or.h"
#include "app/core/files/kept_aside_file.h"
#include "app/core/offline/store/local_table_file.h"
#include "app/core/utils/console.h"
#include "app/core/utils/stack_trace.h"

#include "morvik/platform/application_folders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <exception>

namespace morvik {

FileLocalDatabase::FileLocalDatabase(QString rootFolder, const Clock& clock, AtomicWriteOptions writeOptions)
    : LocalDatabaseBase(clock), configuredRoot_(std::move(rootFolder)), writeOptions_(std::move(writeOptions)) {}

FileLocalDatabase::~FileLocalDatabase() {
    (void)flush();
}

QString FileLocalDatabase::defaultRootFolder() {
    return QDir(ApplicationFolders::applicationSupport()).filePath(QStringLiteral("devu_dediv/v1"));
}

QString FileLocalDatabase::tableFileName(LocalEntityType table) {
    return localEntityTypeName(table) + QStringLiteral(".json");
}

void FileLocalDatabase::initializeBackend() {
    try {
        const QString root = configuredRoot_.isEmpty() ? defaultRootFolder() : configuredRoot_;
        if (!createPrivateFolder(root)) {
            runInMemoryOnly(QStringLiteral("could not create the folder ") + root);
            return;
        }
        removeInterruptedRewrites(root);
        for (const auto table : allLocalEntityTypes())
            loadTable(table, QDir(root).filePath(tableFileName(table)));
        root_ = root;
    } catch (const std::exception& error) {
        runInMemoryOnly(QString::fromUtf8(error.what()));
    }
}

void FileLocalDatabase::loadTable(LocalEntityType table, const QString& path) {
    if (!QFile::exists(path)) return;
    auto loaded = readLocalTableFile(path);
    if (!loaded) {
        unreadable_[localEntityTypeIndex(table)] = true;
        Console::writeLine(QStringLiteral("LocalDatabaseIo load %1 failed: %2")
                               .arg(localEntityTypeName(table), loaded.failure().message));
        return;
    }
    insertLoadedTable(table, std::move(*loaded));
}

// A rewrite cut short by a crash leaves its temporary file beside the table file; the table file
// itself still holds the previous content.
void FileLocalDatabase::removeInterruptedRewrites(const QString& root) const {
    const QDir folder(root);
    for (const auto table : allLocalEntityTypes()) {
        const QStringList leftovers = folder.entryList({tableFileName(table) + QStringLiteral(".tmp.*")}, QDir::Files);
        for (const auto& name : leftovers)
            QFile::remove(folder.filePath(name));
    }
}

void FileLocalDatabase::runInMemoryOnly(const QString& error) {
    problem_ = error;
    Console::writeLine(QStringLiteral("LocalDatabaseIo init failed, memory only: ") + error + u'\n' +
                       currentStackTrace());
}

FailureOr<void> FileLocalDatabase::persist(LocalEntityType table) {
    if (root_.isEmpty()) return {};
    const QString path = QDir(root_).filePath(tableFileName(table));
    if (unreadable_[localEntityTypeIndex(table)]) {
        if (auto kept = keepUnreadableFileAside(table, path); !kept) return kept;
    }
    return asFailureOr(writeFileAtomically(path, encodeTable(table), writeOptions_), Failure::Kind::server,
                       ErrorText::detail);
}

FailureOr<void> FileLocalDatabase::keepUnreadableFileAside(LocalEntityType table, const QString& path) {
    if (QFile::exists(path)) {
        const auto aside = keepFileAside(path, clock().now());
        if (!aside) return aside.failure();
        Console::writeLine(QStringLiteral("LocalDatabaseIo kept the unreadable %1 as %2").arg(path, *aside));
    }
    unreadable_[localEntityTypeIndex(table)] = false;
    return {};
}

} // namespace morvik
