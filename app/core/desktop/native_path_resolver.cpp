/*
 * Works out where the user's folders and the program's tree lie, creating folders where it has to.
 * initialize() first tries the standard folders, where a missing answer has its own fallback, and
 * turns to the sandbox when a step of that attempt fails. Both attempts fill a local Folders
 * value, and only a complete one is stored, so the accessors show either all the folders or none.
 * erpSubpath() builds on that stored result and gives nothing until an attempt has succeeded.
 */
#include "app/core/desktop/native_path_resolver.h"

#include "app/core/utils/stack_trace.h"

#include "morvik/platform/application_folders.h"
#include "morvik/platform/atomic_file.h"

#include <QtCore/QDir>

namespace morvik {

namespace {

const QString erpRoot = QStringLiteral("morvik_erp");

// A backslash separates folders on Windows only; elsewhere it is a character of a folder's name.
bool isSeparator(QChar c) {
#if defined(Q_OS_WIN)
    return c == u'/' || c == u'\\';
#else
    return c == u'/';
#endif
}

// The folder above `path`, whichever of the platform's separators it uses.
QString parentPath(const QString& path) {
    // Trailing separators are passed over first, so "/home/u/Documents/" gives "/home/u".
    // "/Documents" keeps its root and gives "/", and a name without a separator gives ".".
    qsizetype end = path.size();
    while (end > 1 && isSeparator(path[end - 1]))
        --end;
    qsizetype cut = end - 1;
    while (cut >= 0 && !isSeparator(path[cut]))
        --cut;
    if (cut < 0) return QStringLiteral(".");
    return cut == 0 ? path.left(1) : path.left(cut);
}

// Hands the path back so that a fallback can be created and stored in one step; the failure names
// the path because it ends up in the console line.
FailureOr<QString> created(const QString& path) {
    if (!createPrivateFolder(path)) return ServerFailure(QStringLiteral("Could not create the folder ") + path);
    return path;
}

} // namespace

NativePathResolver::NativePathResolver()
    : NativePathResolver(std::make_unique<QtFolderLookup>(), processFolderEnvironment(),
                         ApplicationFolders::temporary()) {}

NativePathResolver::NativePathResolver(std::unique_ptr<FolderLookup> lookup, FolderEnvironment environment,
                                       QString systemTemporaryFolder)
    : lookup_(std::move(lookup)), environment_(std::move(environment)),
      systemTemporaryFolder_(std::move(systemTemporaryFolder)) {}

const QStringList& NativePathResolver::erpTree() {
    // The root stands first, so it is made before its sub-folders. The entries already begin with
    // the root's name and are therefore joined to the application support folder itself.
    static const QStringList tree{erpRoot,
                                  QStringLiteral("morvik_erp/backups"),
                                  QStringLiteral("morvik_erp/exports"),
                                  QStringLiteral("morvik_erp/imports"),
                                  QStringLiteral("morvik_erp/logs"),
                                  QStringLiteral("morvik_erp/crash"),
                                  QStringLiteral("morvik_erp/temp"),
                                  QStringLiteral("morvik_erp/media_meta"),
                                  QStringLiteral("morvik_erp/storage")};
    return tree;
}

QString NativePathResolver::joinPath(const QString& base, const QString& relative) {
#if defined(Q_OS_WIN)
    const QChar separator = base.contains(u'\\') ? u'\\' : u'/';
#else
    const QChar separator = u'/';
#endif
    QString joined = base;
    // Stops at one character so that a base of "/" survives: "/" and "a" give "/a", while "/x//"
    // and "a/b" give "/x/a/b".
    while (joined.size() > 1 && isSeparator(joined.back()))
        joined.chop(1);
    for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts)) {
        // An empty base gets no separator in front, so the result stays relative instead of
        // starting at the root.
        if (!joined.isEmpty() && !isSeparator(joined.back())) joined += separator;
        joined += part;
    }
    return joined;
}

std::optional<QString> NativePathResolver::erpSubpath(const QString& name) const {
    if (!folders_.applicationSupport) return std::nullopt;
    // Only composes the path, without looking at the disk: "backups" gives "morvik_erp/backups"
    // under the application support folder.
    return joinPath(*folders_.applicationSupport, erpRoot + u'/' + name);
}

void NativePathResolver::initialize() {
    if (initialized_) return;
    // The attempt ends at its first failure; folders it had created by then stay on disk.
    auto folders = resolveStandardFolders();
    if (!folders) {
        writeLineWithStackTrace(QStringLiteral("NativePathResolverIo init failed: ") + folders.failure().message);
        folders = resolveSandboxFolders();
        if (!folders) {
            writeLineWithStackTrace(QStringLiteral("NativePathResolverIo sandbox failed: ") +
                                    folders.failure().message);
            // folders_ and initialized_ are still untouched here, which is what lets a later call
            // start over.
            return;
        }
    }
    folders_ = *folders;
    initialized_ = true;
}

std::optional<QString> NativePathResolver::variable(const QString& name) const {
    const auto it = environment_.find(name);
    // Treating an empty value as unset keeps a fallback from being joined to an empty base.
    if (it == environment_.end() || it->second.isEmpty()) return std::nullopt;
    return it->second;
}

FailureOr<QString> NativePathResolver::sandboxRoot() const {
    // Shared by both attempts: the standard one also comes here when the platform names no
    // documents folder.
    return created(joinPath(systemTemporaryFolder_, QStringLiteral("morvik_erp_sandbox")));
}

FailureOr<NativePathResolver::Folders> NativePathResolver::resolveStandardFolders() const {
    std::optional<QString> profile = variable(QStringLiteral("USERPROFILE"));
    const auto homeDrive = variable(QStringLiteral("HOMEDRIVE"));
    const auto homePath = variable(QStringLiteral("HOMEPATH"));
    if (!profile && homeDrive && homePath) profile = *homeDrive + *homePath;

    Folders folders;
    // The sandbox is made only when a folder has to fall back to it.
    const auto inHome = [&](const QString& name) { return created(joinPath(*folders.userHome, name)); };

    // Documents must be settled first, because this step also sets userHome, which inHome and the
    // last Downloads fallback dereference. Without a profile the home is the folder above the
    // documents.
    if (const auto documents = lookup_->find(StandardFolder::documents)) {
        folders.documents = *documents;
        folders.userHome = profile ? *profile : parentPath(*documents);
    } else {
        const auto sandbox = sandboxRoot();
        if (!sandbox) return sandbox.failure();
        const auto fallback = created(joinPath(*sandbox, QStringLiteral("Documents")));
        if (!fallback) return fallback.failure();
        folders.documents = *fallback;
        folders.userHome = profile ? *profile : *sandbox;
    }

    auto downloads = lookup_->find(StandardFolder::downloads);
    if (!downloads && profile) downloads = joinPath(*profile, QStringLiteral("Downloads"));
    if (!downloads) downloads = joinPath(*folders.userHome, QStringLiteral("Downloads"));
    // Created even when the lookup named it, unlike the documents, application support, temporary
    // and cache folders, whose answers are taken as they are.
    const auto downloadsFolder = created(*downloads);
    if (!downloadsFolder) return downloadsFolder.failure();
    folders.downloads = *downloadsFolder;

    // StandardFolder has no value for the desktop, so its folder is derived from the home folder
    // in each case.
    const auto desktop = inHome(QStringLiteral("Desktop"));
    if (!desktop) return desktop.failure();
    folders.desktop = *desktop;

    if (const auto support = lookup_->find(StandardFolder::applicationSupport)) {
        folders.applicationSupport = *support;
    } else {
        const auto roaming = variable(QStringLiteral("APPDATA"));
        const auto local = variable(QStringLiteral("LOCALAPPDATA"));
        // APPDATA is preferred to LOCALAPPDATA, and the home folder serves when neither is set.
        // joinPath() splits the name at its slash, so on Windows a base with backslashes gets
        // backslashes throughout.
        const auto fallback = roaming || local
                                  ? created(joinPath(roaming ? *roaming : *local, QStringLiteral("Morvik/SchoolERP")))
                                  : inHome(QStringLiteral("Application Support"));
        if (!fallback) return fallback.failure();
        folders.applicationSupport = *fallback;
    }

    if (const auto temporary = lookup_->find(StandardFolder::temporary)) {
        folders.temporary = *temporary;
    } else {
        const auto fallback = inHome(QStringLiteral("tmp"));
        if (!fallback) return fallback.failure();
        folders.temporary = *fallback;
    }

    if (const auto cache = lookup_->find(StandardFolder::applicationCache)) {
        folders.cache = *cache;
    } else {
        // Needs the application support folder, so this step has to stay after the one that
        // settles it.
        const auto fallback = created(joinPath(*folders.applicationSupport, QStringLiteral("cache")));
        if (!fallback) return fallback.failure();
        folders.cache = *fallback;
    }

    // Asked like the other folders; a desktop has no use for the answer.
    (void)lookup_->find(StandardFolder::externalStorage);

    // A failure here discards the whole result, so initialize() goes on to the sandbox even when
    // the platform named each standard folder.
    for (const QString& folder : erpTree()) {
        const auto made = created(joinPath(*folders.applicationSupport, folder));
        if (!made) return made.failure();
    }
    return folders;
}

FailureOr<NativePathResolver::Folders> NativePathResolver::resolveSandboxFolders() const {
    const auto sandbox = sandboxRoot();
    if (!sandbox) return sandbox.failure();
    const auto inSandbox = [&](const QString& name) { return created(joinPath(*sandbox, name)); };

    Folders folders;
    // The home is the sandbox folder itself, which sandboxRoot() has already created.
    folders.userHome = *sandbox;
    // Each slot points into the local `folders`, so one loop both creates and records the folders.
    // It must finish before the tree is made, since the tree goes under the application support
    // folder filled in here.
    for (auto [slot, name] :
         {std::pair{&folders.documents, QStringLiteral("Documents")},
          std::pair{&folders.downloads, QStringLiteral("Downloads")},
          std::pair{&folders.desktop, QStringLiteral("Desktop")},
          std::pair{&folders.applicationSupport, QStringLiteral("Application Support")},
          std::pair{&folders.temporary, QStringLiteral("tmp")}, std::pair{&folders.cache, QStringLiteral("cache")}}) {
        const auto made = inSandbox(name);
        if (!made) return made.failure();
        *slot = *made;
    }
    // The sandbox tree leaves out "temp" and "media_meta".
    for (const QString& folder : erpTree()) {
        // The slash in the suffix makes the whole last folder name count, not just its ending.
        if (folder.endsWith(QStringLiteral("/temp")) || folder.endsWith(QStringLiteral("/media_meta"))) continue;
        const auto made = created(joinPath(*folders.applicationSupport, folder));
        if (!made) return made.failure();
    }
    return folders;
}

} // namespace morvik
