#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace morvik {

class CloudRecordsBackup;
class ProviderContainer;

// "Database Management": backs the school's cloud records up to a JSON file and restores such a file.
// While an operation runs the buttons are hidden; the status shows in a red box when it holds "failed"
// or "Error", else in a green one.
class BackupRestoreScreen final : public QWidget {
    Q_OBJECT
public:
    explicit BackupRestoreScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~BackupRestoreScreen() override;

    bool busy() const { return busy_; }
    QString status() const { return status_; }
    QPushButton* backupButton() const { return backup_; }
    QPushButton* restoreButton() const { return restore_; }
    QWidget* statusBox() const { return statusBox_; }
    // Whether the status box shows a failure.
    bool statusShowsFailure() const;

    void startBackup();
    // Asks for the file first; a cancelled choice changes nothing.
    void startRestore();

private:
    void setBusy(bool busy);
    void setStatus(const QString& status);
    std::unique_ptr<CloudRecordsBackup> makeRun();

    ProviderContainer& container_;
    QPushButton* backup_;
    QPushButton* restore_;
    QWidget* buttons_;
    QWidget* indicator_;
    QWidget* statusBox_;
    QLabel* statusText_;
    bool busy_ = false;
    QString status_;
    std::unique_ptr<CloudRecordsBackup> run_;
};

} // namespace morvik
