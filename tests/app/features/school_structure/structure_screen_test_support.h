/*
 * Gives the structure screen tests a running program with real routes, accounts and stored
 * records. The constructor fills the store, and open() then starts the program, signs a user in,
 * shows the window and goes to a location. After that a test types, chooses and presses through
 * the helpers, which mostly let pending events finish, and checks the page shown or reads the
 * store directly. open() has to come before the helpers that use the router or the window, and it
 * may be called again to start afresh as someone else.
 */
#pragma once

#include "app/core/presentation/forms/dropdown_field_base.h"
#include "support/event_loop.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/state/clock_provider.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/tenant_console/presentation/tenant_lifecycle_providers.h"
#include "app/shell/routes/dashboard_areas.h"
#include "app/features/school_structure/presentation/structure_form_screens.h"
#include "app/features/school_structure/presentation/structure_list_screens.h"

#include "app/features/tenant_console/tenant_cloud_fixture.h"
#include "app/core/session/core_collections.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/routed_screens.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <memory>

namespace morvik::testing {

inline const QString schoolOne = QStringLiteral("s1");
inline const QString schoolTwo = QStringLiteral("s2");
inline const QString adminEmail = QStringLiteral("admin@one.in");
inline const QString teacherEmail = QStringLiteral("teacher@one.in");
inline const QString accountPassword = QStringLiteral("account-password");

// A click on the window's corner, past any dialog over it, as the platform delivers it.
inline void clickOutside(QWidget& window) {
    // Sent to the native window, not to a widget, so Qt applies its usual handling of modal
    // dialogs and popups on the way. The window must have been shown, since it has no handle
    // before that, and a dialog must not cover the point (2, 2).
    QTest::mouseClick(window.window()->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
    drainEvents();
}

// The structure screens under their routes over the cloud of this machine, with a page for a tenant's
// console to leave them for. Two schools, s1 and s2; an administrator and a teacher of s1; the platform
// operator. Nobody is signed in on the program until a test says who.
class StructureScreensTest : public ::testing::Test, protected TenantCloudFixture {
protected:
    // The creation times 200 and 100 put One School first in a newest-first list. Checks here are
    // EXPECT ones because GoogleTest's fatal assertions cannot be used in a constructor.
    StructureScreensTest() {
        putSchool(schoolOne, QStringLiteral("One School"), QStringLiteral("ONE"), 200);
        putSchool(schoolTwo, QStringLiteral("Two School"), QStringLiteral("TWO"), 100);
        addAccount(adminEmail, accountPassword, QStringLiteral("schooladmin"), schoolOne);
        addAccount(teacherEmail, accountPassword, QStringLiteral("teacher"), schoolOne);
        EXPECT_TRUE(defaultInstance().signOut());
    }

    // The creation time is in seconds and always stored, since a school without one is not listed.
    // The tenant id follows the document id, so s1 gets "tenant-s1".
    void putSchool(const QString& id, const QString& name, const QString& code, qint64 createdAt) {
        EXPECT_TRUE(inspector.collection(collections::schools)
                        .doc(id)
                        .set({{"schoolCode", code},
                              {"schoolName", name},
                              {"board", "CBSE"},
                              {"address", "1 Road"},
                              {"city", "Pune"},
                              {"state", "MH"},
                              {"country", "India"},
                              {"pincode", "411001"},
                              {"phone", "020"},
                              {"email", "office@x.in"},
                              {"principalName", "R"},
                              {"logoUrl", "logo.png"},
                              {"active", true},
                              {"tenantId", "tenant-" + id},
                              {"createdAt", Timestamp(createdAt, 0)}}));
    }
    // The order is a document value, not a number, so a test can also store one that does not read
    // as a number and see how a screen shows a failed list.
    void putClass(const QString& id, const QString& school, const QString& name, DocumentValue order = 1) {
        EXPECT_TRUE(inspector.collection(collections::classes)
                        .doc(id)
                        .set({{"schoolId", school},
                              {"academicYearId", "y1"},
                              {"name", name},
                              {"displayOrder", order},
                              {"active", true}}));
    }
    // A start year of 2026 gives 1 April 2026 to 31 March 2027. Consecutive start years therefore
    // touch without overlapping.
    void putYear(const QString& id, const QString& school, const QString& name, int startYear) {
        EXPECT_TRUE(inspector.collection(collections::academicYears)
                        .doc(id)
                        .set({{"schoolId", school},
                              {"name", name},
                              {"startDate", Timestamp::fromDateTime(QDateTime(QDate(startYear, 4, 1), QTime(0, 0)))},
                              {"endDate", Timestamp::fromDateTime(QDateTime(QDate(startYear + 1, 3, 31), QTime(0, 0)))},
                              {"active", true}}));
    }
    QStringList storedIds(const QString& collection) { return idsOf(inspector.collection(collection).get()); }
    // Reads past the program, so a test sees what was stored and not what a screen still holds. A
    // missing document gives nothing.
    std::optional<DocumentMap> storedData(const QString& collection, const QString& id) {
        DocumentSnapshot snapshot = stored(collection, id);
        if (!snapshot.exists()) return std::nullopt;
        return snapshot.data();
    }

    // Starts the program at `location` with `email` signed in.
    void open(const QString& location, const QString& email = operatorEmail,
              const QString& password = operatorPassword) {
        // The window goes first because it shows the router of the old container. Signing out then
        // needs that container alive, and the events it sets off are handled before the container
        // is destroyed.
        window.reset();
        if (container) {
            container->notifier(authProvider).signOut();
            drainEvents();
        }
        // Cleared on its own line so that the old program is gone before the new one starts;
        // assigning directly would have both alive for a moment.
        container.reset();
        container = startProgram({
            appRouterProvider.overrideWith([location](Ref& ref) {
                // The two areas under test are the real ones, while the tenant console and home
                // pages are only labels to arrive at. The empty redirect keeps the router from
                // sending a user elsewhere, so the location asked for is the one shown.
                std::vector<Route> routes{schoolsArea(ref.container()), structureArea(ref.container()),
                                          locationLabelRoute(QStringLiteral("/dashboard/saas/tenants/:id")),
                                          locationLabelRoute(QStringLiteral("/dashboard/home"))};
                return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                   QStringLiteral("/dashboard/home"));
            }),
            tenantLifecycleServiceProvider.overrideWith(
                [this](Ref&) { return std::make_shared<TenantLifecycleService>(dependencies()); }),
            clockProvider.overrideWith([this](Ref&) -> const Clock* { return clock.get(); }),
        });
        // Waits for the sign-in and requires no failure, before any screen exists that would
        // depend on the user. If it fails, open() returns here and the window stays null.
        ASSERT_EQ(morvik::testing::finishedResult(
                      container->notifier(authProvider).signIn(email, password, true, std::nullopt)),
                  std::nullopt);
        drainEvents();
        // The window starts on the home page, and the location is opened only once it is visible,
        // as a real navigation.
        window = std::make_unique<RouterPageStack>(container->read(appRouterProvider));
        window->resize(900, 700);
        window->show();
        go(location);
    }

    AppRouter& router() { return *container->read(appRouterProvider); }
    QString location() { return router().current().state.matchedLocation; }
    void go(const QString& to) {
        router().go(to);
        drainEvents();
    }
    // Null when the current page is of another type, so a test can use it to check which screen is
    // shown.
    template <class Screen> Screen* page() { return qobject_cast<Screen*>(window->currentPage()); }
    QString snackMessage() { return shownSnackMessage(*window); }

    // The open modal dialog of the given type, or null.
    template <class Dialog> Dialog* openDialog() {
        // Visibility is checked because a closed dialog can remain among the top-level widgets
        // until it is deleted.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialog*>(top); dialog && dialog->isVisible()) return dialog;
        return nullptr;
    }

    void type(MorvikTextField& field, const QString& text) {
        // Cleared first so the text replaces what was there. It then arrives key by key, which
        // raises the signals of real typing and respects validators.
        field.lineEdit()->clear();
        QTest::keyClicks(field.lineEdit(), text);
    }
    // The dropdown labelled `label` on `screen`, or null.
    static DropdownFieldBase* choiceField(QWidget& screen, const QString& label) {
        // Searches all levels below the screen and returns the first field with exactly this
        // label.
        for (DropdownFieldBase* field : screen.findChildren<DropdownFieldBase*>())
            if (field->label() == label) return field;
        return nullptr;
    }
    // Picks the entry that reads `text`, as a person does; false when there is none.
    static bool choose(DropdownFieldBase& field, const QString& text) {
        const int index = int(field.entries().indexOf(text));
        if (index < 0) return false;
        field.comboBox()->setCurrentIndex(index);
        // setCurrentIndex() does not raise activated(), which Qt keeps for a choice made by the
        // user, so it is emitted by hand for handlers that listen to it. Pending events are not
        // handled here.
        Q_EMIT field.comboBox()->activated(index);
        return true;
    }
    // Handles the events the click sets off before returning, so a test can look at the result at
    // once.
    void press(QAbstractButton& button) {
        QTest::mouseClick(&button, Qt::LeftButton);
        drainEvents();
    }

    // Takes the window down while the container and the cloud fixture still exist, as its pages
    // may use both.
    ~StructureScreensTest() override { window.reset(); }

    // Its overrides capture this fixture and use the base's clock and dependencies. As a member it
    // is destroyed before the base class, so they stay valid for as long as it lives.
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<RouterPageStack> window;
};

} // namespace morvik::testing
