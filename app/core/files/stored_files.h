#pragma once

#include "app/core/errors/failure_or.h"
#include "morvik/platform/file_selector_plugin.h"

#include <QtCore/QByteArray>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

class ProviderContainer;

// One file from the system's file dialog, of one of `extensions` (without the dot); none when it is
// dismissed, gives no local path, or the program has no dialog.
std::optional<SelectedFile> pickFile(ProviderContainer& container, const QStringList& extensions);

// A path to write a file to, named in the system's save dialog (offered as `suggestedName`, ending in one
// of `extensions`); none when it is dismissed or the program has no dialog.
std::optional<QString> pickSaveFile(ProviderContainer& container, const QString& suggestedName,
                                    const QStringList& extensions);
// A folder to write files into, from the system's folder dialog; none when it is dismissed or the program
// has no dialog.
std::optional<QString> pickFolder(ProviderContainer& container);
// Writes `bytes` where the user chooses in the system's save dialog (offering `suggestedName`, the last
// folder chosen first): the written file's path, none when the dialog is dismissed or the program has
// none, or the failure of the write (the file is replaced atomically, so a failed write leaves the old one).
FailureOr<std::optional<QString>> saveToPickedFile(ProviderContainer& container, const QString& suggestedName,
                                                   const QStringList& extensions, const QByteArray& bytes);

// Opens a file of our file storage with the system's default handler, fetched into this desk's copies
// first when it was stored from another desk. None once it is opened; otherwise the message saying why
// not, for the caller to show: a file the storage no longer holds or cannot give, an address the
// launcher refuses (a record can carry one from anywhere), or a program without a launcher.
std::optional<QString> openStoredFile(ProviderContainer& container, const QString& address);

} // namespace morvik
