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
#if defined(Q_OS_WIN)
    mutex_ = CreateMutexW(nullptr, TRUE, reinterpret_cast<LPCWSTR>(name_.utf16()));
    // No handle at all: run without the guard.
    anotherInstanceRuns_ = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
    if (anotherInstanceRuns_) {
        CloseHandle(mutex_);
        mutex_ = nullptr;
    }
#else
    lock_ = std::make_unique<QLockFile>(baseName() + QStringLiteral(".lock"));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        anotherInstanceRuns_ = lock_->error() == QLockFile::LockFailedError;
        return;
    }
    const QString socketPath = baseName() + QStringLiteral(".socket");
    QLocalServer::removeServer(socketPath); // a socket file left by a copy that crashed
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
    server_->listen(socketPath);
#endif
}

SingleInstanceGuard::~SingleInstanceGuard() {
#if defined(Q_OS_WIN)
    if (mutex_) CloseHandle(mutex_);
#endif
}

QString SingleInstanceGuard::baseName() const {
    // The mutex name without its namespace, in the temporary folder, per user.
    QString plain = name_;
    plain.replace(u'\\', u'_').replace(u'/', u'_');
#if defined(Q_OS_WIN)
    return QDir::temp().filePath(plain);
#else
    return QDir::temp().filePath(QStringLiteral("%1-%2").arg(plain).arg(::getuid()));
#endif
}

bool SingleInstanceGuard::activateRunningInstance() const {
#if defined(Q_OS_WIN)
    HWND window = FindWindowW(L"HOST_RUNNER_WINDOW", L"Morvik School ERP");
    if (!window) return false;
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    return true;
#else
    QLocalSocket socket;
    socket.connectToServer(baseName() + QStringLiteral(".socket"));
    if (!socket.waitForConnected(connectTimeoutMs)) return false;
    socket.write(activateMessage);
    const bool sent = socket.waitForBytesWritten(connectTimeoutMs);
    socket.waitForDisconnected(connectTimeoutMs);
    return sent;
#endif
}

} // namespace morvik
