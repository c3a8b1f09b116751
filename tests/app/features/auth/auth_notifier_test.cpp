/*
 * Exercises the sign-in state from the restore at start to sign-out, over a scripted
 * authentication backend and an in-memory document database. The main fixture feeds a manual clock
 * and scheduler, a preferences file and a session folder into a provider container, and calling
 * startProgram again plays a restart over the same data. Tests steer the notifier through the
 * tenant document, the online flag, the clock or the stored session, then read its state, its
 * session source, the remembered session and the console. Tests outside the fixture cover the
 * clearing of cache levels and the state value's text forms and matchers.
 */
#include "app/features/auth/presentation/auth_notifier.h"
#include "support/event_loop.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/cache/app_cache.h"
#include "app/core/cache/cache_keys.h"
#include "app/core/cache/cache_owner_provider.h"
#include "app/core/offline/memory_offline_stack.h"
#include "app/core/plugins/preferences_store.h"
#include "app/features/auth/data/auth_providers.h"
#include "app/features/auth/data/auth_repository_impl.h"
#include "app/shell/auth_root_binding.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"
#include "fake_authentication_backend.h"
#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

using morvik::testing::ConsoleCapture;
using morvik::testing::TemporaryFolder;
using namespace std::chrono_literals;

const QString firstTeacherEmail = QStringLiteral("asha@alpha.school");
const QString adminEmail = QStringLiteral("root@morvik.app");
const QString secondTeacherEmail = QStringLiteral("bina@alpha.school");
// The outer spaces are part of the password, so a trim anywhere on the way to the backend would
// make the sign-in fail.
const QString password = QStringLiteral(" pass word ");
// The same sentence is expected in two places: as the refusal returned by a sign-in and as the
// signed-out reason after a restore or a cloud event.
const QString suspended = QStringLiteral("This school tenant is suspended. Contact SuperAdmin.");

// A fixed instant keeps session ages exact; the expiry test sets the clock back to it after each
// round.
QDateTime start() {
    return QDateTime(QDate(2026, 6, 1), QTime(9, 0));
}

// The repository of the program whose current-user look-up takes as long as the test says: the hook
// runs while the look-up is under way (it moves the scheduler's time on).
class SlowLookupRepository final : public AuthRepository {
public:
    SlowLookupRepository(Authentication* authentication, std::shared_ptr<DocumentDatabase> database)
        : inner_(authentication, std::move(database)) {}

    // Left empty, look-ups pass straight through. Once set, it runs during the next look-up and is
    // then used up.
    std::function<void()> duringLookup;

    QFuture<FailureOr<AppUser>> signInWithEmailAndPassword(const QString& email, const QString& password) override {
        return inner_.signInWithEmailAndPassword(email, password);
    }
    FailureOr<AppUser> signInWithGoogle() override { return inner_.signInWithGoogle(); }
    FailureOr<void> signOut() override { return inner_.signOut(); }
    FailureOr<std::optional<AppUser>> getCurrentUser() override {
        // The hook is emptied before it is called, so a look-up started from inside it, or any
        // later one, does not run it again.
        if (duringLookup) std::exchange(duringLookup, {})();
        return inner_.getCurrentUser();
    }
    Subscription authStateChanges(UserListener onChange) override {
        return inner_.authStateChanges(std::move(onChange));
    }
    FailureOr<void> sendPasswordResetEmail(const QString& email) override {
        return inner_.sendPasswordResetEmail(email);
    }

private:
    AuthRepositoryImpl inner_;
};

// The sign-in state over a scripted sign-in service and an in-memory document database holding school
// s1 (code ALPHA, tenant t1) with teacher u1 and the super administrator root.
class AuthNotifierTest : public ::testing::Test {
protected:
    AuthNotifierTest() {
        backend->addAccount(firstTeacherEmail, password, AuthUser{QStringLiteral("u1"), firstTeacherEmail, QString()});
        backend->addAccount(adminEmail, password, AuthUser{QStringLiteral("root"), adminEmail, QString()});
        backend->addAccount(secondTeacherEmail, password,
                            AuthUser{QStringLiteral("u2"), secondTeacherEmail, QString()});
        put(QStringLiteral("users/u1"), {{QStringLiteral("role"), QStringLiteral("teacher")},
                                         {QStringLiteral("schoolId"), QStringLiteral("s1")},
                                         {QStringLiteral("schoolCode"), QStringLiteral("ALPHA")},
                                         {QStringLiteral("tenantId"), QStringLiteral("t1")}});
        // Unlike u1, this profile names its school but carries neither a school code nor a tenant
        // id.
        put(QStringLiteral("users/u2"),
            {{QStringLiteral("role"), QStringLiteral("teacher")}, {QStringLiteral("schoolId"), QStringLiteral("s1")}});
        put(QStringLiteral("users/root"), {{QStringLiteral("role"), QStringLiteral("superadmin")}});
        put(QStringLiteral("saas_tenants/t1"), {{QStringLiteral("schoolId"), QStringLiteral("s1")},
                                                {QStringLiteral("schoolCode"), QStringLiteral("ALPHA")},
                                                {QStringLiteral("status"), QStringLiteral("active")}});
        // Started last, once the accounts and documents are in place. Each test thus begins after
        // a first run that found no user and no session.
        startProgram();
    }

    // GoogleTest's fatal assertions need a function returning void. A failure here leaves this
    // helper only; the calling test carries on.
    void put(const QString& path, const DocumentMap& data) { ASSERT_TRUE(database->documentAt(path).set(data)); }
    void setTenantStatus(DocumentValue status) {
        ASSERT_TRUE(
            database->documentAt(QStringLiteral("saas_tenants/t1")).update({{QStringLiteral("status"), status}}));
    }

    // A new run of the program over the same data folder; the cloud has forgotten its user.
    void startProgram(bool cloudKeepsUser = false) {
        // The old run ends before the cloud signs its user out on the next step. Its notifier
        // therefore does not see that sign-out, and the remembered session stays for the new run
        // to find.
        container.reset();
        if (!cloudKeepsUser && authentication.currentUser()) (void)authentication.signOut();
        AuthNotifierServices services;
        services.clock = &clock;
        services.scheduler = &scheduler;
        services.preferences = &preferences;
        services.sessionFolder = folder.path();
        // Reads the fixture's flag at each call, so a test can go offline in the middle of a run.
        services.isOnline = [this] { return online; };
        // Notes which school was to be cleared and, when a test has supplied a cache, empties that
        // cache as a whole.
        services.clearSchoolCaches = [this](const QString& schoolId) {
            clearedCaches.append(schoolId);
            if (cacheUnderTest) {
                ASSERT_TRUE(cacheUnderTest->clearAll());
            }
        };
        std::vector<ProviderOverride> overrides{authenticationProvider.overrideWithValue(&authentication),
                                                documentDatabaseProvider.overrideWithValue(database),
                                                authNotifierServicesProvider.overrideWithValue(services)};
        // The program's own repository provider stays in force unless a test has set a slow one
        // before calling startProgram.
        if (slowRepository) overrides.push_back(authRepositoryProvider.overrideWithValue(slowRepository));
        container = std::make_unique<ProviderContainer>(std::move(overrides));
        (void)container->read(authProvider);
        // Lets the work that is already due run, so the restore is finished when this returns and
        // tests can check the state without waiting.
        scheduler.advance(0ms);
    }

    AuthNotifier& auth() { return container->notifier(authProvider); }
    const AuthState& state() { return auth().state(); }
    // Loads through a store of the fixture's own over the same preferences and folder. It
    // therefore shows what was really saved, not what the notifier holds in memory.
    std::optional<LocalAuthSession> remembered() { return sessions.load(); }

    // Returns an empty optional on success, otherwise the message meant for the user.
    std::optional<QString> signInTeacher(bool rememberMe = true, std::optional<QString> code = std::nullopt) {
        return morvik::testing::finishedResult(auth().signIn(firstTeacherEmail, password, rememberMe, code));
    }

    ConsoleCapture console;
    TemporaryFolder folder;
    ManualClock clock{start()};
    ManualDelayScheduler scheduler{&clock};
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    // Built from the preferences, the folder and the clock, which must therefore be declared above
    // it.
    LocalAuthSessionStore sessions{&preferences, folder.path(), clock};
    std::shared_ptr<FakeAuthenticationBackend> backend = std::make_shared<FakeAuthenticationBackend>();
    Authentication authentication{QStringLiteral("[DEFAULT]"), backend};
    std::shared_ptr<MemoryDocumentDatabase> documents = std::make_shared<MemoryDocumentDatabase>();
    // Wraps the in-memory backend, which keeps a member of its own so that a test can make it
    // unreachable.
    std::shared_ptr<DocumentDatabase> database = std::make_shared<DocumentDatabase>(documents);
    bool online = true;
    QStringList clearedCaches;
    // Not owned. A test that points it at a local cache has to set it back to null before that
    // cache goes out of scope.
    AppCache* cacheUnderTest = nullptr;
    std::shared_ptr<SlowLookupRepository> slowRepository;
    // Declared last so that it is destroyed first: the services inside it hold plain pointers to
    // the clock, the scheduler and the preferences above.
    std::unique_ptr<ProviderContainer> container;
};

TEST_F(AuthNotifierTest, StartsSignedOutWithNothingToRestore) {
    EXPECT_EQ(state(), AuthState::unauthenticated());
    EXPECT_EQ(auth().sessionSource(), AuthSessionSource::loggedOut);
    EXPECT_TRUE(auth().isRestoreCompleted());
    EXPECT_EQ(
        console.matching(QStringLiteral("[WIN_SESSION] RESTORE → unauthenticated (no local, no Firebase)")).size(), 1);
}

TEST_F(AuthNotifierTest, SignsInAndRemembersTheSessionWithTheTenantOfTheProfile) {
    EXPECT_EQ(signInTeacher(true, QStringLiteral(" alpha ")), std::nullopt);

    ASSERT_TRUE(state().isAuthenticated());
    EXPECT_EQ(state().user()->uid, QStringLiteral("u1"));
    EXPECT_EQ(auth().sessionSource(), AuthSessionSource::online);
    // A single attempt reached the backend, with the outer spaces of the password intact.
    EXPECT_EQ(backend->passwordsTried(), QStringList{password});
    const std::optional<LocalAuthSession> session = remembered();
    ASSERT_TRUE(session.has_value());
    // The code is saved as typed apart from its outer spaces: " alpha " becomes "alpha", not the
    // ALPHA of the profile.
    EXPECT_EQ(session->schoolCode, QStringLiteral("alpha"));
    EXPECT_EQ(session->tenantId, QStringLiteral("t1"));
    EXPECT_FALSE(session->tenantSuspended);
    EXPECT_EQ(
        console.matching(QStringLiteral("[WIN_SESSION] signIn SUCCESS uid=u1 rememberMe=true schoolId=s1 → persist"))
            .size(),
        1);
    EXPECT_EQ(console.matching(QStringLiteral("[WIN_SESSION] signIn _persistLocalSession DONE")).size(), 1);
}

TEST_F(AuthNotifierTest, ReturnsTheRepositoryMessageAndKeepsTheState) {
    EXPECT_EQ(
        morvik::testing::finishedResult(auth().signIn(firstTeacherEmail, QStringLiteral("wrong"), true, std::nullopt)),
        QStringLiteral("Invalid email or password. Please try again."));
    EXPECT_EQ(morvik::testing::finishedResult(auth().signIn(QString(), password, true, std::nullopt)),
              QStringLiteral("Invalid email or password. Please try again."));
    // The password is right this time and the refusal comes from the profile, now written with the
    // role admin. The cloud has accepted the account by then, so the notifier must also sign it
    // out there, which the check on the current user confirms.
    put(QStringLiteral("users/u1"), {{QStringLiteral("role"), QStringLiteral("admin")}});
    EXPECT_TRUE(signInTeacher().has_value());
    EXPECT_FALSE(authentication.currentUser().has_value());
    EXPECT_EQ(state(), AuthState::unauthenticated());
    EXPECT_EQ(auth().signInWithGoogle(),
              QStringLiteral("Google Sign-In is not available yet. Please use email and password."));
}

// One typed code and whether teacher u1 may sign in with it. PrintTo makes GoogleTest name the
// case by its code instead of dumping the bytes of the struct.
struct AuthNotifierScopeCase {
    const char* code;
    bool matches;
    friend void PrintTo(const AuthNotifierScopeCase& c, std::ostream* out) { *out << '"' << c.code << '"'; }
};

class AuthTenantScopeTest : public AuthNotifierTest, public ::testing::WithParamInterface<AuthNotifierScopeCase> {};

TEST_P(AuthTenantScopeTest, AcceptsTheSchoolCodeInAnyCaseAndTheTenantIdExactly) {
    // Gives school s1 a second code besides the ALPHA in the profile and the tenant. The case
    // "beta" can match through this document alone.
    put(QStringLiteral("schools/s1"), {{QStringLiteral("schoolCode"), QStringLiteral("BETA")}});
    const QString code = QString::fromUtf8(GetParam().code);
    const std::optional<QString> refusal = signInTeacher(true, code);
    if (GetParam().matches) {
        EXPECT_EQ(refusal, std::nullopt);
        EXPECT_TRUE(state().isAuthenticated());
        return;
    }
    // The message quotes the code exactly as it was typed.
    EXPECT_EQ(refusal,
              QStringLiteral("This account does not belong to school/tenant \"") + code + QStringLiteral("\"."));
    EXPECT_EQ(state(), AuthState::unauthenticated());
    EXPECT_EQ(auth().sessionSource(), AuthSessionSource::loggedOut);
    EXPECT_FALSE(authentication.currentUser().has_value());
    EXPECT_EQ(remembered(), std::nullopt);
    // The preference is absent rather than false: a refused sign-in must not record a remember-me
    // choice, since a stored false would change how the next start restores.
    EXPECT_EQ(preferences.getBool(QStringLiteral("remember_me")), std::nullopt);
}

// For u1, "alpha" and "ALPHA" both match the school code because case is ignored there. "t1"
// matches the tenant id while "T1" does not, "s1" is the school's id, "beta" comes from the school
// document, and "gamma" matches nothing.
INSTANTIATE_TEST_SUITE_P(Codes, AuthTenantScopeTest,
                         ::testing::Values(AuthNotifierScopeCase{"alpha", true}, AuthNotifierScopeCase{"ALPHA", true},
                                           AuthNotifierScopeCase{"t1", true}, AuthNotifierScopeCase{"T1", false},
                                           AuthNotifierScopeCase{"s1", true}, AuthNotifierScopeCase{"beta", true},
                                           AuthNotifierScopeCase{"gamma", false}));

TEST_F(AuthNotifierTest, TheSuperAdministratorSkipsTheScopeAndSuspensionChecks) {
    // The code "gamma" is refused for a teacher in the cases above; here the role read from the
    // profile lifts that check.
    EXPECT_EQ(morvik::testing::finishedResult(auth().signIn(adminEmail, password, true, QStringLiteral("gamma"))),
              std::nullopt);
    EXPECT_EQ(state().user()->role, UserRole::superAdmin);
}

TEST_F(AuthNotifierTest, OfflineTheScopeComesFromTheRememberedSessionOfTheSameUser) {
    online = false;
    // Nothing is remembered yet, so offline there is no session to compare the code with, and even
    // the right code is refused.
    EXPECT_TRUE(signInTeacher(true, QStringLiteral("alpha")).has_value());

    online = true;
    ASSERT_EQ(signInTeacher(true), std::nullopt);
    auth().signOut();
    // The sign-out removed the remembered session, so a second online sign-in is needed to put one
    // back before going offline.
    ASSERT_EQ(signInTeacher(true), std::nullopt);
    online = false;
    // No code was typed at the online sign-ins, yet "Alpha" is accepted from the remembered
    // session, and case is ignored here as well.
    EXPECT_EQ(signInTeacher(true, QStringLiteral("Alpha")), std::nullopt);
}

TEST_F(AuthNotifierTest, RefusesASuspendedOrUnreadableTenantAtSignIn) {
    // The number 3 is a status that is not text. It is refused with the same message as a
    // suspension, so a status that cannot be read does not let the user in.
    for (const DocumentValue& status : {DocumentValue("suspended"), DocumentValue("deleted"), DocumentValue(3)}) {
        setTenantStatus(status);
        EXPECT_EQ(signInTeacher(), suspended);
        EXPECT_EQ(state(), AuthState::unauthenticated());
        EXPECT_EQ(remembered(), std::nullopt);
    }
    setTenantStatus(QStringLiteral("active"));
    // The three refusals leave nothing behind that would block a sign-in once the tenant is active
    // again.
    EXPECT_EQ(signInTeacher(), std::nullopt);
}

TEST_F(AuthNotifierTest, RestoresTheCloudUserAtStartWithoutARememberedSession) {
    // With no notifier running, the direct sign-in that follows changes the cloud alone. No
    // session gets remembered, so the restore has to ask the cloud for its current user.
    container.reset(); // the cloud keeps a user from an earlier run
    ASSERT_TRUE(authentication.signInWithEmailAndPassword(firstTeacherEmail, password));
    startProgram(true);
    ASSERT_TRUE(state().isAuthenticated());
    EXPECT_EQ(auth().sessionSource(), AuthSessionSource::online);
    EXPECT_EQ(console.matching(QStringLiteral("[WIN_SESSION] RESTORE via Firebase currentUser uid=u1")).size(), 1);
    // The restore from the cloud also saves a session. The remember-me preference was never
    // written here, and its absence does not hold the restore back as a stored false does.
    EXPECT_TRUE(remembered().has_value());
}

TEST_F(AuthNotifierTest, DropsACloudLookupThatAnswersAfterItsTimeOut) {
    container.reset(); // the cloud keeps a user from an earlier run
    ASSERT_TRUE(authentication.signInWithEmailAndPassword(firstTeacherEmail, password));
    slowRepository = std::make_shared<SlowLookupRepository>(&authentication, database);
    // Moves the scheduler on by the whole time-out while the look-up is under way. The look-up
    // still finds u1, but its answer arrives late and must be dropped.
    slowRepository->duringLookup = [this] { scheduler.advance(AuthNotifier::restoreLookupTimeout); };
    startProgram(true);

    EXPECT_EQ(state(), AuthState::unauthenticated());
    EXPECT_EQ(auth().sessionSource(), AuthSessionSource::loggedOut);
    EXPECT_EQ(console.matching(QStringLiteral("[WIN_SESSION] getCurrentUser optional fail: ")).size(), 1);
    EXPECT_EQ(remembered(), std::nullopt);

    // A later cloud user event still signs the user in.
    ASSERT_TRUE(authentication.signOut());
    // The hook was used up during the restore, so nothing delays the handling of this sign-in.
    ASSERT_TRUE(authentication.signInWithEmailAndPassword(firstTeacherEmail, password));
    EXPECT_TRUE(state().isAuthenticated());
    EXPECT_EQ(auth().sessionSource(), AuthSessionSource::online);
}

// A late answer costs less here than in the previous test: the user already restored from the
// remembered session stays, and only the step up to an online session is skipped.
TEST_F(AuthNotifierTest, KeepsTheOfflineRestoredUserWhenTheUpgradeLookupTimesOut) {
    ASSERT_EQ(signInTeacher(), std::nullopt);
    slowRepository = std::make_shared<SlowLookupRepository>(&authentication, database);
    slowRepository->duringLookup = [this] { scheduler.advance(AuthNotifier::upgradeLookupTimeout); };
    // Keeping the cloud user gives this start two sources, the remembered session first and then
    // the cloud look-up that would upgrade it.
    startProgram(true);

    EXPECT_EQ(auth().sessionSource(), AuthSessionSource::offlineRestored);
    EXPECT_EQ(console.matching(QStringLiteral("Background Firebase upgrade skipped: ")).size(), 1);
}

TEST_F(AuthNotifierTest, RestoresTheRememberedSessionAtStartAlsoOffline) {
    ASSERT_EQ(signInTeacher(), std::nullopt);
    online = false;
    // Called without its argument, this signs the cloud user out, which leaves the remembered
    // session as the one source for the restore.
    startProgram();

    ASSERT_TRUE(state().isAuthenticated());
    EXPECT_EQ(state().user()->uid, QStringLiteral("u1"));
    EXPECT_EQ(auth().sessionSource(), AuthSessionSource::offlineRestored);
    EXPECT_EQ(
        console.matching(QStringLiteral("[WIN_SESSION] LOCAL-FIRST RESTORE SUCCESS uid=u1 schoolId=s1 role=teacher"))
            .size(),
        1);

    // The cloud reports no user: the offline-restored user stays.
    Q_EMIT authentication.userChanged(std::nullopt);
    // An event without a user must not end a session that was restored without the cloud, or an
    // offline start would throw its user out at once.
    EXPECT_EQ(auth().sessionSource(), AuthSessionSource::offlineRestored);
}

TEST_F(AuthNotifierTest, UpgradesTheRestoredSessionWhenTheCloudStillHasTheUser) {
    ASSERT_EQ(signInTeacher(), std::nullopt);
    container.reset();
    startProgram();
    // The restart signed the cloud user out, so there is nothing to upgrade to until the sign-in
    // further down.
    ASSERT_EQ(auth().sessionSource(), AuthSessionSource::offlineRestored);
    EXPECT_TRUE(container->read(tenantAuthViewProvider).offlineRestored);
    // The cloud signs the user in again (a kept session); the event makes the state online.
    ASSERT_TRUE(authentication.signInWithEmailAndPassword(firstTeacherEmail, password));
    EXPECT_EQ(auth().sessionSource(), AuthSessionSource::online);
    // Read a second time to show that the view follows the notifier from offline-restored to
    // online instead of keeping its first value.
    const TenantAuthView view = container->read(tenantAuthViewProvider);
    EXPECT_FALSE(view.offlineRestored);
    EXPECT_EQ(view.user, state().user());
}

TEST_F(AuthNotifierTest, SignsOutTheUsersOfASchoolSuspendedSinceTheLastRun) {
    ASSERT_EQ(signInTeacher(), std::nullopt);
    // The remembered session was saved while the tenant was active, so the restart has to consult
    // the tenant document to notice the change.
    setTenantStatus(QStringLiteral("suspended"));
    startProgram();

    EXPECT_EQ(state(), AuthState::unauthenticated());
    EXPECT_EQ(auth().signedOutReason(), suspended);
    EXPECT_EQ(remembered(), std::nullopt);

    // A session that recorded the suspension is refused offline too.
    LocalAuthSession session = LocalAuthSession::fromAppUser(
        AppUser{.uid = QStringLiteral("u1"), .role = UserRole::teacher, .schoolId = QStringLiteral("s1")}, {}, {}, true,
        clock.now());
    ASSERT_TRUE(sessions.save(session));
    online = false;
    startProgram();
    EXPECT_EQ(state(), AuthState::unauthenticated());
}

TEST_F(AuthNotifierTest, ACloudUserEventOfASuspendedSchoolSignsTheUserOut) {
    ASSERT_EQ(signInTeacher(), std::nullopt);
    setTenantStatus(QStringLiteral("suspended"));

    // Emitted by hand for the user who is already signed in. The tenant is checked again on such
    // an event, and a suspension ends the session in the cloud and in the saved copy as well as in
    // the state.
    Q_EMIT authentication.userChanged(AuthUser{QStringLiteral("u1"), firstTeacherEmail, QString()});

    EXPECT_EQ(state(), AuthState::unauthenticated());
    EXPECT_EQ(auth().signedOutReason(), suspended);
    EXPECT_FALSE(authentication.currentUser().has_value());
    EXPECT_EQ(remembered(), std::nullopt);
}

TEST_F(AuthNotifierTest, ClearsAnExpiredOrFutureDatedSessionAtStart) {
    // The first shift makes the session one second older than its lifetime. The second puts the
    // clock at 08:59 for a session saved at 09:00, so the session seems to come from the future;
    // both must be cleared.
    for (const qint64 shift : {LocalAuthSession::lifetimeSeconds + 1, qint64(-60)}) {
        ASSERT_EQ(signInTeacher(), std::nullopt);
        clock.advanceSeconds(shift);
        // Drops the lines of the sign-in and of the earlier round, so the count of one below
        // belongs to this restart.
        console.clear();
        startProgram();
        EXPECT_EQ(state(), AuthState::unauthenticated());
        EXPECT_EQ(console.matching(QStringLiteral("[WIN_SESSION] RESTORE expired session cleared")).size(), 1);
        EXPECT_EQ(remembered(), std::nullopt);
        // The next round signs in at the same starting instant, which keeps its shift exact.
        clock.set(start());
    }
}

TEST_F(AuthNotifierTest, IgnoresATamperedSessionAtStart) {
    ASSERT_EQ(signInTeacher(), std::nullopt);
    for (const char* key : {"auth.local_session.v1"}) {
        Json json = Json::parse(toStd(*preferences.getString(QLatin1String(key))));
        // The changed role goes into both saved copies, the preferences and the session file, so
        // no intact copy is left to restore from. The start must end signed out, neither as super
        // administrator nor as teacher.
        json["role"] = "superadmin";
        ASSERT_TRUE(preferences.setString(QLatin1String(key), fromStd(json.dump())));
        ASSERT_TRUE(sessions.writeSessionFile(fromStd(json.dump())));
    }
    startProgram();
    EXPECT_EQ(state(), AuthState::unauthenticated());
}

TEST_F(AuthNotifierTest, WithoutRememberMeNothingIsRememberedAndTheCloudIsNotAskedAtStart) {
    ASSERT_EQ(signInTeacher(false), std::nullopt);
    EXPECT_EQ(remembered(), std::nullopt);
    // Declining to be remembered is stored as false, which differs from the absent value left by a
    // refused sign-in.
    EXPECT_EQ(preferences.getBool(QStringLiteral("remember_me")), false);

    // Even with the cloud user still there, remember-me stored false ends at the sign-in screen.
    container.reset();
    startProgram();
    EXPECT_EQ(state(), AuthState::unauthenticated());
    EXPECT_EQ(console.matching(QStringLiteral("[WIN_SESSION] RESTORE remember_me=false → login")).size(), 1);
}

TEST_F(AuthNotifierTest, SignOutClearsTheSessionAndTheSchoolCachesAndALateEventDoesNotSignInAgain) {
    ASSERT_EQ(signInTeacher(), std::nullopt);
    auth().signOut();

    EXPECT_EQ(state(), AuthState::unauthenticated());
    EXPECT_EQ(auth().sessionSource(), AuthSessionSource::loggedOut);
    EXPECT_EQ(clearedCaches, QStringList{QStringLiteral("s1")});
    EXPECT_EQ(remembered(), std::nullopt);
    // A sign-out also stores false, so the next start does not look for a session to restore.
    EXPECT_EQ(preferences.getBool(QStringLiteral("remember_me")), false);
    EXPECT_FALSE(authentication.currentUser().has_value());

    // Names the user who has just signed out. Such an event signs a user in elsewhere in these
    // tests, so the notifier has to remember the sign-out and ignore it until somebody really
    // signs in.
    Q_EMIT authentication.userChanged(AuthUser{QStringLiteral("u1"), firstTeacherEmail, QString()});
    EXPECT_EQ(state(), AuthState::unauthenticated());

    // A real sign-in afterwards clears the sign-out.
    ASSERT_EQ(signInTeacher(), std::nullopt);
    EXPECT_FALSE(auth().isSignedOut());
}

TEST_F(AuthNotifierTest, KeepsTheForcedPasswordChangeInTheRememberedSession) {
    ASSERT_TRUE(
        database->documentAt(QStringLiteral("users/u1")).update({{QStringLiteral("mustChangePassword"), true}}));
    ASSERT_EQ(signInTeacher(), std::nullopt);
    ASSERT_TRUE(remembered().has_value());
    EXPECT_EQ(remembered()->mustChangePassword, true);

    // Offline, the next write keeps it.
    online = false;
    Q_EMIT authentication.userChanged(AuthUser{QStringLiteral("u1"), firstTeacherEmail, QString()});
    // The event has the session saved again while offline, and that write must carry the demand
    // for a new password over instead of losing it.
    EXPECT_EQ(remembered()->mustChangePassword, true);

    // Once changed, the remembered session stops asking, so an offline start goes to the dashboard.
    auth().recordPasswordChanged();
    // No sign-in or cloud event comes in between, so the call itself has rewritten the saved
    // session.
    EXPECT_EQ(remembered()->mustChangePassword, false);
}

TEST_F(AuthNotifierTest, ASuspensionTheBackendKnowsHoldsWithTheNetworkFlagDown) {
    ASSERT_EQ(signInTeacher(), std::nullopt);
    // The saved session says the tenant is not suspended, so the refusal after the restart can
    // come only from the document database.
    ASSERT_FALSE(remembered()->tenantSuspended);
    setTenantStatus(QStringLiteral("suspended"));
    online = false;
    startProgram();
    EXPECT_EQ(state(), AuthState::unauthenticated()) << "the embedded database answers without a network";
    EXPECT_EQ(auth().signedOutReason(), suspended);
    EXPECT_EQ(signInTeacher(), suspended);

    // A backend that cannot answer leaves the decision to the remembered session.
    setTenantStatus(QStringLiteral("active"));
    ASSERT_EQ(signInTeacher(), std::nullopt);
    documents->setUnreachable(true);
    // Now the tenant document cannot be read. The session saved by the last sign-in says the
    // tenant is not suspended, so the user is restored from it.
    startProgram();
    EXPECT_EQ(auth().sessionSource(), AuthSessionSource::offlineRestored);
    documents->setUnreachable(false);
}

TEST_F(AuthNotifierTest, TheNextUserOfTheDeskIsShownNothingOfTheLastOne) {
    // The cache has a memory level and saves its copies in the fixture's preferences, so the
    // checks below cover both.
    AppCache cache(std::make_unique<MemoryCache>(clock),
                   [this]() -> FailureOr<PreferencesStore*> { return &preferences; });
    cache.initialize();
    // From here on the notifier's request to clear a school's caches empties this one.
    cacheUnderTest = &cache;
    int computed = 0;
    // Counts how often it is computed. Because it watches the cache owner, its kept value is
    // discarded when the owner changes, and the next read computes it again.
    const auto schoolSummary = Provider<int>(
        [&computed](Ref& ref) {
            (void)ref.watch(cacheOwnerProvider);
            return ++computed;
        },
        "schoolSummary");

    ASSERT_EQ(signInTeacher(), std::nullopt);
    ASSERT_TRUE(cache.cacheStudents(QStringLiteral("s1"), Json::array({Json{{"id", "seen-by-u1"}}})));
    EXPECT_EQ(container->read(schoolSummary), 1);
    EXPECT_EQ(container->read(schoolSummary), 1) << "kept while the same user works";

    auth().signOut();
    ASSERT_EQ(morvik::testing::finishedResult(auth().signIn(secondTeacherEmail, password, true, std::nullopt)),
              std::nullopt);
    EXPECT_EQ(cache.students(QStringLiteral("s1")), nullptr) << "neither in memory nor saved";
    EXPECT_EQ(cache.memory().entryCount(), 0);
    // The sign-out and the sign-in of u2 changed the owner, so the kept 1 is gone and this read
    // returns 2.
    EXPECT_EQ(container->read(schoolSummary), 2) << "the school-scoped state is computed again";

    // Another user taking over without a sign-out empties the caches too.
    ASSERT_TRUE(cache.cacheStudents(QStringLiteral("s1"), Json::array({Json{{"id", "seen-by-u2"}}})));
    Q_EMIT authentication.userChanged(AuthUser{QStringLiteral("u1"), firstTeacherEmail, QString()});
    ASSERT_EQ(state().user()->uid, QStringLiteral("u1"));
    EXPECT_EQ(cache.students(QStringLiteral("s1")), nullptr);
    // The first s1 comes from the sign-out of u1, the second from u1 taking over from u2 without
    // one. Both teachers belong to s1, so a shared school does not spare the caches.
    EXPECT_EQ(clearedCaches, (QStringList{QStringLiteral("s1"), QStringLiteral("s1")}));
    // The cache is local to this test while the fixture lives longer, so the pointer is cleared
    // before it can dangle.
    cacheUnderTest = nullptr;
}

// What a sign-out clears by default: the running offline stack's cache at both levels, or before the stack
// is up the saved copies in the application's preferences.
TEST(AuthNotifierCacheClearing, EmptiesTheRunningStacksMemoryAndSavedCopiesOrTheSavedCopiesBeforeIt) {
    TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    JsonFilePreferencesStore preferences(folder.filePath(QStringLiteral("preferences.json")));
    // The key under which the student list of s1 is saved; it serves to look into both preference
    // stores, the separate one here and the stack's own.
    const QString students = CacheKeys::schoolScoped(CacheKeys::students, QStringLiteral("s1"));
    const Json list = Json::array({Json{{"id", "seen-by-u1"}}});

    AppCache savedBeforeTheStack(std::make_unique<MemoryCache>(),
                                 [&preferences]() -> FailureOr<PreferencesStore*> { return &preferences; });
    savedBeforeTheStack.initialize();
    ASSERT_TRUE(savedBeforeTheStack.cacheStudents(QStringLiteral("s1"), list));
    // The stack has not been built yet, so the clearing works on the preferences passed in.
    ASSERT_TRUE(clearEveryCacheLevel(offline.stack, &preferences));
    EXPECT_FALSE(preferences.containsKey(students));

    ASSERT_TRUE(offline.build());
    AppCache& cache = offline.stack.cache();
    ASSERT_TRUE(cache.cacheStudents(QStringLiteral("s1"), list));
    // A second school is filled so that the check at the end tells clearing everything apart from
    // clearing s1.
    ASSERT_TRUE(cache.cacheDashboard(QStringLiteral("s2"), Json{{"students", 3}}));
    ASSERT_TRUE(clearEveryCacheLevel(offline.stack, &preferences));
    EXPECT_EQ(cache.memory().entryCount(), 0) << "the memory the running screens read from";
    // A built stack saves to its own preferences, so these are examined here and not the ones
    // passed as the argument.
    EXPECT_FALSE(offline.preferences.containsKey(students));
    EXPECT_EQ(cache.dashboard(QStringLiteral("s2")), nullptr) << "every school's copies";
}

TEST_F(AuthNotifierTest, TellsTheRootViewOfEachSignedInUser) {
    std::vector<SignedInUser> told;
    const Subscription subscription =
        listenSignedInUsers(*container, [&](const SignedInUser& user) { told.push_back(user); });
    ASSERT_EQ(signInTeacher(), std::nullopt);
    // Listening began while nobody was signed in. A count of one shows that the signed-out state
    // was not reported and that the sign-in was reported once.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].uid, QStringLiteral("u1"));
    EXPECT_EQ(told[0].roleName, QStringLiteral("teacher"));
    EXPECT_EQ(told[0].schoolId, QStringLiteral("s1"));
}

TEST(AuthStateTest, TextFormsAndPatterns) {
    const AppUser user{.uid = QStringLiteral("u1"), .role = UserRole::teacher};
    EXPECT_EQ(AuthState::initial().toString(), QStringLiteral("AuthState.initial()"));
    EXPECT_EQ(AuthState::unauthenticated().toString(), QStringLiteral("AuthState.unauthenticated()"));
    EXPECT_EQ(AuthState::authenticated(user).toString(),
              QStringLiteral("AuthState.authenticated(user: ") + user.toString() + QLatin1Char(')'));
    EXPECT_NE(AuthState::initial(), AuthState::unauthenticated());

    const auto uidOf = [](const AppUser& u) { return u.uid; };
    // The handler runs for the authenticated state alone; the initial state on the next line gives
    // an empty optional instead.
    EXPECT_EQ(AuthStatePatterns::whenOrNull(AuthState::authenticated(user), uidOf), QStringLiteral("u1"));
    EXPECT_EQ(AuthStatePatterns::whenOrNull(AuthState::initial(), uidOf), std::nullopt);
    int orElseCalls = 0;
    // The fallback returns nothing, so the result is empty, yet the fallback must still have run;
    // the counter proves that it did, once.
    EXPECT_EQ(AuthStatePatterns::maybeWhen(AuthState::unauthenticated(), uidOf, [&] { ++orElseCalls; }), std::nullopt);
    EXPECT_EQ(orElseCalls, 1);
    // The handlers stand in the order initial, authenticated, unauthenticated, so the
    // unauthenticated state picks the third and yields 2.
    EXPECT_EQ(AuthStatePatterns::when(
                  AuthState::unauthenticated(), [] { return 0; }, [](const AppUser&) { return 1; }, [] { return 2; }),
              2);
    // Only the authenticated state has a handler here, so the initial state falls through to the
    // last function and yields 3.
    EXPECT_EQ(AuthStatePatterns::maybeMap(
                  AuthState::initial(), [](const AuthState&) { return 1; }, [] { return 3; }),
              3);
}

} // namespace
} // namespace morvik
