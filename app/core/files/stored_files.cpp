/*
 * Connects the system's file dialogs, the atomic writer and the launcher to callers that hold just
 * the provider container. Each dialog helper looks up the selector plugin when called and folds a
 * missing plugin, a dismissed dialog and an empty path into one empty result. Saving builds on the
 * save dialog, and opening first resolves the address through the file storage.
 */
#include "app/core/files/stored_files.h"

#include "app/core/files/safe_file_io.h"
#include "app/core/plugins/platform_providers.h"
#include "morvik/platform/file_storage.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/url_launcher_plugin.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>

namespace morvik {

namespace {

FileSelectorPlugin* storedFilesSelector(ProviderContainer& container) {
    PluginRegistry* registry = container.read(pluginRegistryProvider);
    if (!registry) return nullptr;
    // The raw pointer does not own the plugin, so use it at once and do not keep it.
    return registry->get<FileSelectorPlugin>(plugins::fileSelector).get();
}

} // namespace

std::optional<SelectedFile> pickFile(ProviderContainer& container, const QStringList& extensions) {
    FileSelectorPlugin* selector = storedFilesSelector(container);
    if (!selector) return std::nullopt;
    std::optional<SelectedFile> file = selector->openFile(QStringLiteral("Choose a file"), extensions);
    if (!file || file->path.isEmpty()) return std::nullopt;
    return file;
}

std::optional<QString> pickSaveFile(ProviderContainer& container, const QString& suggestedName,
                                    const QStringList& extensions) {
    FileSelectorPlugin* selector = storedFilesSelector(container);
    if (!selector) return std::nullopt;
    std::optional<QString> path = selector->saveFile(QStringLiteral("Save as"), suggestedName, extensions);
    if (!path || path->isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> pickFolder(ProviderContainer& container) {
    FileSelectorPlugin* selector = storedFilesSelector(container);
    if (!selector) return std::nullopt;
    std::optional<QString> folder = selector->chooseFolder(QStringLiteral("Choose a folder"));
    if (!folder || folder->isEmpty()) return std::nullopt;
    return folder;
}

FailureOr<std::optional<QString>> saveToPickedFile(ProviderContainer& container, const QString& suggestedName,
                                                   const QStringList& extensions, const QByteArray& bytes) {
    const std::optional<QString> path = pickSaveFile(container, suggestedName, extensions);
    // An empty optional inside a successful result means nothing was chosen, which callers must
    // tell apart from a failed write.
    if (!path) return std::optional<QString>();
    if (auto written = SafeFileIo().writeBytes(*path, bytes); !written) return written.failure();
    // The path is returned with the platform's separators, such as backslashes on Windows.
    return std::optional<QString>(QDir::toNativeSeparators(*path));
}

// The result reads the other way round from most: an empty optional is success and a text is the
// reason for failure.
std::optional<QString> openStoredFile(ProviderContainer& container, const QString& address) {
    const QString cannotOpen = QStringLiteral("Cannot open this address");
    PluginRegistry* registry = container.read(pluginRegistryProvider);
    const auto launcher = registry ? registry->get<UrlLauncherPlugin>(plugins::urlLauncher) : nullptr;
    if (!launcher) return cannotOpen;
    QString opened = address;
    // An address that is not the storage's own goes to the launcher as it is, which refuses it.
    FileStorage* storage = container.read(fileStorageProvider);
    // Only a file address is looked up, and without a storage it too goes to the launcher
    // unchanged.
    if (QUrl(address).isLocalFile() && storage) {
        auto file = storage->localFileOf(address);
        if (file) {
            // The storage may answer with a different path, so the address is rebuilt from it,
            // with a space encoded as %20.
            opened = QUrl::fromLocalFile(*file).toString(QUrl::FullyEncoded);
        } else if (file.error().code() != errorCodes::invalidArgument) {
            return file.error().code() == storageErrorCodes::objectNotFound
                       ? QStringLiteral("File not found")
                       : QStringLiteral("Cannot open the file: ") + file.error().message();
        }
    }
    // The launcher is asked first, and a refusal and a failed launch give the same message.
    if (!launcher->canLaunch(opened)) return cannotOpen;
    if (auto launched = launcher->launch(opened); !launched) return cannotOpen;
    return std::nullopt;
}

} // namespace morvik
