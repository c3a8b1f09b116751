/*
 * Reads each table's JSON file from one folder and supplies the function that later replaces it.
 * LocalDatabaseBase drives it: it runs the function from contentReader, perhaps on a worker,
 * passes the result to adoptContent, and asks prepareTableWrite for a writer before each rewrite.
 * The reading code therefore fills a FileStoreContent of its own and touches no member of the
 * store; folder, problem and unreadable flags arrive in adoptContent.
 */
#include "app/core/offline/store/file_local_database.h"

#include "app/core/errors/failure_or.h"
#include "app/core/files/kept_aside_file.h"
#include "app/core/offline/store/local_table_file.h"
#include "app/core/utils/console.h"
#include "app/core/utils/stack_trace.h"

#include "morvik/platform/application_folders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <exception>

namespace morvik {

FileLocalDatabase::FileLocalDatabase(QString rootFolder, const Clock& clock, AtomicWriteOptions writeOptions)
    : LocalDatabaseBase(clock), configuredRoot_(std::move(rootFolder)), writeOptions_(std::move(writeOptions)) {}

// The flush belongs here and not in the base destructor: it calls the virtual prepareTableWrite,
// which no longer reaches this class once its own part is destroyed.
FileLocalDatabase::~FileLocalDatabase() {
    (void)flush();
}

QString FileLocalDatabase::defaultRootFolder() {
    return QDir(ApplicationFolders::applicationSupport()).filePath(QStringLiteral("devu_dediv/v1"));
}

QString FileLocalDatabase::tableFileName(LocalEntityType table) {
    return localEntityTypeName(table) + QStringLiteral(".json");
}

namespace {

// What the file backend found in its folder.
struct FileStoreContent final : LocalStoreContent {
    // The folder read, or empty when the store runs in memory only.
    QString root;
    std::optional<QString> problem;
    // By table index: true where a file exists but could not be loaded.
    std::array<bool, localEntityTypeCount> unreadable{};

    void runInMemoryOnly(const QString& error) {
        problem = error;
        // Gathered instead of printed, as this may run on a worker; takeContent prints the lines.
        consoleLines.append(QStringLiteral("LocalDatabaseIo init failed, memory only: ") + error + u'\n' +
                            currentStackTrace());
    }
};

// A rewrite cut short by a crash leaves its temporary file beside the table file; the table file
// itself still holds the previous content.
void removeInterruptedTableRewrites(const QString& root) {
    const QDir folder(root);
    for (const auto table : allLocalEntityTypes()) {
        const QStringList leftovers =
            folder.entryList({FileLocalDatabase::tableFileName(table) + QStringLiteral(".tmp.*")}, QDir::Files);
        for (const auto& name : leftovers)
            QFile::remove(folder.filePath(name));
    }
}

void readTableFileInto(FileStoreContent& content, LocalEntityType table, const QString& path) {
    // A missing file means an empty table, not an unreadable one, so nothing is moved aside before
    // its first write.
    if (!QFile::exists(path)) return;
    auto loaded = readLocalTableFile(path);
    if (!loaded) {
        // A bad file costs only its own table; the caller goes on with the next.
        content.unreadable[localEntityTypeIndex(table)] = true;
        content.consoleLines.append(QStringLiteral("LocalDatabaseIo load %1 failed: %2")
                                        .arg(localEntityTypeName(table), loaded.failure().message));
        return;
    }
    content.tables[localEntityTypeIndex(table)] = std::move(*loaded);
}

std::unique_ptr<LocalStoreContent> readFileStoreContent(const QString& root) {
    auto content = std::make_unique<FileStoreContent>();
    try {
        if (!createPrivateFolder(root)) {
            content->runInMemoryOnly(QStringLiteral("could not create the folder ") + root);
            return content;
        }
        removeInterruptedTableRewrites(root);
        for (const auto table : allLocalEntityTypes())
            readTableFileInto(*content, table, QDir(root).filePath(FileLocalDatabase::tableFileName(table)));
        // Set last: an exception before this point leaves the root empty, so files that were not
        // all gone through are never written over.
        content->root = root;
    } catch (const std::exception& error) {
        content->runInMemoryOnly(QString::fromUtf8(error.what()));
    }
    return content;
}

} // namespace

QString FileLocalDatabase::folderToRead() const {
    return configuredRoot_.isEmpty() ? defaultRootFolder() : configuredRoot_;
}

// The folder is worked out now and captured by value, so the returned function needs nothing of
// this object. When finding the folder throws, the returned function yields empty memory-only
// content that carries the error.
std::function<std::unique_ptr<LocalStoreContent>()> FileLocalDatabase::contentReader() const {
    try {
        return [root = folderToRead()] { return readFileStoreContent(root); };
    } catch (const std::exception& error) {
        return [error = QString::fromUtf8(error.what())]() -> std::unique_ptr<LocalStoreContent> {
            auto content = std::make_unique<FileStoreContent>();
            content->runInMemoryOnly(error);
            return content;
        };
    }
}

qint64 FileLocalDatabase::bytesToRead() const {
    try {
        const QDir root(folderToRead());
        qint64 bytes = 0;
        for (const auto table : allLocalEntityTypes())
            bytes += QFileInfo(root.filePath(tableFileName(table))).size();
        return bytes;
    } catch (const std::exception&) {
        return 0; // the reader reports it
    }
}

void FileLocalDatabase::adoptContent(LocalStoreContent& content) {
    // The cast holds because both functions contentReader can return make a FileStoreContent.
    auto& found = static_cast<FileStoreContent&>(content);
    root_ = found.root;
    problem_ = found.problem;
    unreadable_ = found.unreadable;
}

FailureOr<LocalDatabaseBase::TableWrite> FileLocalDatabase::prepareTableWrite(LocalEntityType table) {
    // An empty function, not a failure, tells startRewrite that there is no file to write.
    if (root_.isEmpty()) return TableWrite();
    const QString path = QDir(root_).filePath(tableFileName(table));
    // When the move fails the write is refused and the flag stays set, so the next attempt tries
    // the move again.
    if (unreadable_[localEntityTypeIndex(table)]) {
        if (auto kept = keepUnreadableFileAside(table, path); !kept) return kept.failure();
    }
    // Runs on a worker, so it holds copies of the path and options.
    return TableWrite([path, options = writeOptions_](const QByteArray& bytes) -> FailureOr<void> {
        return asFailureOr(writeFileAtomically(path, bytes, options), Failure::Kind::server, ErrorText::detail);
    });
}

FailureOr<void> FileLocalDatabase::keepUnreadableFileAside(LocalEntityType table, const QString& path) {
    // The file may have gone since it was read; then only the flag is cleared.
    if (QFile::exists(path)) {
        const auto aside = keepFileAside(path, clock().now());
        if (!aside) return aside.failure();
        Console::writeLine(QStringLiteral("LocalDatabaseIo kept the unreadable %1 as %2").arg(path, *aside));
    }
    unreadable_[localEntityTypeIndex(table)] = false;
    return {};
}

} // namespace morvik
