#pragma once

#include "morvik/platform/file_selector_plugin.h"

#include <QtCore/QPointer>

#include <functional>

class QWidget;

namespace morvik {

// Qt's own file dialog over the main window.
class QtFileSelectorPlugin final : public FileSelectorPlugin {
public:
    // Asks for one file: the dialog's parent, title and name filter; an empty text when dismissed.
    using Dialog = std::function<QString(QWidget* parent, const QString& title, const QString& filter)>;
    // Asks for a file to write: the parent, title, suggested name and name filter; an empty text when dismissed.
    using SaveDialog =
        std::function<QString(QWidget* parent, const QString& title, const QString& suggested, const QString& filter)>;
    // Asks for a folder: the parent and title; an empty text when dismissed.
    using FolderDialog = std::function<QString(QWidget* parent, const QString& title)>;

    explicit QtFileSelectorPlugin(QWidget* mainWindow, Dialog dialog = {}, SaveDialog saveDialog = {},
                                  FolderDialog folderDialog = {});

    std::optional<SelectedFile> openFile(const QString& title, const QStringList& extensions) override;
    // Starts in the folder of the last file chosen (opened or saved), else the user's documents folder.
    std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                    const QStringList& extensions) override;
    std::optional<QString> chooseFolder(const QString& title) override;

private:
    QPointer<QWidget> mainWindow_;
    Dialog dialog_;
    SaveDialog saveDialog_;
    FolderDialog folderDialog_;
    QString lastFolder_;
};

} // namespace morvik
