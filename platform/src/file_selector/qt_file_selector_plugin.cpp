#include "file_selector/qt_file_selector_plugin.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>

namespace morvik {

namespace {

QString askWithQtDialog(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

} // namespace

QtFileSelectorPlugin::QtFileSelectorPlugin(QWidget* mainWindow, Dialog dialog)
    : mainWindow_(mainWindow), dialog_(dialog ? std::move(dialog) : Dialog(askWithQtDialog)) {}

std::optional<SelectedFile> QtFileSelectorPlugin::openFile(const QString& title, const QStringList& extensions) {
    const QString path = dialog_(mainWindow_.data(), title, fileDialogFilter(extensions));
    if (path.isEmpty()) return std::nullopt;
    const QFileInfo file(path);
    // The dialog's filter is a help to the user, not a check: a typed name can still name another type.
    if (!extensions.contains(file.suffix(), Qt::CaseInsensitive)) return std::nullopt;
    return SelectedFile{.path = file.absoluteFilePath(), .name = file.fileName()};
}

} // namespace morvik
