// A document upload of a 20 MB file against the embedded cloud (SQLite documents, folder file storage),
// in one school: "DocumentUploadOffTheLoop" is the repository's upload, which reads and sends the file on
// a thread of its own and writes the document on the event loop; its counter "longest turn ms" is the
// longest pass of the event loop from the call that starts it (counted as one) until the answer, and the
// bound is 50 ms. "DocumentUploadInOneTurn" is the same file read whole and stored in one call, as one
// turn of the event loop did it before, for comparison. Each iteration stores a new object.
#include "bench/bench_main.h"

#include "app/core/async/future_outcome.h"
#include "app/features/documents/data/document_repository_impl.h"
#include "app/core/utils/uuid.h"
#include "morvik/platform/clock.h"

#include "document_database/sqlite_document_database.h"
#include "storage/folder_file_storage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

constexpr qint64 uploadBenchBytes = 20LL * 1024 * 1024;
const QString uploadBenchSchool = QStringLiteral("school-bench");

// The school's cloud and a 20 MB file on the desk, made once.
struct UploadBenchCloud {
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;
    std::unique_ptr<FolderFileStorage> storage;
    QString localFile;

    UploadBenchCloud() {
        auto backend = SqliteDocumentDatabase::open(folder.filePath(QStringLiteral("cloud")));
        if (!backend) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
        storage = std::make_unique<FolderFileStorage>(folder.filePath(QStringLiteral("storage")),
                                                      folder.filePath(QStringLiteral("storage-metadata")));
        localFile = folder.filePath(QStringLiteral("scan.pdf"));
        QByteArray bytes(uploadBenchBytes, Qt::Uninitialized);
        for (qint64 i = 0; i < uploadBenchBytes; ++i)
            bytes[i] = char((i * 131 + i / 4099) % 251);
        QFile file(localFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != uploadBenchBytes) std::abort();
    }

    DocumentRepositoryImpl repository() const {
        const AppUser admin{
            .uid = QStringLiteral("admin-1"), .role = UserRole::schoolAdmin, .schoolId = uploadBenchSchool};
        return DocumentRepositoryImpl(*db, storage.get(),
                                      RegisterAccessSources{[admin] { return std::optional(admin); },
                                                            [] { return std::optional(uploadBenchSchool); }},
                                      Clock::system(), newUuidV4);
    }
};

UploadBenchCloud& uploadBenchCloud() {
    static UploadBenchCloud cloud;
    return cloud;
}

DocumentUpload uploadBenchFile(const UploadBenchCloud& cloud) {
    return {.localFile = cloud.localFile,
            .fileName = QStringLiteral("scan.pdf"),
            .title = QStringLiteral("Scan"),
            .category = QStringLiteral("General"),
            .contentType = QStringLiteral("application/pdf"),
            .uploadedBy = QStringLiteral("admin-1")};
}

void DocumentUploadOffTheLoop(benchmark::State& state) {
    UploadBenchCloud& cloud = uploadBenchCloud();
    DocumentRepositoryImpl repository = cloud.repository();
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer turn;
        turn.start();
        const QFuture<FailureOr<DocumentFile>> uploading = repository.uploadDocument(uploadBenchFile(cloud));
        longest = std::max(longest, turn.nsecsElapsed());
        while (!uploading.isFinished()) {
            turn.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed());
        }
        const FailureOr<DocumentFile> uploaded = futureAnswer(uploading);
        if (!uploaded || uploaded->sizeBytes != uploadBenchBytes) state.SkipWithError("upload failed");
    }
    state.counters["longest turn ms"] = double(longest) / 1e6;
    state.SetBytesProcessed(state.iterations() * uploadBenchBytes);
}
BENCHMARK(DocumentUploadOffTheLoop)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void DocumentUploadInOneTurn(benchmark::State& state) {
    UploadBenchCloud& cloud = uploadBenchCloud();
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer turn;
        turn.start();
        QFile file(cloud.localFile);
        if (!file.open(QIODevice::ReadOnly)) std::abort();
        const auto stored =
            cloud.storage->putData(QStringLiteral("documents/%1/%2/scan.pdf").arg(uploadBenchSchool, newUuidV4()),
                                   file.readAll(), {QStringLiteral("application/pdf"), {}});
        longest = std::max(longest, turn.nsecsElapsed());
        if (!stored) state.SkipWithError("upload failed");
    }
    state.counters["longest turn ms"] = double(longest) / 1e6;
    state.SetBytesProcessed(state.iterations() * uploadBenchBytes);
}
BENCHMARK(DocumentUploadInOneTurn)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
