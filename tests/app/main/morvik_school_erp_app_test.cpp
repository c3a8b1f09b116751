/*
 * Builds the root widget over hooks that point at test doubles, and checks what it does when made,
 * around its first frame, on changes of school or user, and when destroyed. Making the view
 * already attaches its listeners and builds the frame; renderFirstFrame() then draws, and the
 * desktop and master data work follows from the event loop, so those tests turn the loop until it
 * has started. The listeners leave their callbacks in the fixture, where a test calls them as the
 * program's state would. Ending a Subscription clears its callback, which makes the end of
 * listening visible.
 */
#include "app/main/morvik_school_erp_app.h"
#include "app/main/local_store_notice.h"

#include "app/core/presentation/fallback_error_view.h"
#include "app/core/utils/console.h"

#include "boot_doubles.h"

#include "app/core/state/provider_container.h"

#include "support/console_capture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>

#include <ostream>

namespace morvik {
namespace {

using testing::ControlledWork;
using Mode = ControlledWork::Mode;

// Each test holds its root view in a local variable, so the view is destroyed before the container
// and the members that its hooks refer to.
class RootViewTest : public ::testing::Test {
protected:
    // Installed before a view is made, because the build without a router is expected to put a
    // FallbackErrorView in the frame's place.
    RootViewTest() { installFallbackErrorView(); }

    // Hooks over test doubles: the listeners keep their callbacks here so the test can fire changes.
    RootViewHooks hooks() {
        // The doubles are reached through this fixture at call time, so a test may replace
        // pushBinding or desktop before the step that uses it.
        RootViewHooks h;
        h.buildApplicationFrame = [](ProviderContainer&) -> QWidget* { return new QLabel(QStringLiteral("frame")); };
        h.themeMode = [](ProviderContainer&) { return QStringLiteral("dark"); };
        h.listenEffectiveSchoolId = [this](ProviderContainer&, std::function<void(const QString&)> callback) {
            schoolChanged = std::move(callback);
            // Runs when the view lets go of the subscription; an empty schoolChanged or signedIn
            // then means that nobody listens any more.
            return Subscription([this] { schoolChanged = {}; });
        };
        h.listenSignedIn = [this](ProviderContainer&, std::function<void(const SignedInUser&)> callback) {
            signedIn = std::move(callback);
            return Subscription([this] { signedIn = {}; });
        };
        h.effectiveSchoolId = [this](ProviderContainer&) { return effectiveSchool; };
        h.attachLifecycleObserver = [this](ProviderContainer&) { ++lifecycleAttached; };
        h.bindSchoolToSync = [this](ProviderContainer&, const QString& schoolId) { boundSchools << schoolId; };
        h.setupPush = [this](ProviderContainer&) { return pushSetup.start(); };
        h.bindPushToUser = [this](ProviderContainer&, const SignedInUser& user) {
            // Written as role@school, for example "teacher@school-a"; a user without a school
            // leaves nothing after the sign.
            pushBoundRoles << user.roleName + u'@' + user.schoolId;
            return pushBinding.start();
        };
        h.initializeDesktop = [this](ProviderContainer&) { return desktop.start(); };
        h.loadMasterData = [this](ProviderContainer&) { return masterData.start(); };
        return h;
    }

    // cloudReady is captured by value because the view keeps asking the function after this call
    // has returned.
    std::unique_ptr<MorvikSchoolErpApp> makeRoot(RootViewHooks h, bool cloudReady = true) {
        return std::make_unique<MorvikSchoolErpApp>(container, std::move(h), [cloudReady] { return cloudReady; });
    }

    bool traced(const QString& text) const { return console.indexOf(text) >= 0; }

    testing::ConsoleCapture console;
    ProviderContainer container;
    std::function<void(const QString&)> schoolChanged;
    std::function<void(const SignedInUser&)> signedIn;
    QString effectiveSchool;
    int lifecycleAttached = 0;
    QStringList boundSchools;
    QStringList pushBoundRoles;
    ControlledWork pushSetup;
    ControlledWork pushBinding;
    // Desktop and master data are held by default, so a test can see that one was started while
    // the other is still unfinished.
    ControlledWork desktop{Mode::answersWhenReleased};
    ControlledWork masterData{Mode::answersWhenReleased};
};

// Neither build() nor renderFirstFrame() is called here: the constructor alone has to write these
// lines, attach the lifecycle observer and set up push, which happens because makeRoot() reports
// the cloud as ready.
TEST_F(RootViewTest, InitStateTracesItsStepsAndBuildsTheFrameWithTheTheme) {
    auto root = makeRoot(hooks());
    const QStringList inOrder{QStringLiteral("] MorvikSchoolErpApp.initState ENTER"),
                              QStringLiteral("] MorvikSchoolErpApp.initState EXIT"),
                              QStringLiteral("] MorvikSchoolErpApp.build: BEFORE appRouterProvider"),
                              QStringLiteral("] MorvikSchoolErpApp.build: AFTER appRouterProvider"),
                              QStringLiteral("] MorvikSchoolErpApp.build: AFTER themeModeProvider mode=dark")};
    EXPECT_TRUE(testing::linesInOrder(console.lines(), inOrder));
    EXPECT_EQ(lifecycleAttached, 1);
    EXPECT_EQ(pushSetup.calls, 1);
    ASSERT_NE(qobject_cast<QLabel*>(root->applicationFrame()), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(root->applicationFrame())->text(), "frame");
    EXPECT_EQ(root->windowTitle(), "Morvik School ERP");
}

// With the hook empty there is nothing to build, so the same reason must appear twice: in the view
// for the user and in the trace for support.
TEST_F(RootViewTest, WithoutARouterTheFrameIsTheFallbackErrorView) {
    RootViewHooks h = hooks();
    h.buildApplicationFrame = nullptr;
    auto root = makeRoot(h);
    auto* fallback = qobject_cast<FallbackErrorView*>(root->applicationFrame());
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->errorText(), "the router is not part of this build");
    EXPECT_TRUE(traced(QStringLiteral("] BUILD FAILED application frame: the router is not part of this build")));
}

TEST_F(RootViewTest, PushIsSetUpOnlyWhenTheCloudIsReady) {
    auto root = makeRoot(hooks(), false);
    EXPECT_EQ(pushSetup.calls, 0);
}

// The two jobs are independent: master data must start although the desktop work has been started
// and not released.
TEST_F(RootViewTest, AfterTheFirstFrameDesktopAndMasterDataStartWithoutWaitingForEachOther) {
    auto root = makeRoot(hooks());
    bool frameDrawn = false;
    // The check sits inside the frame callback because it is about that moment; afterwards the
    // post-frame line is expected to be there.
    root->renderFirstFrame([&] {
        frameDrawn = true;
        EXPECT_FALSE(traced(QStringLiteral("first post-frame callback FIRED"))) << "callbacks run after the frame";
    });
    ASSERT_TRUE(testing::processEventsUntil([&] { return masterData.calls == 1; }));
    EXPECT_TRUE(frameDrawn);
    EXPECT_EQ(desktop.calls, 1);
    // done turns true only in release() or when work answers at once, so false here proves that
    // the desktop work was still pending when master data began.
    EXPECT_FALSE(desktop.done) << "master data started while the desktop services were still starting";
    EXPECT_LT(console.indexOf(QStringLiteral("] first post-frame callback FIRED")),
              console.indexOf(QStringLiteral("] post-frame: BEFORE DesktopBootstrap.ensureInitialized")));

    desktop.release();
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return traced(QStringLiteral("] post-frame: AFTER DesktopBootstrap.ensureInitialized ok")); }));
}

// The counters are declared before root, so they outlive the view and the subscription that refer
// to them.
TEST_F(RootViewTest, NavigationIsHeldWhileTheFirstFrameIsDrawnAndMovesBeforeThePostFrameCallbacks) {
    RootViewHooks h = hooks();
    int holds = 0;
    bool held = false;
    h.holdNavigation = [&](ProviderContainer&) {
        ++holds;
        held = true;
        return Subscription([&] {
            held = false;
            // Writes a line of its own, so that the moment of release can be compared with the
            // post-frame line in the same trace.
            Console::writeLine(QStringLiteral("navigation released"));
        });
    };
    auto root = makeRoot(h);
    EXPECT_FALSE(held) << "building the view holds nothing";
    bool heldAtTheFrame = false;
    // The state is copied while the frame is drawn, because by the time the checks run the hold
    // has ended.
    root->renderFirstFrame([&] { heldAtTheFrame = held; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return masterData.calls == 1; }));
    EXPECT_TRUE(heldAtTheFrame);
    EXPECT_FALSE(held);
    EXPECT_EQ(holds, 1);
    EXPECT_LT(console.indexOf(QStringLiteral("navigation released")),
              console.indexOf(QStringLiteral("] first post-frame callback FIRED")));
}

// A failed desktop start must not stop the next post-frame step. The empty function shows that a
// frame callback is optional.
TEST_F(RootViewTest, AFailingDesktopStartIsTracedAndTheRestRuns) {
    desktop = ControlledWork(Mode::failsAtOnce, QStringLiteral("tray unavailable"));
    auto root = makeRoot(hooks());
    root->renderFirstFrame({});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return traced(QStringLiteral("] post-frame: DesktopBootstrap FAILED: tray unavailable\n")); }));
    EXPECT_EQ(masterData.calls, 1);
}

TEST_F(RootViewTest, ASchoolChangeBindsTheSynchroniserUnlessItIsEmpty) {
    auto root = makeRoot(hooks());
    // Calling an empty std::function throws, so the test stops here if the view did not listen.
    ASSERT_TRUE(schoolChanged);
    schoolChanged(QString());
    EXPECT_TRUE(boundSchools.isEmpty());
    schoolChanged(QStringLiteral("school-a"));
    EXPECT_EQ(boundSchools, QStringList{QStringLiteral("school-a")});
}

// The effective school goes first and the user's own is the fallback. For the teacher it is still
// empty, so school-a is bound; for the super administrator it is school-b. Push gets the user
// unchanged, hence "superadmin@" without the previewed school.
TEST_F(RootViewTest, ASignInBindsTheEffectiveSchoolElseTheUsersOwnAndPush) {
    auto root = makeRoot(hooks());
    ASSERT_TRUE(signedIn);
    signedIn(SignedInUser{QStringLiteral("t1"), QStringLiteral("teacher"), QStringLiteral("school-a")});
    effectiveSchool = QStringLiteral("school-b"); // a super administrator previewing a school
    signedIn(SignedInUser{QStringLiteral("sa"), QStringLiteral("superadmin"), QString()});

    EXPECT_EQ(boundSchools, (QStringList{QStringLiteral("school-a"), QStringLiteral("school-b")}));
    EXPECT_EQ(pushBoundRoles, (QStringList{QStringLiteral("teacher@school-a"), QStringLiteral("superadmin@")}));
}

// The failure is reported through the event loop, so the text is waited for. The school must be
// bound all the same, as the two bindings do not depend on each other.
TEST_F(RootViewTest, APushBindingFailureIsPrintedAndNothingElseStops) {
    pushBinding = ControlledWork(Mode::failsAtOnce, QStringLiteral("no token"));
    auto root = makeRoot(hooks());
    signedIn(SignedInUser{QStringLiteral("t1"), QStringLiteral("teacher"), QStringLiteral("school-a")});
    EXPECT_TRUE(testing::processEventsUntil([&] { return traced(QStringLiteral("FCM auth bind failed: no token")); }));
    EXPECT_EQ(boundSchools, QStringList{QStringLiteral("school-a")});
}

TEST_F(RootViewTest, BindsTheThemesOnceForTheLifeOfTheView) {
    int bindings = 0;
    bool bound = false;
    RootViewHooks h = hooks();
    h.bindThemes = [&](ProviderContainer&, QWidget&) {
        ++bindings;
        bound = true;
        return Subscription([&] { bound = false; });
    };
    auto root = makeRoot(h);
    // A second build, after the one in the constructor, must reuse the existing binding; it ends
    // only with the view itself.
    root->build();
    EXPECT_EQ(bindings, 1);
    EXPECT_TRUE(bound);
    EXPECT_TRUE(traced(QStringLiteral("] MorvikSchoolErpApp.build: AFTER AppTheme.light / AppTheme.dark")));
    root.reset();
    EXPECT_FALSE(bound);
}

// withHook false leaves the hook unset, as in a build without an offline stack; a hook that
// answers nullopt stands for a store that writes its files.
struct LocalStoreNoticeCase {
    const char* name;
    bool withHook;
    std::optional<QString> problem;
    friend void PrintTo(const LocalStoreNoticeCase& c, std::ostream* out) { *out << c.name; }
};

class RootViewLocalStoreNotice : public RootViewTest, public ::testing::WithParamInterface<LocalStoreNoticeCase> {};

// A store that keeps its changes in memory only says so above every screen, with its reason; a store
// that writes its files shows nothing.
TEST_P(RootViewLocalStoreNotice, ShowsAboveTheFrameOnlyWhileChangesAreKeptInMemory) {
    // The parameter lives as long as the test, so the hook may hold a reference to it.
    const auto& c = GetParam();
    RootViewHooks h = hooks();
    if (c.withHook) h.localStoreProblem = [&c](ProviderContainer&) { return c.problem; };
    auto root = makeRoot(h);
    root->resize(1280, 720);
    // A widget counts as visible only once its window is shown, and the comparison of positions
    // below needs the layout that comes with it.
    root->show();

    LocalStoreNotice* notice = root->localStoreNotice();
    ASSERT_EQ(notice != nullptr, c.problem.has_value() && c.withHook);
    // The two cases without a notice end here.
    if (!notice) return;
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->title(), "Changes are kept in memory only and will be lost when Morvik School ERP closes");
    EXPECT_EQ(notice->reason(), "The local data folder cannot be written: " + *c.problem);
    EXPECT_LT(notice->geometry().top(), root->applicationFrame()->geometry().top()) << "above the frame";
    root->build();
    EXPECT_EQ(root->localStoreNotice(), notice) << "it stays when the frame is built again";
    EXPECT_TRUE(notice->isVisible());
}

// These names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Stores, RootViewLocalStoreNotice,
    ::testing::Values(LocalStoreNoticeCase{"MemoryOnly", true,
                                           QStringLiteral("permission denied: /data/devu_dediv/v1")},
                      LocalStoreNoticeCase{"WritingItsFiles", true, std::nullopt},
                      LocalStoreNoticeCase{"NoOfflineStackInThisBuild", false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RootViewTest, DestroyingTheRootViewEndsItsListening) {
    auto root = makeRoot(hooks());
    // Without this check the last two would also pass for a view that had never listened.
    ASSERT_TRUE(schoolChanged);
    root.reset();
    EXPECT_FALSE(schoolChanged);
    EXPECT_FALSE(signedIn);
}

} // namespace
} // namespace morvik
