// Rewrites a file through SafeFileIo and stops at a chosen step so that the test can kill it there.
// Usage: safe_write_child <path> <content> <stop step: createTemporary|write|sync|rename|copy|replaceWithCopy|done>
// With "copy" or "replaceWithCopy" the rename fails, so that the copy fallback runs.
// Each step's name is written to standard output as it is reached; at the stop step the program waits
// for standard input to close, which never happens before the test kills it.
#include "app/core/files/safe_file_io.h"

#include <cstdio>
#include <cstring>

namespace {
const char* stepName(morvik::AtomicWriteStep step) {
    switch (step) {
    case morvik::AtomicWriteStep::createTemporary:
        return "createTemporary";
    case morvik::AtomicWriteStep::write:
        return "write";
    case morvik::AtomicWriteStep::sync:
        return "sync";
    case morvik::AtomicWriteStep::rename:
        return "rename";
    case morvik::AtomicWriteStep::copy:
        return "copy";
    case morvik::AtomicWriteStep::replaceWithCopy:
        return "replaceWithCopy";
    }
    return "unknown";
}

void reach(const char* step, const char* stopAt) {
    std::printf("%s\n", step);
    std::fflush(stdout);
    if (std::strcmp(step, stopAt) != 0) return;
    while (std::getchar() != EOF) {
    }
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const char* stopAt = argv[3];
    const bool failRename = std::strcmp(stopAt, "copy") == 0 || std::strcmp(stopAt, "replaceWithCopy") == 0;
    const morvik::SafeFileIo fileIo([stopAt, failRename](morvik::AtomicWriteStep step) {
        reach(stepName(step), stopAt);
        return !(failRename && step == morvik::AtomicWriteStep::rename);
    });
    const auto written = fileIo.writeBytes(QString::fromLocal8Bit(argv[1]), QByteArray(argv[2]));
    if (!written) return 1;
    reach("done", stopAt);
    return 0;
}
