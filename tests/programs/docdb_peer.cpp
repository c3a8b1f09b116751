// A second process on the embedded document store, for tests:
//   docdb_peer <folder> write <collection> <id> <text>   writes {"text": <text>} and exits 0;
//   docdb_peer <folder> watch <collection> <id>          prints "ready" after the first result of a live
//                                                        read, "seen" once <id> is in it (exit 0).
#include "document_database/sqlite_document_database.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <cstdio>

namespace {

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 5) return 2;
    auto opened = morvik::SqliteDocumentDatabase::open(arguments[1]);
    if (!opened) {
        say(opened.error().message().toUtf8().constData());
        return 1;
    }
    morvik::DocumentDatabase db(std::shared_ptr<morvik::DocumentDatabaseBackend>(std::move(*opened)));
    const QString& mode = arguments[2];
    const morvik::CollectionReference collection = db.collection(arguments[3]);

    if (mode == QStringLiteral("write") && arguments.size() == 6) {
        auto written = collection.doc(arguments[4]).set({{"text", arguments[5]}});
        say(written ? "written" : written.error().message().toUtf8().constData());
        return written ? 0 : 1;
    }
    if (mode != QStringLiteral("watch")) return 2;

    bool ready = false;
    auto registration =
        collection.addSnapshotListener([&](const morvik::PlatformResult<morvik::QuerySnapshot>& snapshot) {
            if (!snapshot) {
                say(snapshot.error().message().toUtf8().constData());
                QCoreApplication::exit(1);
                return;
            }
            if (!ready) {
                ready = true;
                say("ready");
            }
            for (const auto& document : *snapshot) {
                if (document.id() == arguments[4]) {
                    say("seen");
                    QCoreApplication::exit(0);
                }
            }
        });
    // Gives up rather than hang a test run.
    QTimer::singleShot(20000, &application, [] { QCoreApplication::exit(3); });
    return application.exec();
}
