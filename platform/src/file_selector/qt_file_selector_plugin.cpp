/*
 * Asks the user for a file to open, a file to write or a folder, and returns absolute paths, or
 * nothing when the dialog is dismissed. The dialogs are replaceable functions, with Qt's static
 * QFileDialog calls as the defaults. Opening and saving both record the folder used, which the
 * next save starts in; choosing a folder leaves that record alone.
 */
#include "file_selector/qt_file_selector_plugin.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QFileDialog>

namespace morvik {

namespace {

QString askWithQtDialog(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

QString askSaveWithQtDialog(QWidget* parent, const QString& title, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

QString askFolderWithQtDialog(QWidget* parent, const QString& title) {
    return QFileDialog::getExistingDirectory(parent, title);
}

} // namespace

// An empty function is replaced by the Qt dialog here, so the other methods can call all three
// without checking.
QtFileSelectorPlugin::QtFileSelectorPlugin(QWidget* mainWindow, Dialog dialog, SaveDialog saveDialog,
                                           FolderDialog folderDialog)
    : mainWindow_(mainWindow), dialog_(dialog ? std::move(dialog) : Dialog(askWithQtDialog)),
      saveDialog_(saveDialog ? std::move(saveDialog) : SaveDialog(askSaveWithQtDialog)),
      folderDialog_(folderDialog ? std::move(folderDialog) : FolderDialog(askFolderWithQtDialog)) {}

std::optional<SelectedFile> QtFileSelectorPlugin::openFile(const QString& title, const QStringList& extensions) {
    // The window is held by a QPointer, so once it is destroyed the dialog gets a null parent, not
    // a dangling one.
    const QString path = dialog_(mainWindow_.data(), title, fileDialogFilter(extensions));
    if (path.isEmpty()) return std::nullopt;
    const QFileInfo file(path);
    // The dialog's filter is a help to the user, not a check: a typed name can still name another type.
    if (!extensions.contains(file.suffix(), Qt::CaseInsensitive)) return std::nullopt;
    // Reached only for an accepted file, so a dismissed or refused choice keeps the earlier
    // folder.
    lastFolder_ = file.absolutePath();
    return SelectedFile{.path = file.absoluteFilePath(), .name = file.fileName()};
}

std::optional<QString> QtFileSelectorPlugin::saveFile(const QString& title, const QString& suggestedName,
                                                      const QStringList& extensions) {
    const QString folder =
        lastFolder_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : lastFolder_;
    // Only the file name of the suggestion is used: "a/b.pdf" becomes "b.pdf" inside `folder`.
    QString path = saveDialog_(mainWindow_.data(), title, QDir(folder).filePath(QFileInfo(suggestedName).fileName()),
                               fileDialogFilter(extensions));
    if (path.isEmpty()) return std::nullopt;
    QFileInfo file(path);
    // An empty list accepts the name as typed, and front() below relies on the list having an
    // entry.
    if (!extensions.isEmpty() && !extensions.contains(file.suffix(), Qt::CaseInsensitive)) {
        // The extension is added, not swapped: "report.txt" with "pdf" as first extension becomes
        // "report.txt.pdf".
        path += u'.' + extensions.front();
        file = QFileInfo(path);
    }
    lastFolder_ = file.absolutePath();
    return file.absoluteFilePath();
}

std::optional<QString> QtFileSelectorPlugin::chooseFolder(const QString& title) {
    const QString path = folderDialog_(mainWindow_.data(), title);
    if (path.isEmpty()) return std::nullopt;
    return QFileInfo(path).absoluteFilePath();
}

} // namespace morvik
