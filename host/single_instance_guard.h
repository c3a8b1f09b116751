#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace morvik {

// Keeps the program to one running copy per user. On Windows it is the named mutex of the logon and
// the running window is found by its class and title; elsewhere a per-user lock file decides and a
// local socket of the same name carries the request to restore and raise the running window.
class SingleInstanceGuard final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* mutexName = "Local\\MorvikSchoolERP_SingleInstance_Mutex";

    // `name` replaces the mutex name (tests run guards of their own).
    explicit SingleInstanceGuard(const QString& name = QString::fromLatin1(mutexName), QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when another copy holds the guard (this one should activate it and exit with 0).
    bool anotherInstanceRuns() const { return anotherInstanceRuns_; }

    // Asks the running copy to restore and raise its window; false when it could not be reached
    // (for example while it is still starting).
    bool activateRunningInstance() const;

Q_SIGNALS:
    // Another copy was started and asked this one to show its window.
    void activationRequested();

private:
    QString baseName() const;

    QString name_;
    bool anotherInstanceRuns_ = false;
#if defined(Q_OS_WIN)
    void* mutex_ = nullptr;
#else
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
#endif
};

} // namespace morvik
