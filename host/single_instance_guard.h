#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace morvik {

// Keeps the program to one running copy per user. On Windows the named mutex of the logon decides,
// elsewhere a per-user lock file. On every platform the first copy listens on a local socket of the
// same name (a named pipe on Windows), through which a later copy asks it to restore and raise its
// window.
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

    // The local socket's name: per user on Linux, per logon session on Windows.
    QString serverName() const;

Q_SIGNALS:
    // Another copy was started and asked this one to show its window.
    void activationRequested();

private:
    // Takes the guard; false when another copy holds it.
    bool claim();
    void listenForActivation();
    QString plainName() const;

    QString name_;
    bool anotherInstanceRuns_ = false;
#if defined(Q_OS_WIN)
    void* mutex_ = nullptr;
#else
    std::unique_ptr<QLockFile> lock_;
#endif
    std::unique_ptr<QLocalServer> server_;
};

} // namespace morvik
