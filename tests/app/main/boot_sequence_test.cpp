/*
 * Boots the program against fake cloud and analytics plugins and scripted hooks, and judges the
 * run mainly by the trace lines captured from the console. A test registers plugins, sets the
 * fixture's members, calls boot() and then reads the trace, the call counts and the flags.
 * Time-outs fire on the next turn of the event loop, so work that is never released takes its
 * time-out path without a real wait. The tests look at uiStarted straight after boot(), so run()
 * must have reached the user interface by the time it returns, whatever step failed or timed out
 * before.
 */
#include "app/main/boot_sequence.h"

#include "boot_doubles.h"

#include "app/core/plugins/preferences_store.h"

#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::ControlledWork;
using Mode = ControlledWork::Mode;

// The hooks capture this fixture, and the sequence is given its registry and time-outs. Members
// are destroyed in reverse order, so sequence stays last: it goes first, while what it was given
// still exists.
class BootSequenceTest : public ::testing::Test {
protected:
    BootSequenceTest() : preferences(folder.filePath(QStringLiteral("preferences.json"))) {}

    // Call before boot(), which runs the whole start. The fixture keeps its own pointer to the
    // plugin, so a test can release the held work or read what was called afterwards.
    void withCloud(Mode mode) {
        cloud = std::make_shared<testing::FakeCloudCore>(mode);
        plugins.registerPlugin(plugins::cloudCore, cloud);
    }
    void withAnalytics(Mode mode) {
        analytics = std::make_shared<testing::FakeAnalytics>(mode);
        plugins.registerPlugin(plugins::analytics, analytics);
    }

    // Each hook reads its member when it is called, not when it is made, so a test may change
    // userSignedIn or replace signOut and offlineStack at any point before boot().
    BootHooks hooks() {
        BootHooks h;
        h.openPreferences = [this] { return QtFuture::makeReadyFuture<PreferencesStore*>(&preferences); };
        h.cloudUserSignedIn = [this] { return userSignedIn; };
        h.signOutCloudUser = [this] { return signOut.start(); };
        h.registerPushBackgroundHandler = [this] { ++pushHandlerRegistrations; };
        h.initializeOfflineStack = [this] { return offlineStack.start(); };
        return h;
    }

    // The sequence is kept in a member, not a local, because some tests release work after boot()
    // has returned and the late answer must still find it.
    void boot(BootHooks h) {
        sequence = std::make_unique<BootSequence>(plugins, std::move(h), timeouts);
        sequence->run(nullptr, [this] { uiStarted = true; });
    }
    void boot() { boot(hooks()); }

    // Both search the captured entries for a piece of text; a negative index means that no entry
    // holds it.
    bool traced(const QString& text) const { return console.indexOf(text) >= 0; }
    qsizetype at(const QString& text) const { return console.indexOf(text); }

    // Must stay above preferences, whose constructor takes its file path from this folder.
    testing::TemporaryFolder folder;
    JsonFilePreferencesStore preferences;
    PluginRegistry plugins;
    testing::ImmediateTimeouts timeouts;
    std::shared_ptr<testing::FakeCloudCore> cloud;
    std::shared_ptr<testing::FakeAnalytics> analytics;
    ControlledWork signOut;
    ControlledWork offlineStack;
    bool userSignedIn = true;
    int pushHandlerRegistrations = 0;
    bool uiStarted = false;
    testing::ConsoleCapture console;
    std::unique_ptr<BootSequence> sequence;
};

// No remember_me value is stored here, so the list holds no sign-out lines although a user is
// signed in.
TEST_F(BootSequenceTest, RunsEveryStepInOrderWhenTheCloudAnswers) {
    withCloud(Mode::answersAtOnce);
    withAnalytics(Mode::answersAtOnce);
    boot();

    // The leading "] " ties each text to the end of a bracketed prefix, so it can't match in the
    // middle of a message. The apps=1 comes from the fake cloud, which counts one app once its
    // work is done and none before.
    const QStringList inOrder{
        QStringLiteral("] main() ENTER"),
        QStringLiteral("] UI binding initialized"),
        QStringLiteral("] runtime error logging installed"),
        QStringLiteral("[Morvik][INFO][bootstrap] Starting Morvik School ERP | env="),
        QStringLiteral("] BEFORE await Firebase.initializeApp"),
        QStringLiteral("] AFTER await Firebase.initializeApp ok apps=1"),
        QStringLiteral("] Crashlytics install path done supports=false"),
        QStringLiteral("] BEFORE await Analytics.setAnalyticsCollectionEnabled"),
        QStringLiteral("] AFTER await Analytics.setAnalyticsCollectionEnabled"),
        QStringLiteral("] BEFORE await PreferencesStore.open"),
        QStringLiteral("] AFTER await PreferencesStore.open"),
        QStringLiteral("] BEFORE FirebaseMessaging.onBackgroundMessage register"),
        QStringLiteral("] AFTER FirebaseMessaging.onBackgroundMessage register"),
        QStringLiteral("] BEFORE await HybridOfflineBootstrap.ensureInitialized"),
        QStringLiteral("] AFTER await HybridOfflineBootstrap.ensureInitialized ok"),
        QStringLiteral("] BEFORE runApp(MorvikSchoolErpApp)"),
        QStringLiteral("] AFTER runApp(MorvikSchoolErpApp)"),
    };
    EXPECT_TRUE(testing::linesInOrder(console.lines(), inOrder));
    EXPECT_TRUE(uiStarted);
    EXPECT_EQ(analytics->enabled, true);
    EXPECT_EQ(pushHandlerRegistrations, 1);
    EXPECT_EQ(sequence->preferences(), &preferences);
    // Nothing waited: every answer was there at once.
    EXPECT_TRUE(timeouts.started.empty());
}

// A false remember_me is stored and a user is signed in, so a sign-out would be due if the cloud
// were up. That makes signOut.calls == 0 prove that the time-out skipped the step.
TEST_F(BootSequenceTest, ACloudTimeOutSkipsTheCloudStepsAndItsLateAnswerStillLands) {
    withCloud(Mode::answersWhenReleased);
    withAnalytics(Mode::answersAtOnce);
    ASSERT_TRUE(preferences.setBool(QStringLiteral("remember_me"), false));
    boot();

    // The trace prints the bound that was asked for, five seconds, though the wait here lasted
    // only a turn of the event loop.
    EXPECT_TRUE(traced(QStringLiteral("] Firebase.initializeApp TIMED OUT after 0:00:05.000000")));
    // The names must be missing from the whole trace: a skipped step writes neither a BEFORE line
    // nor a "skipped" line.
    for (const char* skipped : {"Analytics", "FirebaseAuth.signOut", "FirebaseMessaging", "Remember-me"})
        EXPECT_FALSE(traced(QString::fromLatin1(skipped))) << skipped;
    // An empty optional means the plugin was never called, which a plain bool could not tell from
    // a call with false.
    EXPECT_FALSE(analytics->enabled.has_value());
    EXPECT_EQ(signOut.calls, 0);
    EXPECT_EQ(pushHandlerRegistrations, 0);
    EXPECT_TRUE(uiStarted);
    EXPECT_FALSE(sequence->cloudReady());

    // The initialisation was not cancelled: when it finishes, the cloud is up from then on.
    cloud->work.release();
    // The late answer is handled through the event loop, so the loop has to turn before the line
    // can appear. release() sets done before it finishes the promise, hence apps=1.
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return traced(QStringLiteral("finished after its time-out apps=1")); }));
    EXPECT_TRUE(sequence->cloudReady());
}

// The error and its stack are one console entry with line breaks inside, so the index of the error
// text also finds the entry that must hold the first stack frame, "#0 ".
TEST_F(BootSequenceTest, ACloudFailureIsTracedWithItsErrorAndStack) {
    withCloud(Mode::failsAtOnce);
    boot();
    const qsizetype failed = at(QStringLiteral("] Firebase.initializeApp FAILED: boom\n"));
    // Stops the test when the text is missing, since the index is used on the list in the next
    // line.
    ASSERT_GE(failed, 0) << console.lines().join(u'\n').toStdString();
    EXPECT_TRUE(console.lines()[failed].contains(QStringLiteral("#0 "))) << "the stack follows the error";
    EXPECT_TRUE(uiStarted);
}

// The reason given at registration must come through word for word after the plugin's name, and
// the boot goes on as after any other failure of the cloud start.
TEST_F(BootSequenceTest, AnUnavailableCloudPluginSaysWhy) {
    plugins.registerUnavailable(plugins::cloudCore, QStringLiteral("this build does not include it yet"));
    boot();
    EXPECT_TRUE(traced(QStringLiteral("] Firebase.initializeApp FAILED: Plugin \"cloud_core\" is not available: this "
                                      "build does not include it yet")));
    EXPECT_TRUE(uiStarted);
}

// Analytics has a bound of three seconds, the cloud start five. The AFTER line belongs to an
// answer only, and the offline stack's line shows that the later steps still ran.
TEST_F(BootSequenceTest, AnAnalyticsTimeOutIsSkippedWithItsBound) {
    withCloud(Mode::answersAtOnce);
    withAnalytics(Mode::answersWhenReleased);
    boot();
    EXPECT_TRUE(traced(QStringLiteral("] Analytics setup skipped: timed out after 0:00:03.000000")));
    EXPECT_FALSE(traced(QStringLiteral("AFTER await Analytics")));
    EXPECT_TRUE(traced(QStringLiteral("AFTER await HybridOfflineBootstrap.ensureInitialized ok")));
}

// store prepares the preferences before the boot, userSignedIn is what the sign-in hook answers,
// and signsOut is the expected outcome.
struct RememberMeCase {
    const char* name;
    std::function<void(PreferencesStore&)> store;
    bool userSignedIn;
    bool signsOut;
    // Found by GoogleTest through the argument's type, so that a failure shows the case's name
    // instead of the raw bytes of the struct.
    friend void PrintTo(const RememberMeCase& c, std::ostream* os) { *os << c.name; }
};

class RememberedSignIn : public BootSequenceTest, public ::testing::WithParamInterface<RememberMeCase> {};

// The preference is written before boot() because the sequence reads it during the run. The call
// count and both trace lines must agree, so a sign-out can be neither silent nor merely announced.
TEST_P(RememberedSignIn, SignsOutOnlyForAStoredFalse) {
    withCloud(Mode::answersAtOnce);
    GetParam().store(preferences);
    userSignedIn = GetParam().userSignedIn;
    boot();
    EXPECT_EQ(signOut.calls, GetParam().signsOut ? 1 : 0);
    EXPECT_EQ(traced(QStringLiteral("] BEFORE await FirebaseAuth.signOut (remember_me=false)")), GetParam().signsOut);
    EXPECT_EQ(traced(QStringLiteral("] AFTER await FirebaseAuth.signOut")), GetParam().signsOut);
    EXPECT_LT(at(QStringLiteral("AFTER await PreferencesStore.open")), at(QStringLiteral("BEFORE runApp")));
}

// A sign-out needs both a stored boolean false and a signed-in user: an absent value and the text
// "false" leave the user signed in. The names contain spaces, which GoogleTest does not allow in
// test names, so they are only printed and the cases are numbered.
INSTANTIATE_TEST_SUITE_P(
    Cases, RememberedSignIn,
    ::testing::Values(RememberMeCase{"false signs out",
                                     [](PreferencesStore& p) { (void)p.setBool(QStringLiteral("remember_me"), false); },
                                     true, true},
                      RememberMeCase{"true stays",
                                     [](PreferencesStore& p) { (void)p.setBool(QStringLiteral("remember_me"), true); },
                                     true, false},
                      RememberMeCase{"absent stays", [](PreferencesStore&) {}, true, false},
                      RememberMeCase{"text false is not a boolean",
                                     [](PreferencesStore& p) {
                                         (void)p.setString(QStringLiteral("remember_me"), QStringLiteral("false"));
                                     },
                                     true, false},
                      RememberMeCase{"nobody signed in",
                                     [](PreferencesStore& p) { (void)p.setBool(QStringLiteral("remember_me"), false); },
                                     false, false}));

// The held work replaces the default one before boot(), so the sign-out does start, and it is its
// own three-second bound that ends the wait.
TEST_F(BootSequenceTest, ASignOutThatTimesOutIsSkipped) {
    withCloud(Mode::answersAtOnce);
    ASSERT_TRUE(preferences.setBool(QStringLiteral("remember_me"), false));
    signOut = ControlledWork(Mode::answersWhenReleased);
    boot();
    EXPECT_TRUE(traced(QStringLiteral("] Remember-me / auth session check skipped: timed out after 0:00:03.000000")));
    EXPECT_TRUE(uiStarted);
}

// No cloud plugin is registered, so this also shows that the offline stack is tried without one.
// The user interface starts after the time-out, not after the answer, which only comes with
// release() below.
TEST_F(BootSequenceTest, AnOfflineStackTimeOutDoesNotHoldTheUserInterfaceAndFinishesLater) {
    offlineStack = ControlledWork(Mode::answersWhenReleased);
    boot();
    EXPECT_TRUE(traced(QStringLiteral("] HybridOfflineBootstrap TIMED OUT after 0:00:05.000000")));
    EXPECT_GT(at(QStringLiteral("BEFORE runApp")), at(QStringLiteral("HybridOfflineBootstrap TIMED OUT")));
    EXPECT_TRUE(uiStarted);

    offlineStack.release();
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return traced(QStringLiteral("] HybridOfflineBootstrap finished after its time-out")); }));
}

// Only the preferences hook is set; the others stay empty functions. The false value is stored so
// that the session check would have a sign-out to make if the service were there.
TEST_F(BootSequenceTest, MissingServicesAreNamedInTheTrace) {
    withCloud(Mode::answersAtOnce);
    ASSERT_TRUE(preferences.setBool(QStringLiteral("remember_me"), false));
    BootHooks none;
    none.openPreferences = [this] { return QtFuture::makeReadyFuture<PreferencesStore*>(&preferences); };
    boot(none);
    EXPECT_TRUE(traced(
        QStringLiteral("] Remember-me / auth session check skipped: the sign-in service is not part of this build")));
    EXPECT_TRUE(traced(
        QStringLiteral("] FCM background handler registration skipped: push messaging is not part of this build")));
    EXPECT_TRUE(
        traced(QStringLiteral("] HybridOfflineBootstrap skipped: the offline stack is not part of this build")));
    EXPECT_TRUE(uiStarted);
}

} // namespace
} // namespace morvik
