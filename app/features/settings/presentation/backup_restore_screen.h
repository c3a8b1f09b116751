#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace morvik {

class CloudBackupJob;
class ConfirmDialog;
class ProviderContainer;
struct CloudRestorePreview;

// "Database Management": backs the school's cloud records up to a JSON file and restores such a file,
// once the user has seen what it holds and confirmed. The operation is the session's (`CloudBackupJob`):
// it runs on when the screen is left, and a screen opened later shows it running or its outcome. While
// one runs the buttons are hidden; the status shows in a red box when it holds "failed" or "Error", else
// in a green one.
class BackupRestoreScreen final : public QWidget {
    Q_OBJECT
public:
    explicit BackupRestoreScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~BackupRestoreScreen() override;

    bool busy() const;
    QString status() const;
    QPushButton* backupButton() const { return backup_; }
    QPushButton* restoreButton() const { return restore_; }
    QWidget* statusBox() const { return statusBox_; }
    // Whether the status box shows a failure.
    bool statusShowsFailure() const;

    void startBackup();
    // Asks for the file first (a cancelled choice changes nothing), then shows what it holds and asks to
    // confirm; a file that is not whole or not the school's is refused without a question.
    void startRestore();
    // The question before a restore, while it is open.
    ConfirmDialog* confirmation() const { return confirmation_; }

    // The question's text: the school, when the file was written and by which version, and the records
    // of each collection.
    static QString confirmationText(const CloudRestorePreview& preview);

private:
    void render();
    void confirmRestore(const CloudRestorePreview& preview);

    ProviderContainer& container_;
    QPushButton* backup_;
    QPushButton* restore_;
    QWidget* buttons_;
    QWidget* indicator_;
    QWidget* statusBox_;
    QLabel* statusText_;
    std::shared_ptr<CloudBackupJob> job_;
    ConfirmDialog* confirmation_ = nullptr;
};

} // namespace morvik
