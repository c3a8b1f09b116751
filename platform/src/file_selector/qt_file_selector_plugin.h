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

    explicit QtFileSelectorPlugin(QWidget* mainWindow, Dialog dialog = {});

    std::optional<SelectedFile> openFile(const QString& title, const QStringList& extensions) override;

private:
    QPointer<QWidget> mainWindow_;
    Dialog dialog_;
};

} // namespace morvik
