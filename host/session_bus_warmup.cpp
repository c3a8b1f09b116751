#include "host/session_bus_warmup.h"

#include <QtCore/QThread>

#ifdef MORVIK_HOST_SESSION_BUS
#include <QtDBus/QDBusConnection>
#endif

namespace morvik {

SessionBusWarmup::SessionBusWarmup(std::function<void()> connect) : thread_(QThread::create(std::move(connect))) {
    thread_->setObjectName(QStringLiteral("SessionBusWarmup"));
    thread_->start();
}

SessionBusWarmup::~SessionBusWarmup() {
    thread_->wait();
}

void SessionBusWarmup::connectSessionBus() {
#ifdef MORVIK_HOST_SESSION_BUS
    // The process keeps one session connection, made on the first request: later ones return it.
    QDBusConnection::sessionBus();
#endif
}

} // namespace morvik
