// Writes rows into a local store in a loop until it is killed: after each completed flush it prints
// "flushed <table> <id>" on standard output, so a test knows which rows must have reached the files.
// Usage: local_store_writer <root folder> <run name>
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/file_local_database.h"

#include <QtCore/QCoreApplication>

#include <cstdio>

using namespace morvik;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: local_store_writer <root folder> <run name>\n");
        return 2;
    }
    LocalDatabase db(std::make_unique<FileLocalDatabase>(QString::fromLocal8Bit(argv[1])));
    db.initialize();
    if (!db.isPersistent()) return 3;
    const std::string run = argv[2];
    // Bounded, so that a writer whose test went away ends by itself.
    for (int i = 0; i < 2000; ++i) {
        const auto table = i % 3 == 2 ? LocalEntityType::teacher : LocalEntityType::student;
        const std::string id = run + "-" + std::to_string(i);
        const Json row = {{"id", id},
                          {"name", "Pupil " + std::to_string(i)},
                          {"schoolId", "school-1"},
                          {"payload", {{"note", std::string(400, 'x')}, {"index", i}}}};
        if (!db.put(table, row) || !db.flush()) return 4;
        std::printf("flushed %s %s\n", localEntityTypeName(table).toUtf8().constData(), id.c_str());
        std::fflush(stdout);
    }
    return 0;
}
