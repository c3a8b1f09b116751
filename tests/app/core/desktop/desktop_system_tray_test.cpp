// The tray icon's set-up, its menu's actions and its removal, over the in-memory tray and window.
#include "app/core/desktop/desktop_system_tray.h"

#include "app/core/desktop/desktop_window_manager.h"
#include "app/core/master_data/asset_bundle.h"

#include "desktop_test_support.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/memory_system_tray_plugin.h"
#include "support/memory_window_manager_plugin.h"
#include "support/temporary_folder.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::DesktopStorage;
using testing::drainEvents;
using testing::FakeFolderLookup;
using testing::MemorySystemTrayPlugin;
using testing::MemoryWindowManagerPlugin;
using testing::processEventsUntil;
using testing::TemporaryFolder;

// Serves three purposes: the key under which the fake bundle holds the logo, the file's path below
// the source folder, and the icon path the tray falls back to.
const QString logoAsset = QStringLiteral("assets/branding/logos/app_logo.png");

// Answers from a fixed map. An unknown path gives a NotFoundFailure, which is how a test acts out
// a logo that was not shipped.
class FakeAssets final : public AssetBundle {
public:
    explicit FakeAssets(std::map<QString, QByteArray> files) : files_(std::move(files)) {}
    FailureOr<QByteArray> load(const QString& path) override {
        const auto found = files_.find(path);
        if (found == files_.end()) return NotFoundFailure("Unable to load asset: " + path);
        return found->second;
    }

private:
    std::map<QString, QByteArray> files_;
};

// A window that is up and a tray plugin, both in memory, over preferences in a temporary folder.
class TrayFixture : public ::testing::Test {
protected:
    // All members exist by now, so console already captures whatever this set-up logs. The wait is
    // needed because the window becomes visible only once events are processed.
    TrayFixture() {
        window.initialize();
        processEventsUntil([&] { return windowPlugin->visible; });
    }

    // Builds the backend with the assets chosen by the test. Changes to folders or
    // trayPlugin->failing are made before the tray is initialised, since the icon is set up then.
    std::unique_ptr<TrayBackend> backend(std::shared_ptr<AssetBundle> assets) {
        return std::make_unique<TrayBackend>(window, storage.preferences, trayPlugin, std::move(assets), folders);
    }
    std::shared_ptr<AssetBundle> logoAssets() {
        return std::make_shared<FakeAssets>(std::map<QString, QByteArray>{{logoAsset, QByteArray("PNG bytes")}});
    }
    // Every action published from now on.
    void collectActions(const TrayBackend& tray) {
        // There is one subscription member, so a second call would replace the first listener.
        subscription = tray.actions().listen([this](const QString& action) { actions << action; });
    }

    TemporaryFolder folder;
    DesktopStorage storage{folder.path()};
    FakeFolderLookup folders{{{StandardFolder::temporary, folder.filePath("tmp")}}};
    // Shared with the window manager below, so that a test can act as the user on the plugin and
    // read back what the manager did to it.
    std::shared_ptr<MemoryWindowManagerPlugin> windowPlugin = std::make_shared<MemoryWindowManagerPlugin>();
    // The last but one argument is called when the preferences are needed and hands out the store
    // owned by storage, which is declared earlier and so outlives the window.
    DesktopWindowManager window{PlatformCapabilityDetector::forPlatform(AppPlatformKind::windows), windowPlugin,
                                [this]() -> FailureOr<PreferencesStore*> { return storage.store.get(); }, [](int) {}};
    std::shared_ptr<MemorySystemTrayPlugin> trayPlugin = std::make_shared<MemorySystemTrayPlugin>();
    ConsoleCapture console;
    QStringList actions;
    Subscription subscription;
};

TEST_F(TrayFixture, ShowsTheLogoCopyWithTheMenuAndTooltip) {
    // The only test that goes through createTray(), and so through the real asset bundle instead
    // of FakeAssets.
    DesktopSystemTray tray(PlatformCapabilityDetector::forPlatform(AppPlatformKind::windows),
                           createTray(storage.preferences, window, trayPlugin, folders));
    tray.initialize();

    EXPECT_TRUE(tray.backend().isReady());
    const QString copy = folder.filePath("tmp/morvik_tray_icon.png");
    // The plugin is given a file on disk, not the asset's name, because the logo is compiled into
    // the program and has to be copied out first.
    EXPECT_EQ(trayPlugin->iconPath, copy);
    // Reads the logo from the source tree, so the copy is compared byte for byte with the original
    // picture.
    QFile shipped(QStringLiteral(MORVIK_SOURCE_DIR "/") + logoAsset);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(folder.read("tmp/morvik_tray_icon.png"), shipped.readAll()) << "the logo compiled into the program";

    // Order, labels and separators are all compared. The keys matter beyond the menu, because they
    // are what is published when an item is chosen.
    const std::vector<TrayMenuItem> expected{
        {"tray.show", "Show Morvik ERP", true, false},
        {"tray.sync", "Sync status: idle", true, false},
        TrayMenuItem::separatorItem(),
        {"tray.sync_now", "Sync Now", true, false},
        {"tray.backup", "Backup Now", true, false},
        TrayMenuItem::separatorItem(),
        {"tray.quit", "Quit", true, false},
    };
    EXPECT_EQ(trayPlugin->menu, expected);
    EXPECT_EQ(trayPlugin->toolTip, "Morvik School ERP");
    EXPECT_TRUE(console.lines().isEmpty());
}

// Each case breaks one condition for making the copy and leaves the others intact, so a failure
// points to its cause.
struct IconFallbackCase {
    const char* name;
    bool assetShipped;
    bool temporaryKnown;
    bool temporaryIsAFile;
    friend void PrintTo(const IconFallbackCase& c, std::ostream* os) { *os << c.name; }
};

class IconFallback : public TrayFixture, public ::testing::WithParamInterface<IconFallbackCase> {};

// The icon is worth having even without the copy: the tray still becomes ready and hands the
// plugin the plain asset path.
TEST_P(IconFallback, UsesTheAssetPathWhenTheCopyCannotBeMade) {
    const IconFallbackCase& fallback = GetParam();
    // A file named "tmp" stands where the folder is expected, so nothing can be written below it.
    if (fallback.temporaryIsAFile) folder.write("tmp", "not a folder");
    // An empty lookup knows no temporary folder. It is replaced before backend() receives it.
    if (!fallback.temporaryKnown) folders = FakeFolderLookup{};
    auto tray =
        backend(fallback.assetShipped ? logoAssets() : std::make_shared<FakeAssets>(std::map<QString, QByteArray>{}));

    tray->initialize();

    EXPECT_TRUE(tray->isReady());
    EXPECT_EQ(trayPlugin->iconPath, logoAsset);
}

INSTANTIATE_TEST_SUITE_P(Causes, IconFallback,
                         ::testing::Values(IconFallbackCase{"AssetMissing", false, true, false},
                                           IconFallbackCase{"TemporaryFolderUnknown", true, false, false},
                                           IconFallbackCase{"TemporaryFolderNotWritable", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrayFixture, ShowRestoresTheWindowAndPublishesRestore) {
    // Puts the window in the state that Show has to undo: marked as hidden to the tray, maximised
    // and in full screen.
    ASSERT_TRUE(storage.preferences.setBool("window.hiddenToTray", true));
    windowPlugin->userMaximize(true);
    windowPlugin->userFullScreen(true);
    auto tray = backend(logoAssets());
    tray->initialize();
    collectActions(*tray);

    trayPlugin->choose({"tray.show", "Show Morvik ERP", true, false});

    // Read from the store under its full key: the preferences put "desktop.prefs." before the name
    // used above.
    EXPECT_EQ(storage.store->getBool("desktop.prefs.window.hiddenToTray"), false);
    EXPECT_FALSE(windowPlugin->maximized);
    EXPECT_FALSE(windowPlugin->fullScreen);
    EXPECT_EQ(window.state().maximized, false);
    ASSERT_TRUE(processEventsUntil([&] { return !actions.isEmpty(); }));
    // The wait ends at the first action. Draining afterwards gives a second, unwanted one the
    // chance to arrive before the exact comparison.
    drainEvents();
    // Show is the item whose key is not passed on: "tray.show" goes in and "tray.restore" comes
    // out.
    EXPECT_EQ(actions, QStringList{"tray.restore"});
}

TEST_F(TrayFixture, OtherItemsArePublishedByTheirKeyUnchanged) {
    auto tray = backend(logoAssets());
    tray->initialize();
    collectActions(*tray);

    // Includes a key that is not in the menu and an empty one, so the backend has to forward keys
    // without checking them against a list.
    const QStringList keys{"tray.sync", "tray.sync_now", "tray.backup", "tray.quit", "tray.unlisted", ""};
    for (const QString& key : keys)
        trayPlugin->choose({key, "label", true, false});
    drainEvents();

    EXPECT_EQ(actions, keys);
    EXPECT_TRUE(windowPlugin->visible) << "no item but Show touches the window";
}

struct TrayFailureCase {
    const char* name;
    bool withPlugin;
    // Name of the plugin call that is made to fail, left empty when there is no plugin to call.
    QString failingCall;
    QString loggedError;
    // A desktop without a tray is no fault of the program: one plain line, no stack trace.
    bool traced;
    friend void PrintTo(const TrayFailureCase& c, std::ostream* os) { *os << c.name; }
};

class TrayInitFailure : public TrayFixture, public ::testing::WithParamInterface<TrayFailureCase> {};

TEST_P(TrayInitFailure, IsLoggedOnceAndLeavesNoIcon) {
    const TrayFailureCase& failure = GetParam();
    trayPlugin->failing = {failure.failingCall};
    // Built here and not through backend(), which always passes the plugin.
    auto tray = std::make_unique<TrayBackend>(window, storage.preferences, failure.withPlugin ? trayPlugin : nullptr,
                                              logoAssets(), folders);

    tray->initialize();

    EXPECT_FALSE(tray->isReady());
    const QStringList lines = console.matching("TrayBackend init failed: " + failure.loggedError);
    // ASSERT, because lines[0] is read below.
    ASSERT_EQ(lines.size(), 1);
    if (failure.traced)
        EXPECT_GT(lines[0].count('\n'), 1) << "the stack trace follows the error";
    else
        EXPECT_EQ(lines[0], "TrayBackend init failed: " + failure.loggedError);
    // Counts every line, not just the matching ones, so the failure may not be reported a second
    // time in other words.
    EXPECT_EQ(console.lines().size(), 1);
    // In the TooltipRefused case setIcon itself is allowed to succeed, so an icon that was already
    // put up has to be gone again. A half-built tray must not stay behind.
    EXPECT_FALSE(trayPlugin->iconShown);
    // A listener left on the plugin would still pass clicks to a backend that is not ready.
    EXPECT_TRUE(trayPlugin->listeners.empty());
}

// Only the refused setIcon is expected without a trace, since that is how a desktop without a tray
// shows itself. A missing plugin and a refused tooltip are logged with one.
INSTANTIATE_TEST_SUITE_P(
    Steps, TrayInitFailure,
    ::testing::Values(TrayFailureCase{"NoPlugin", false, {}, "the system tray plugin is not available", true},
                      TrayFailureCase{"NoSystemTray", true, "setIcon", "unavailable: setIcon refused", false},
                      TrayFailureCase{"TooltipRefused", true, "setToolTip", "unavailable: setToolTip refused", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrayFixture, AMenuThatCannotBeSetIsNoFailure) {
    // Unlike setIcon and setToolTip, this call may fail without a log line and without taking the
    // tray down.
    trayPlugin->failing = {"setContextMenu"};
    auto tray = backend(logoAssets());
    tray->initialize();
    EXPECT_TRUE(tray->isReady());
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(TrayFixture, DisposeRemovesTheIconAndClosesTheActionStream) {
    DesktopSystemTray tray(PlatformCapabilityDetector::forPlatform(AppPlatformKind::windows), backend(logoAssets()));
    tray.initialize();
    collectActions(tray.backend());

    tray.dispose();
    // The removed listener should stop this click before it reaches the backend. The next line
    // calls the backend directly, so the closed stream is tested even without the plugin in
    // between.
    trayPlugin->choose({"tray.quit", "Quit", true, false});
    tray.backend().onTrayMenuItemClick({"tray.backup", "Backup Now", true, false});
    drainEvents();

    EXPECT_FALSE(trayPlugin->iconShown);
    EXPECT_TRUE(trayPlugin->listeners.empty());
    EXPECT_TRUE(tray.actions().isClosed());
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(TrayFixture, DisposeWithoutATrayStillClosesTheStream) {
    // With the icon refused, initialize() fails and leaves nothing on the plugin to take away.
    trayPlugin->failing = {"setIcon"};
    auto tray = backend(logoAssets());
    tray->initialize();
    // Forgets the calls made during initialize(), so the list below holds only what dispose()
    // does.
    trayPlugin->calls.clear();

    tray->dispose();

    // Listeners learn that the stream has ended even if the tray never came up.
    EXPECT_TRUE(tray->actions().isClosed());
    EXPECT_TRUE(trayPlugin->calls.isEmpty()) << "nothing to remove";
}

} // namespace
} // namespace morvik
