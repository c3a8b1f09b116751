// A copy of the program's single-instance behaviour for tests: the first copy prints "first" and
// waits to be activated ("activated", exit 0); a later copy activates it, prints "second" and exits 0.
#include "host/single_instance_guard.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2) return 2;
    morvik::SingleInstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    if (guard.anotherInstanceRuns()) {
        std::puts(guard.activateRunningInstance() ? "second: activated the first" : "second: first not reachable");
        std::fflush(stdout);
        return 0;
    }
    QObject::connect(&guard, &morvik::SingleInstanceGuard::activationRequested, &application, [] {
        std::puts("activated");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    std::puts("first");
    std::fflush(stdout);
    return application.exec();
}
