#pragma once

#include "app/core/desktop/folder_lookup.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/features/reports/presentation/report_providers.h"
#include "app/shell/collection_specs.h"
#include "app/shell/routes/dashboard_areas.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include "support/event_loop.h"
#include "support/memory_printing_plugin.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <chrono>
#include <functional>
#include <optional>

// Header only: the reports tests and the screenshot program share it.
namespace morvik::testing {

inline const QString reportsSchool = QStringLiteral("school-a");
inline const QString reportsOtherSchool = QStringLiteral("school-b");

inline AppUser reportsUser(UserRole role = UserRole::schoolAdmin, std::optional<QString> school = reportsSchool,
                           const QString& uid = QStringLiteral("admin-1")) {
    return AppUser{
        .uid = uid, .email = uid + QStringLiteral("@school.in"), .role = role, .schoolId = std::move(school)};
}

// The user's documents folder as a test folder.
class ReportsFolderLookup final : public FolderLookup {
public:
    explicit ReportsFolderLookup(std::optional<QString> documents) : documents_(std::move(documents)) {}
    std::optional<QString> find(StandardFolder folder) const override {
        return folder == StandardFolder::documents ? documents_ : std::nullopt;
    }

private:
    std::optional<QString> documents_;
};

// The reports pages under their routes for `user`, over an in-memory database under the application's
// access rules and the collections' declarations, the print dialog double and a documents folder of the
// test; the school in effect is `school` (the user's own unless told). Other pages are labels showing
// their location.
class ReportsHarness : public RuledDocuments, public RoutedScreens {
    std::optional<QString> school_;
    TemporaryFolder folder_;
    PluginRegistry plugins_;

public:
    explicit ReportsHarness(std::optional<AppUser> user = reportsUser(), QSize windowSize = {1000, 760},
                            std::optional<std::optional<QString>> school = std::nullopt)
        : RuledDocuments(user), RoutedScreens(user, asSignedInUser()),
          school_(school ? *school : (user ? user->schoolId : std::nullopt)),
          documentsFolder(folder_.filePath(QStringLiteral("Documents"))) {
        plugins_.registerPlugin(plugins::printing, printing);
        start({effectiveSchoolIdProvider.overrideWith([this](Ref&) { return school_; }), collectionSpecsOverride(),
               pluginRegistryProvider.overrideWith([this](Ref&) { return &plugins_; }),
               reportsFolderLookupProvider.overrideWith([this](Ref&) -> std::shared_ptr<const FolderLookup> {
                   return std::make_shared<ReportsFolderLookup>(documentsFolder);
               }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   std::vector<Route> routes{reportsArea(ref.container()),
                                             locationLabelRoute(QStringLiteral("/dashboard/home"))};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/home"));
               })});
        showWindow(windowSize);
    }

    // A document of `collection` stored past the rules, of `school` unless the data names one.
    void store(const QString& collection, const QString& id, DocumentMap data, const QString& school = reportsSchool) {
        if (!data.contains(QStringLiteral("schoolId"))) data.set(QStringLiteral("schoolId"), school);
        EXPECT_TRUE(service().collection(collection).doc(id).set(data));
    }

    // Puts another school in effect (a super administrator's preview).
    void setSchool(std::optional<QString> school) {
        school_ = std::move(school);
        container().invalidate(effectiveSchoolIdProvider);
        drainEvents();
    }

    // Lets the event loop run until `done` holds (the stepwise reads and the export's worker), at most 10 s.
    bool settle(const std::function<bool()>& done) {
        const bool reached = waitForEventsUntil(done, std::chrono::seconds(10));
        drainEvents();
        return reached;
    }
    // Until the dashboard's figures are read.
    bool settleFigures() {
        return settle([this] { return !container().read(analyticsProvider).isLoading(); });
    }

    std::optional<QString> documentsFolder;
    std::shared_ptr<MemoryPrintingPlugin> printing = std::make_shared<MemoryPrintingPlugin>();
};

// The texts of the labels `root` shows.
inline QStringList reportsLabelTexts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root) && !label->text().isEmpty()) texts << label->text();
    return texts;
}

inline void reportsClick(QWidget& target) {
    QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
    drainEvents();
}

} // namespace morvik::testing
