#include "host/single_instance_guard.h"

#include <QtCore/QDir>
#include <QtCore/QLockFile>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace morvik {

namespace {
constexpr char activateMessage[] = "activate\n";
constexpr int connectTimeoutMs = 1000;
} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& name, QObject* parent) : QObject(parent), name_(name) {
    anotherInstanceRuns_ = !claim();
    if (!anotherInstanceRuns_) listenForActivation();
}

SingleInstanceGuard::~SingleInstanceGuard() {
#if defined(Q_OS_WIN)
    if (mutex_) CloseHandle(mutex_);
#endif
}

#if defined(Q_OS_WIN)
bool SingleInstanceGuard::claim() {
    mutex_ = CreateMutexW(nullptr, TRUE, reinterpret_cast<LPCWSTR>(name_.utf16()));
    // No handle at all: run without the guard.
    if (mutex_ && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex_);
        mutex_ = nullptr;
        return false;
    }
    return true;
}
#else
bool SingleInstanceGuard::claim() {
    lock_ = std::make_unique<QLockFile>(QDir::temp().filePath(plainName() + QStringLiteral(".lock")));
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return true;
    // A lock file that cannot be written at all leaves the program without the guard.
    return lock_->error() != QLockFile::LockFailedError;
}
#endif

void SingleInstanceGuard::listenForActivation() {
    QLocalServer::removeServer(serverName()); // a socket file left by a copy that crashed
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith("activate")) Q_EMIT activationRequested();
                peer->disconnectFromServer();
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    server_->listen(serverName());
}

QString SingleInstanceGuard::plainName() const {
    // The mutex name without its namespace, per user (per logon session on Windows).
    QString plain = name_;
    plain.replace(u'\\', u'_').replace(u'/', u'_');
#if defined(Q_OS_WIN)
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return QStringLiteral("%1-%2").arg(plain).arg(session);
#else
    return QStringLiteral("%1-%2").arg(plain).arg(::getuid());
#endif
}

QString SingleInstanceGuard::serverName() const {
#if defined(Q_OS_WIN)
    return plainName(); // a pipe name of its own, \\.\pipe\<name>
#else
    return QDir::temp().filePath(plainName() + QStringLiteral(".socket"));
#endif
}

bool SingleInstanceGuard::activateRunningInstance() const {
#if defined(Q_OS_WIN)
    // This copy was just started by the user and may take the foreground; it lets the running copy
    // take it instead, so that its window comes to the front rather than flashing in the task bar.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(connectTimeoutMs)) return false;
    socket.write(activateMessage);
    const bool sent = socket.waitForBytesWritten(connectTimeoutMs);
    socket.waitForDisconnected(connectTimeoutMs);
    return sent;
}

} // namespace morvik
