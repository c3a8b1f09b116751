/*
 * Follows the appearance settings from the preferences file to the providers and back: defaults,
 * stored values, values of the wrong type, a missing store, failing writes and restarts. The
 * fixture owns a JSON store in a temporary folder and hands it to each container by overriding
 * `preferencesStoreProvider`. The store writes through a lambda that counts the attempts and can
 * be told to fail. A restart is played by `reopenStore` and then a new container, in that order,
 * because a container keeps a bare pointer to the store it was given.
 */
#include "app/core/theme/appearance_controller.h"

#include "app/core/plugins/preferences_providers.h"
#include "app/core/theme/appearance_providers.h"
#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace morvik {

// GoogleTest finds PrintTo through the namespace of the printed type, so both overloads stand in
// `morvik` itself and not in the unnamed namespace below.
void PrintTo(ThemeMode mode, std::ostream* os) {
    *os << themeModeName(mode).toStdString();
}
void PrintTo(const AppearanceSettings& s, std::ostream* os) {
    *os << "{" << themeModeName(s.themeMode).toStdString() << ", gold " << s.goldMode << ", collapsed "
        << s.sidebarCollapsed << ", dense " << s.denseCards << ", animations " << s.animationsEnabled << "}";
}

namespace {

// A store in a temporary folder; `failWrites` makes every write fail as a full disk would.
class AppearanceControllerTest : public ::testing::Test {
protected:
    void SetUp() override { reopenStore(); }

    // The same file opened again, as after a restart.
    void reopenStore() {
        // Assigning the new store destroys the former one. A container made earlier may still hold
        // a pointer to it, so no setter should be called on that container afterwards.
        store_ = std::make_unique<JsonFilePreferencesStore>(
            folder_.filePath(QStringLiteral("preferences.json")),
            [this](const QString& path, const QByteArray& bytes) -> FailureOr<void> {
                // Counted before the failure check, so `writes_` tells the attempts and not the
                // successes.
                ++writes_;
                // Returns before the file is opened, so the content of the last good write stays
                // on disk.
                if (failWrites_) return ServerFailure(QStringLiteral("disk full"));
                QFile file(path);
                // Opening with WriteOnly empties the file, so a write replaces the whole content
                // instead of adding to it.
                if (!file.open(QIODevice::WriteOnly)) return ServerFailure(file.errorString());
                file.write(bytes);
                return {};
            });
    }

    std::unique_ptr<ProviderContainer> makeContainer() {
        // The container borrows the store while the fixture owns it, so it must not use the store
        // after the fixture has replaced or destroyed it.
        return std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
            preferencesStoreProvider.overrideWith([this](Ref&) -> PreferencesStore* { return store_.get(); })});
    }

    // Declared before the store, so the folder is still there when the store is destroyed.
    testing::TemporaryFolder folder_;
    std::unique_ptr<JsonFilePreferencesStore> store_;
    bool failWrites_ = false;
    // Runs on across `reopenStore`, which does not reset it.
    int writes_ = 0;
    testing::ConsoleCapture console_;
};

TEST_F(AppearanceControllerTest, AFirstStartShowsTheDefaults) {
    auto container = makeContainer();
    EXPECT_EQ(container->read(appearanceControllerProvider), AppearanceSettings{});
    EXPECT_EQ(container->read(themeModeProvider), ThemeMode::dark);
    EXPECT_FALSE(container->read(sidebarCollapsedProvider));
    EXPECT_TRUE(store_->keys().isEmpty()) << "reading writes nothing";
}

// One text in the store and the mode it must give. An empty `stored` means that the key is not
// written at all, which differs from a text nobody knows.
struct StoredModeCase {
    const char* name;
    std::optional<QString> stored;
    ThemeMode expected;
    friend void PrintTo(const StoredModeCase& c, std::ostream* os) { *os << c.name; }
};

class StoredThemeMode : public AppearanceControllerTest, public ::testing::WithParamInterface<StoredModeCase> {};

TEST_P(StoredThemeMode, GivesTheModeOnlyForTheExactTexts) {
    if (GetParam().stored) {
        ASSERT_TRUE(store_->setString(QStringLiteral("appearance_theme_mode"), *GetParam().stored));
    }
    // The container is made after the text is stored, so its first read already finds it. The
    // match is exact: "light" gives the light mode, while "Light" falls back to dark.
    EXPECT_EQ(makeContainer()->read(themeModeProvider), GetParam().expected);
}

// The last argument names each test after its case. GoogleTest accepts just letters, digits and
// underscores there and wants the names unique, so a new case has to keep to that.
INSTANTIATE_TEST_SUITE_P(Texts, StoredThemeMode,
                         ::testing::Values(StoredModeCase{"light", QStringLiteral("light"), ThemeMode::light},
                                           StoredModeCase{"system", QStringLiteral("system"), ThemeMode::system},
                                           StoredModeCase{"dark", QStringLiteral("dark"), ThemeMode::dark},
                                           StoredModeCase{"capitalised", QStringLiteral("Light"), ThemeMode::dark},
                                           StoredModeCase{"unknown", QStringLiteral("sepia"), ThemeMode::dark},
                                           StoredModeCase{"absent", std::nullopt, ThemeMode::dark}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppearanceControllerTest, ReadsEveryStoredFlag) {
    ASSERT_TRUE(store_->setString(QStringLiteral("appearance_theme_mode"), QStringLiteral("light")));
    ASSERT_TRUE(store_->setBool(QStringLiteral("appearance_gold_mode"), false));
    ASSERT_TRUE(store_->setBool(QStringLiteral("appearance_sidebar_collapsed"), true));
    ASSERT_TRUE(store_->setBool(QStringLiteral("appearance_dense_cards"), true));
    ASSERT_TRUE(store_->setBool(QStringLiteral("appearance_animations"), false));
    // The mode and the gold, sidebar and animations flags differ from their defaults here, so a
    // key that was not read would show. The values stand in the order mode, gold, collapsed,
    // dense, animations.
    EXPECT_EQ(makeContainer()->read(appearanceControllerProvider),
              (AppearanceSettings{ThemeMode::light, false, true, true, false}));
}

TEST_F(AppearanceControllerTest, AKeyOfTheWrongTypeKeepsTheDefaults) {
    ASSERT_TRUE(store_->setString(QStringLiteral("appearance_theme_mode"), QStringLiteral("light")));
    ASSERT_TRUE(store_->setString(QStringLiteral("appearance_dense_cards"), QStringLiteral("yes")));
    // One unreadable key discards the whole set: the stored "light" is valid, yet the mode comes
    // out as the default dark.
    EXPECT_EQ(makeContainer()->read(appearanceControllerProvider), AppearanceSettings{});

    ASSERT_TRUE(store_->remove(QStringLiteral("appearance_dense_cards")));
    // The same from the other side: now the theme mode itself has the wrong type, a flag where a
    // text belongs.
    ASSERT_TRUE(store_->setBool(QStringLiteral("appearance_theme_mode"), true));
    EXPECT_EQ(makeContainer()->read(appearanceControllerProvider), AppearanceSettings{});
}

TEST_F(AppearanceControllerTest, AMissingStoreKeepsTheDefaultsAndChangesStillShow) {
    // Two ways to have no store: the provider gives null, or creating it throws. Both must lead to
    // the defaults, and the toggle from dark to light must still reach the readers.
    for (const auto& unavailable :
         {preferencesStoreProvider.overrideWith([](Ref&) -> PreferencesStore* { return nullptr; }),
          preferencesStoreProvider.overrideWith(
              [](Ref&) -> PreferencesStore* { throw std::runtime_error("store could not be opened"); })}) {
        ProviderContainer container({unavailable});
        EXPECT_EQ(container.read(appearanceControllerProvider), AppearanceSettings{});
        container.notifier(appearanceControllerProvider).toggleTheme();
        EXPECT_EQ(container.read(themeModeProvider), ThemeMode::light);
    }
}

TEST_F(AppearanceControllerTest, EverySetterWritesAllFiveKeys) {
    struct Setter {
        const char* name;
        std::function<void(AppearanceController&)> apply;
    };
    const std::vector<Setter> setters = {
        {"theme mode", [](AppearanceController& c) { c.setThemeMode(ThemeMode::system); }},
        {"gold", [](AppearanceController& c) { c.setGoldMode(false); }},
        {"sidebar", [](AppearanceController& c) { c.setSidebarCollapsed(true); }},
        {"dense", [](AppearanceController& c) { c.setDenseCards(true); }},
        {"animations", [](AppearanceController& c) { c.setAnimationsEnabled(false); }},
    };
    for (const Setter& setter : setters) {
        // Clearing the store and making a new container let each setter start from the defaults,
        // so the keys found below were written by this setter alone.
        ASSERT_TRUE(store_->clear());
        auto container = makeContainer();
        setter.apply(container->notifier(appearanceControllerProvider));
        // Changing one setting stores the other four as well. The expected list is in alphabetical
        // order, as `keys()` is compared with it item by item.
        EXPECT_EQ(store_->keys(),
                  (QStringList{"appearance_animations", "appearance_dense_cards", "appearance_gold_mode",
                               "appearance_sidebar_collapsed", "appearance_theme_mode"}))
            << setter.name;
        // Reopened so that the values come from the file and not from the memory of the store that
        // wrote them.
        reopenStore();
        EXPECT_EQ(AppearanceController::readFrom(*store_), container->read(appearanceControllerProvider))
            << setter.name << ": the file holds what the screen shows";
    }
}

TEST_F(AppearanceControllerTest, ACollapsedSidebarSurvivesARestart) {
    // This container lives for one statement, so the setter must have stored the value by the end
    // of it.
    makeContainer()->notifier(appearanceControllerProvider).setSidebarCollapsed(true);
    reopenStore();
    EXPECT_EQ(store_->getBool(QStringLiteral("appearance_sidebar_collapsed")), true);
    auto restarted = makeContainer();
    EXPECT_TRUE(restarted->read(sidebarCollapsedProvider));
    restarted->notifier(appearanceControllerProvider).toggleSidebar();
    EXPECT_FALSE(restarted->read(sidebarCollapsedProvider));
}

TEST_F(AppearanceControllerTest, ToggleGoesFromSystemToDarkThenLight) {
    auto container = makeContainer();
    AppearanceController& controller = container->notifier(appearanceControllerProvider);
    controller.setThemeMode(ThemeMode::system);
    std::vector<ThemeMode> heard;
    // Watching starts after the mode was set to system, so that change is not heard. The two
    // toggles then give dark and light.
    const Subscription watching = container->watch(themeModeProvider, [&](ThemeMode mode) { heard.push_back(mode); });
    controller.toggleTheme();
    controller.toggleTheme();
    EXPECT_EQ(heard, (std::vector<ThemeMode>{ThemeMode::dark, ThemeMode::light}));
    EXPECT_EQ(store_->getString(QStringLiteral("appearance_theme_mode")), QStringLiteral("light"));
}

TEST_F(AppearanceControllerTest, AChangeIsPublishedEvenWhenStoringFails) {
    auto container = makeContainer();
    std::vector<bool> heard;
    const Subscription watching =
        container->watch(sidebarCollapsedProvider, [&](bool collapsed) { heard.push_back(collapsed); });
    failWrites_ = true;
    container->notifier(appearanceControllerProvider).toggleSidebar();
    EXPECT_EQ(heard, std::vector<bool>{true});
    // One toggle stores five keys, and each makes its own write. A count of 5 shows that the first
    // failure does not stop the rest; reading the settings before had added none.
    EXPECT_EQ(writes_, 5) << "each key is still tried";

    failWrites_ = false;
    // This call changes the dense flag but stores all five settings as the controller holds them,
    // so the collapsed sidebar whose writes failed reaches the file too.
    container->notifier(appearanceControllerProvider).setDenseCards(true);
    reopenStore();
    EXPECT_EQ(AppearanceController::readFrom(*store_), (AppearanceSettings{ThemeMode::dark, true, true, true, true}))
        << "the next store catches up with the lost change";
}

} // namespace
} // namespace morvik
