#pragma once

#include "morvik/platform/plugin_registry.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

// A file the user chose: its local path (empty when the system gave none) and its name.
struct SelectedFile {
    QString path;
    QString name;

    bool operator==(const SelectedFile&) const = default;
};

// The system's dialogs for choosing a file to open, a file to save to and a folder.
class FileSelectorPlugin : public Plugin {
public:
    // Lets the user choose one file whose extension (without the dot, any letter case) is one of
    // `extensions`; none when the dialog is dismissed. The file is not read.
    virtual std::optional<SelectedFile> openFile(const QString& title, const QStringList& extensions) = 0;
    // Lets the user choose where to save a file, offering `suggestedName` in the folder last chosen; the
    // chosen path (its extension one of `extensions`, added when the name has none), or none when dismissed.
    virtual std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                            const QStringList& extensions) = 0;
    // Lets the user choose a folder to write into; none when the dialog is dismissed.
    virtual std::optional<QString> chooseFolder(const QString& title) = 0;
};

// The dialog's name filter for `extensions`: "Files (*.pdf *.png)".
QString fileDialogFilter(const QStringList& extensions);

} // namespace morvik
