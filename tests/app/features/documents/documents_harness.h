/*
 * Sets up what a documents page needs to run in a test: a user, a database, file storage in a
 * temporary folder, plugin doubles, a clock and the routes. The harness's constructor registers
 * the plugins, starts the container with overrides that point at its own members, and shows the
 * window. Tests then steer the pages through the public members, for example by queuing dialog
 * answers, setting a storage refusal or filling the school's settings. DocumentsStorage passes
 * calls on to a folder storage unless a refusal is set.
 */
#pragma once

#include "app/core/plugins/platform_providers.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/school_setting_source.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/shell/routes/dashboard_areas.h"
#include "morvik/platform/clock.h"
#include "app/features/documents/data/documents_collections.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include "storage/folder_file_storage.h"
#include "support/event_loop.h"
#include "support/memory_file_selector_plugin.h"
#include "support/memory_url_launcher_plugin.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <map>
#include <optional>

// Header only: the documents tests and the screenshot program share it.
namespace morvik::testing {

// Two schools, so a test can store a document that the default user's school does not own.
inline const QString documentsSchool = QStringLiteral("school-a");
inline const QString documentsOtherSchool = QStringLiteral("school-b");

// The e-mail is derived from `uid`, so users with different uids differ in both. Pass nullopt as
// `school` for a user who belongs to none.
inline AppUser documentsUser(UserRole role = UserRole::schoolAdmin, std::optional<QString> school = documentsSchool,
                             const QString& uid = QStringLiteral("admin-1")) {
    return AppUser{
        .uid = uid, .email = uid + QStringLiteral("@school.in"), .role = role, .schoolId = std::move(school)};
}

// Folder file storage whose deletions can be refused.
class DocumentsStorage final : public FileStorage {
public:
    DocumentsStorage(const QString& root, const QString& metadataRoot) : real_(root, metadataRoot) {}

    // Uploads and deletions fail with these errors when set.
    std::optional<PlatformError> uploadRefusal;
    // Stays in force for each removal until it is reset; uploads are not affected.
    std::optional<PlatformError> removalRefusal;

    PlatformResult<StorageMetadata> putData(const QString& path, const QByteArray& bytes,
                                            const StorageUploadMetadata& metadata = {}) override {
        // Checked before the folder storage is called, so a refused upload writes neither file nor
        // metadata.
        if (uploadRefusal) return *uploadRefusal;
        return real_.putData(path, bytes, metadata);
    }
    PlatformResult<StorageMetadata> putFile(const QString& path, const QString& localFile,
                                            const StorageUploadMetadata& metadata = {}) override {
        // The same refusal as in putData(), so a test need not know which of the two an upload
        // uses.
        if (uploadRefusal) return *uploadRefusal;
        return real_.putFile(path, localFile, metadata);
    }
    // This class never refuses addresses or reads, so a test can still look at stored files while
    // uploads or deletions fail.
    PlatformResult<QString> downloadUrl(const QString& path) override { return real_.downloadUrl(path); }
    const QString& root() const { return real_.root(); }
    PlatformResult<QString> localFileOf(const QString& address) override { return real_.localFileOf(address); }
    PlatformResult<QByteArray> getData(const QString& path) override { return real_.getData(path); }
    PlatformResult<StorageMetadata> metadata(const QString& path) override { return real_.metadata(path); }
    PlatformResult<void> remove(const QString& path) override {
        // A refused removal leaves the file in place, as the folder storage is not called.
        if (removalRefusal) return *removalRefusal;
        return real_.remove(path);
    }

private:
    FolderFileStorage real_;
};

// The documents pages under their routes for `user`, with the real repository over an in-memory database
// under the application's access rules, folder file storage, the file dialog and launcher doubles and
// the manual clock (1 June 2026, 09:00). Other pages are labels showing their location.
class DocumentsHarness : public RuledDocuments, public RoutedScreens {
public:
    // Members are initialised in the order of their declaration, not in the order of this list. A
    // null `user` means signed out and leaves the school empty too.
    explicit DocumentsHarness(std::optional<AppUser> user = documentsUser(), QSize windowSize = {1000, 760})
        : RuledDocuments(user), RoutedScreens(user, asSignedInUser()), school_(user ? user->schoolId : std::nullopt),
          storage(folder_.filePath(QStringLiteral("storage")), folder_.filePath(QStringLiteral("storage-metadata"))),
          launcher(std::make_shared<MemoryUrlLauncherPlugin>(folder_.filePath(QStringLiteral("storage")))) {
        // Registered before start(), so the registry is complete when the pages first ask it for a
        // plugin.
        plugins_.registerPlugin(plugins::fileSelector, selector);
        plugins_.registerPlugin(plugins::urlLauncher, launcher);
        // The overrides capture `this` and hand out pointers to members, so the harness must stay
        // at one address while the container lives.
        start({effectiveSchoolIdProvider.overrideWith([this](Ref&) { return school_; }),
               pluginRegistryProvider.overrideWith([this](Ref&) { return &plugins_; }),
               fileStorageProvider.overrideWith([this](Ref&) { return static_cast<FileStorage*>(&storage); }),
               clockProvider.overrideWith([this](Ref&) { return static_cast<const Clock*>(&clock_); }),
               schoolSettingSourceProvider.overrideWith([this](Ref&) -> SchoolSettingSource {
                   return [this](const QString& category, const QString& key) -> FailureOr<std::optional<QString>> {
                       // Looked up at each call, so a test can fill `schoolSettings` after the
                       // harness is built. A missing key is a success without a value, not a
                       // failure, which lets the caller use its default.
                       const auto found = schoolSettings.find({category, key});
                       if (found == schoolSettings.end()) return std::optional<QString>();
                       return std::optional(found->second);
                   };
               }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   // The home label gives the router a start page outside the documents area;
                   // tests then go to the route they need.
                   std::vector<Route> routes{documentsArea(ref.container()),
                                             locationLabelRoute(QStringLiteral("/dashboard/home"))};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/home"));
               })});
        showWindow(windowSize);
    }

    // A stored document of `school` past the rules, with its file in the storage when `fileName` is given.
    QString store(const QString& id, DocumentMap data, const QString& school = documentsSchool,
                  const QString& fileName = {}, const QByteArray& bytes = "%PDF-1.4") {
        // Set on top of the caller's data, so `school` wins over a schoolId already in it.
        data.set(QStringLiteral("schoolId"), school);
        if (!fileName.isEmpty()) {
            // For school-a, id d-1 and plan.pdf this gives documents/school-a/d-1/plan.pdf. The
            // file goes through the storage double, so call this while `uploadRefusal` is unset.
            const QString path = QStringLiteral("documents/%1/%2/%3").arg(school, id, fileName);
            (void)storage.putData(path, bytes);
            data.set(QStringLiteral("storagePath"), path);
            data.set(QStringLiteral("downloadUrl"), storage.downloadUrl(path).value());
        }
        // EXPECT rather than ASSERT, because the ASSERT macros return void and cannot be used in a
        // function with a result.
        EXPECT_TRUE(service().collection(collections::documents).doc(id).set(data));
        return id;
    }
    std::optional<DocumentMap> stored(const QString& id) const {
        // A failed read and a missing document both give nullopt.
        auto snapshot = service().collection(collections::documents).doc(id).get();
        if (!snapshot || !snapshot->exists()) return std::nullopt;
        return snapshot->data();
    }
    // A local file the dialog double hands out.
    SelectedFile localFile(const QString& name, const QByteArray& bytes = "%PDF-1.4") {
        // A second file of the same name replaces the first, because the whole harness shares one
        // folder.
        const QString path = folder_.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
        return {.path = path, .name = name};
    }
    // The file lies in the temporary folder itself, beside the `storage` folder, so its address
    // points outside the storage root.
    QString outsideAddress(const QString& name) {
        localFile(name);
        return QUrl::fromLocalFile(folder_.filePath(name)).toString();
    }

    // Public, so tests can reach the clock the pages read. The time is local.
    ManualClock clock_{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};

private:
    std::optional<QString> school_;
    // Must stay above `storage` and `launcher`: their initialisers build paths from this folder,
    // which has to exist by then.
    TemporaryFolder folder_;
    PluginRegistry plugins_;

public:
    DocumentsStorage storage;
    // The school's settings by category and key.
    std::map<std::pair<QString, QString>, QString> schoolSettings;
    // Shared with the registry, so tests queue `answers` and read `asked` on the same object the
    // pages use.
    std::shared_ptr<MemoryFileSelectorPlugin> selector = std::make_shared<MemoryFileSelectorPlugin>();
    std::shared_ptr<MemoryUrlLauncherPlugin> launcher;
};

// The texts of the labels `root` shows.
inline QStringList documentsLabelTexts(const QWidget& root) {
    QStringList texts;
    // isVisibleTo() goes by the hidden flags up to `root`, so texts are found even when the window
    // itself is not shown.
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root) && !label->text().isEmpty()) texts << label->text();
    return texts;
}

// Runs the pending events after the click, so a test can check the outcome on its next line.
inline void documentsClick(QWidget& target) {
    QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
    drainEvents();
}

} // namespace morvik::testing
