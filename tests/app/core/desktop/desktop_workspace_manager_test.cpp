/*
 * Checks how the desktop workspace and the dock widgets are restored from stored JSON text and how
 * an applied profile is saved. The workspace tests plant text under a storage key, let a new
 * manager read it in initialize(), and compare the resulting state with the layout catalog. The
 * dock tests do the same with overrides laid over a built-in list of nine widgets. Stored text
 * lasts for one test, because the fixture has its own temporary folder, but managers built within
 * a test share one storage and so see what was written before them.
 */
#include "app/core/desktop/desktop_workspace_manager.h"

#include "app/core/desktop/desktop_dock_widget_manager.h"
#include "app/core/desktop/desktop_layout_catalog.h"
#include "app/core/desktop/desktop_test_support.h"

#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QFuture>

namespace morvik {
namespace {

class DesktopWorkspaceTest : public ::testing::Test {
protected:
    // Writes straight to the preferences store under the key that storeKey() builds, so text that
    // is not JSON at all can be planted too. ASSERT_TRUE returns from this helper alone: a failed
    // write is reported, but the calling test goes on.
    void storeText(const char* key, const QString& text) {
        ASSERT_TRUE(desktop.store->setString(NativeStorageProvider::storeKey(QString::fromLatin1(key)), text));
    }

    // Plays one program start: a new manager takes the default layout as its fallback, reads
    // storage in initialize() and hands back its state by value. Text has to be stored before the
    // call.
    DesktopWorkspaceState initializedWorkspace() {
        DesktopWorkspaceManager manager(desktop.storage,
                                        DesktopLayoutCatalog::layoutFor(DesktopLayoutProfile::defaultLayout));
        manager.initialize();
        return manager.current();
    }

    static QStringList dockIds(const std::vector<DesktopDockWidget>& widgets) {
        QStringList ids;
        for (const DesktopDockWidget& widget : widgets)
            ids << widget.id;
        return ids;
    }

    // Must stay above desktop, whose initializer calls folder.path(). Members are built in
    // declaration order and destroyed in reverse, so the folder also outlives the storage that
    // uses it.
    testing::TemporaryFolder folder;
    testing::DesktopStorage desktop{folder.path()};
};

TEST_F(DesktopWorkspaceTest, AStoredProfileAloneGivesAnEmptyWorkspaceOfThatProfile) {
    storeText("workspace.layout", QStringLiteral(R"({"profile": "teacher"})"));
    const DesktopWorkspaceState state = initializedWorkspace();
    EXPECT_EQ(state.profile, DesktopLayoutProfile::teacher);
    // The parts missing from the stored object are not filled in from the catalog's teacher
    // layout; they stay empty, and splitRatio takes 0.5.
    EXPECT_TRUE(state.panels.empty());
    EXPECT_TRUE(state.regionSizes.empty());
    EXPECT_TRUE(state.regionVisible.empty());
    EXPECT_EQ(state.splitRatio, 0.5);
}

TEST_F(DesktopWorkspaceTest, AStoredWorkspaceThatCannotBeReadGivesTheDefaultLayout) {
    // The first three texts name the exam profile and spoil one nested value: a panel that is a
    // number, a size that is text, an order that is not whole. One bad value rejects the whole
    // object, so the readable profile is dropped with it.
    for (const char* stored : {R"({"profile": "exam", "panels": {"explorer": 3}})",
                               R"({"profile": "exam", "regionSizes": {"left": "wide"}})",
                               R"({"profile": "exam", "panels": {"explorer": {"order": 1.5}}})", "not json"}) {
        SCOPED_TRACE(stored);
        storeText("workspace.layout", QString::fromLatin1(stored));
        EXPECT_EQ(initializedWorkspace(), DesktopLayoutCatalog::layoutFor(DesktopLayoutProfile::defaultLayout));
    }
}

TEST_F(DesktopWorkspaceTest, ApplyingAProfileStoresAndPublishesItsCatalogLayout) {
    DesktopWorkspaceManager manager(desktop.storage,
                                    DesktopLayoutCatalog::layoutFor(DesktopLayoutProfile::defaultLayout));
    manager.initialize();
    std::vector<DesktopWorkspaceState> published;
    const auto listening = manager.changes().listen([&](const DesktopWorkspaceState& s) { published.push_back(s); });

    const QFuture<FailureOr<void>> applied = manager.applyProfile(DesktopLayoutProfile::custom);
    // Waits for both the future and the published change, since published.back() below needs at
    // least one entry and result() would block on an unfinished future.
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return applied.isFinished() && !published.empty(); }));
    EXPECT_TRUE(applied.result());
    // Asking for custom ends with defaultLayout as the profile, in the current state and in the
    // stored text alike.
    EXPECT_EQ(manager.current().profile, DesktopLayoutProfile::defaultLayout);
    EXPECT_EQ(published.back(), manager.current());
    const auto stored = desktop.storage.getJson(QStringLiteral("workspace.layout"));
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["profile"], "defaultLayout");

    // What was stored reads back as the same workspace at the next start.
    EXPECT_EQ(initializedWorkspace(), manager.current());
}

TEST_F(DesktopWorkspaceTest, TheCatalogGivesEachProfileItsPanelsSizesAndVisibility) {
    const DesktopWorkspaceState exam = DesktopLayoutCatalog::layoutFor(DesktopLayoutProfile::exam);
    // A docked panel writes its float position and size as null instead of leaving them out, so
    // the keys have to be present for the maps to be equal.
    EXPECT_EQ(exam.toMap(), Json::parse(R"({
        "profile": "exam",
        "regionSizes": {"left": 0.26, "right": 0.22, "bottom": 0.2},
        "regionVisible": {"left": true, "right": false, "bottom": true, "center": true},
        "panels": {
            "explorer": {"id": "explorer", "region": "left", "mode": "docked", "floatX": null, "floatY": null,
                         "floatW": null, "floatH": null, "order": 0},
            "console": {"id": "console", "region": "bottom", "mode": "docked", "floatX": null, "floatY": null,
                        "floatW": null, "floatH": null, "order": 0}},
        "splitRatio": 0.5})"));

    const DesktopWorkspaceState admin = DesktopLayoutCatalog::layoutFor(DesktopLayoutProfile::admin);
    ASSERT_EQ(admin.panels.size(), 4u);
    EXPECT_EQ(admin.panels[3].id, QStringLiteral("syncMonitor"));
    // Order is not the index in the list: the fourth panel has order 1, just as both exam panels,
    // which sit in different regions, have order 0.
    EXPECT_EQ(admin.panels[3].order, 1);
    const DesktopWorkspaceState reception = DesktopLayoutCatalog::layoutFor(DesktopLayoutProfile::reception);
    EXPECT_EQ(reception.regionVisible[1], (std::pair<QString, bool>{"right", false}));
    EXPECT_EQ(reception.regionVisible[2], (std::pair<QString, bool>{"bottom", false}));
    EXPECT_EQ(DesktopLayoutCatalog::layoutFor(DesktopLayoutProfile::custom).panels.size(), 5u);
}

TEST_F(DesktopWorkspaceTest, DockWidgetsListInOrderWithTheStoredOverrides) {
    DesktopDockWidgetManager defaults(desktop.storage);
    ASSERT_TRUE(defaults.initialize());
    // The place in this list is not the order value itself: homework stands at index 6 here, while
    // its order is 4 below.
    EXPECT_EQ(dockIds(defaults.all()),
              (QStringList{"calendar", "transport_alerts", "today_attendance", "server_health", "pending_fees",
                           "pending_approvals", "homework", "messages", "upcoming_exams"}));

    // Order 9 moves calendar from the front to the back, weather matches no widget, and homework
    // changes two fields but not its order.
    storeText("dock.widgets", QStringLiteral(R"({"items": {"calendar": {"order": 9}, "weather": {"order": 0},
                                                           "homework": {"enabled": false, "region": "bottom"}}})"));
    DesktopDockWidgetManager overridden(desktop.storage);
    ASSERT_TRUE(overridden.initialize());
    const auto widgets = overridden.all();
    EXPECT_EQ(widgets.size(), 9u) << "an override of an unknown widget is skipped";
    EXPECT_EQ(widgets.back().id, QStringLiteral("calendar"));
    // Fields that an override does not name keep their built-in values, here the region and the
    // enabled switch.
    EXPECT_EQ(widgets.back().region, QStringLiteral("right"));
    EXPECT_TRUE(widgets.back().enabled);
    const auto homework =
        std::find_if(widgets.begin(), widgets.end(), [](const auto& w) { return w.id == "homework"; });
    EXPECT_FALSE(homework->enabled);
    EXPECT_EQ(homework->region, QStringLiteral("bottom"));
    EXPECT_EQ(homework->order, 4);
}

TEST_F(DesktopWorkspaceTest, AMalformedDockOverrideFailsAndChangesNoWidget) {
    // The second text pairs a valid homework override with a broken calendar one. Homework must
    // still be enabled afterwards, so overrides take effect together or not at all.
    for (const char* stored : {R"({"items": []})", R"({"items": {"homework": {"enabled": false}, "calendar": 3}})",
                               R"({"items": {"calendar": {"order": "last"}}})"}) {
        SCOPED_TRACE(stored);
        storeText("dock.widgets", QString::fromLatin1(stored));
        DesktopDockWidgetManager manager(desktop.storage);
        EXPECT_FALSE(manager.initialize());
        const auto widgets = manager.all();
        ASSERT_EQ(widgets.size(), 9u);
        EXPECT_TRUE(std::all_of(widgets.begin(), widgets.end(), [](const auto& w) { return w.enabled; }));
    }
}

} // namespace
} // namespace morvik
