#pragma once

#include "app/core/plugins/platform_providers.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/core_collections.h"
#include "app/core/session/session_providers.h"
#include "app/core/tenancy/tenancy_providers.h"
#include "app/features/id_cards/presentation/screens/id_card_preview_screen.h"
#include "app/shell/routes/dashboard_areas.h"
#include "app/features/students/data/student_collections.h"

#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include "support/event_loop.h"
#include "support/memory_file_selector_plugin.h"
#include "support/memory_printing_plugin.h"
#include "support/routed_screens.h"
#include "support/scoped_program_font.h"
#include "support/ruled_signed_in_container.h"
#include "support/school_classes.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <optional>

// Header only: the identity card tests and the screenshot program share it.
namespace morvik::testing {

inline const QString idCardsSchool = QStringLiteral("school-a");
inline const QString idCardsOtherSchool = QStringLiteral("school-b");

inline AppUser idCardsUser(UserRole role = UserRole::schoolAdmin, std::optional<QString> school = idCardsSchool) {
    return AppUser{.uid = QStringLiteral("user-1"),
                   .email = QStringLiteral("user-1@school.in"),
                   .role = role,
                   .schoolId = std::move(school)};
}

// The identity card area of the route table for `user`, whose school is the one in effect and branded
// "Morvik Public School", over an in-memory database under the application's access rules, with the
// print and file dialogs in memory. The pages it leads out to are labels.
class IdCardsHarness : public RuledDocuments, public RoutedScreens {
public:
    explicit IdCardsHarness(std::optional<AppUser> user = idCardsUser(), QSize windowSize = {1000, 760})
        : RuledDocuments(user), RoutedScreens(user, asSignedInUser()), school_(user ? user->schoolId : std::nullopt) {
        plugins_.registerPlugin(plugins::printing, printing);
        plugins_.registerPlugin(plugins::fileSelector, files);
        start({effectiveSchoolIdProvider.overrideWith([this](Ref&) { return school_; }),
               pluginRegistryProvider.overrideWith([this](Ref&) { return &plugins_; }),
               tenantBrandingContextProvider.overrideWith([](Ref&) {
                   return AsyncValue<std::optional<TenantBrandingContext>>::data(
                       TenantBrandingContext{.displayName = QStringLiteral("Morvik Public School")});
               }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   std::vector<Route> routes{idCardsArea(ref.container()),
                                             locationLabelRoute(QStringLiteral("/dashboard/home")),
                                             locationLabelRoute(QStringLiteral("/dashboard/notifications"))};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/home"));
               })});
        showWindow(windowSize);
    }

    // A record of `collection` past the rules, in `school`.
    void storePerson(const QString& collection, const QString& id, DocumentMap data,
                     const QString& school = idCardsSchool) {
        data.set(QStringLiteral("schoolId"), school);
        EXPECT_TRUE(service().collection(collection).doc(id).set(data));
    }
    void storeStudent(const QString& id, const QString& first, const QString& last, const QString& admissionNumber,
                      DocumentMap more = {}, const QString& school = idCardsSchool) {
        more.set(QStringLiteral("firstName"), first);
        more.set(QStringLiteral("lastName"), last);
        more.set(QStringLiteral("admissionNumber"), admissionNumber);
        storePerson(collections::students, id, std::move(more), school);
    }
    // The school's profile: its name and `address`.
    void storeSchoolProfile(const QString& address) {
        EXPECT_TRUE(service()
                        .collection(collections::schoolProfile)
                        .doc(idCardsSchool)
                        .set(DocumentMap{{"name", QStringLiteral("Morvik Public School")}, {"address", address}}));
    }
    // Class 10 with its sections A and B, and class 9 with its section A, of the school.
    void storeClasses() {
        storeAcademicYear(service(), idCardsSchool, QStringLiteral("ay-1"), QStringLiteral("2026-27"));
        storeClass(service(), idCardsSchool, QStringLiteral("c10"), QStringLiteral("Class 10"));
        storeClass(service(), idCardsSchool, QStringLiteral("c9"), QStringLiteral("Class 9"));
        storeSection(service(), idCardsSchool, QStringLiteral("c10"), QStringLiteral("s10a"), QStringLiteral("A"));
        storeSection(service(), idCardsSchool, QStringLiteral("c10"), QStringLiteral("s10b"), QStringLiteral("B"));
        storeSection(service(), idCardsSchool, QStringLiteral("c9"), QStringLiteral("s9a"), QStringLiteral("A"));
    }

    std::shared_ptr<MemoryPrintingPlugin> printing = std::make_shared<MemoryPrintingPlugin>();
    std::shared_ptr<MemoryFileSelectorPlugin> files = std::make_shared<MemoryFileSelectorPlugin>();

private:
    // The sheets are drawn in the program's own font, as on a desk.
    testing::ScopedProgramFont programFont_;
    std::optional<QString> school_;
    PluginRegistry plugins_;
};

// The names on the cards the preview shows, in their order.
inline QStringList idCardNames(const IdCardPreviewScreen& screen) {
    QStringList names;
    for (const IdCardWidget* card : screen.cards())
        if (const auto* name = card->findChild<QLabel*>(QStringLiteral("idCardName"))) names << name->text();
    return names;
}

// The texts of the labels `root` shows.
inline QStringList idCardLabelTexts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root) && !label->text().isEmpty()) texts << label->text();
    return texts;
}

} // namespace morvik::testing
