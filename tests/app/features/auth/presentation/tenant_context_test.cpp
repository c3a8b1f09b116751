/*
 * Tests which school, tenant, branch and password-change flag the program works with after a
 * sign-in. The fixture replaces the sign-in state with a settable provider and the context's
 * sources with members that a test can change. Each test first prepares the profile and the
 * remembered session, then signs in, which drains the event loop so that the derivation finishes,
 * and finally reads the session and the effective school. The cases cover school users, super
 * administrators with and without a preview, changes of user, and profiles that cannot be read.
 */
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/core/session/session_providers.h"
#include "morvik/platform/collection_names.h"

#include "document_database/memory_document_database.h"

#include "morvik/platform/document_database.h"

#include "support/event_loop.h"
#include "support/session_bindings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::withSessionBindings;

// Takes the place of the sign-in state: the fixture's tenantAuthViewProvider watches it, so
// setting it reaches the tenant context like a real sign-in or sign-out. It starts with nobody
// signed in.
const auto testAuthState = StateProvider<TenantAuthView>([](Ref&) { return TenantAuthView{}; }, "testAuthState");

AppUser teacherOfA() {
    return AppUser{.uid = "teacher-a", .role = UserRole::teacher, .schoolId = QStringLiteral("school-a")};
}
// Has no schoolId, so a school can reach the session only through a preview.
AppUser superAdministrator() {
    return AppUser{.uid = "root", .role = UserRole::superAdmin};
}

// The school id of the user, that of the session, and the one that should win.
struct ResolveCase {
    const char* name;
    std::optional<QString> user;
    std::optional<QString> session;
    std::optional<QString> expected;

    friend void PrintTo(const ResolveCase& each, std::ostream* out) { *out << each.name; }
};

class ResolveSchoolId : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveSchoolId, TrimsAndPrefersTheSession) {
    EXPECT_EQ(TenantResolver::resolveSchoolId(GetParam().user, GetParam().session), GetParam().expected);
}

// Each id is trimmed and a blank one counts as absent: user "   " with session " s-1 " gives
// "s-1", and user " u-1 " with an empty session gives "u-1". Two blank ids give no value, not an
// empty string. The case names become part of the test names, where GoogleTest allows only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveSchoolId,
    ::testing::Values(ResolveCase{"SessionTrimmedOverBlankUser", QStringLiteral("   "), QStringLiteral(" s-1 "), "s-1"},
                      ResolveCase{"UserTrimmedWhenSessionEmpty", QStringLiteral(" u-1 "), QStringLiteral(""), "u-1"},
                      ResolveCase{"BothBlank", QStringLiteral(" "), QStringLiteral(" "), std::nullopt},
                      ResolveCase{"BothAbsent", std::nullopt, std::nullopt, std::nullopt},
                      ResolveCase{"SessionWinsOverUser", QStringLiteral("u-1"), QStringLiteral("s-1"), "s-1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TenantSessionValue, CopyWithKeepsTheSchoolAndChangesOnlyBranchAndFlag) {
    const TenantSession session{.schoolId = "s",
                                .tenantId = "t",
                                .schoolCode = "C",
                                .branchId = "b1",
                                .displayName = "D",
                                .mustChangePassword = true,
                                .isPreview = true};
    const auto kept = session.copyWith();
    EXPECT_EQ(kept.branchId, "b1");
    EXPECT_TRUE(kept.mustChangePassword);
    EXPECT_EQ(session.copyWith(QStringLiteral("b2")).branchId, "b2");
    // The second argument clears the branch and beats a new one given in the same call; an absent
    // first argument could not express this, since copyWith() without arguments keeps "b1".
    EXPECT_EQ(session.copyWith(QStringLiteral("b2"), true).branchId, std::nullopt) << "clearing wins";
    const auto cleared = session.copyWith(std::nullopt, false, false);
    EXPECT_FALSE(cleared.mustChangePassword);
    EXPECT_EQ(cleared.schoolId, "s");
    EXPECT_EQ(cleared.tenantId, "t");
    EXPECT_EQ(cleared.schoolCode, "C");
    EXPECT_EQ(cleared.displayName, "D");
    EXPECT_TRUE(cleared.isPreview);
    EXPECT_FALSE(TenantSession{.schoolId = ""}.hasSchool());
    // hasSchool() tests for an empty id without trimming, so a single blank counts as a school
    // here, while the resolver treats it as none.
    EXPECT_TRUE(TenantSession{.schoolId = " "}.hasSchool());
}

class TenantContext : public ::testing::Test {
protected:
    // The source functions capture this and read the members when they are called, not now. A test
    // can therefore change online_, remembered_ or database_ after the container is built and
    // affect the next derivation.
    TenantContext()
        : backend_(std::make_shared<MemoryDocumentDatabase>()), database_(std::make_shared<DocumentDatabase>(backend_)),
          container_(withSessionBindings(
              {tenantAuthViewProvider.overrideWith([](Ref& ref) { return ref.watch(testAuthState); }),
               tenantContextSourcesProvider.overrideWith([this](Ref&) {
                   return TenantContextSources{[this] { return database_; }, [this] { return online_; },
                                               [this] {
                                                   // Imitates a remembered session whose store fails on
                                                   // reading, which differs from an empty one.
                                                   if (rememberedReadFails_) throw std::runtime_error("unreadable");
                                                   return remembered_;
                                               }};
               })})),
          effective_(container_.watch(effectiveSchoolIdProvider, [](const auto&) {})) {}

    // Has to be called before signIn(), since the derivation reads the profile while signIn()
    // drains the events.
    void profile(const QString& uid, DocumentMap data) {
        ASSERT_TRUE(database_->collection(collections::users).doc(uid).set(data));
    }
    // Setting the state only starts the derivation; it is complete once the events are drained, so
    // tests can read the session right afterwards.
    void signIn(const AppUser& user, bool offlineRestored = false) {
        container_.set(testAuthState, TenantAuthView{user, offlineRestored});
        drainEvents();
    }
    void signOut() {
        container_.set(testAuthState, TenantAuthView{});
        drainEvents();
    }
    TenantSession session() { return container_.read(tenantContextProvider); }
    TenantContextNotifier& context() { return container_.notifier(tenantContextProvider); }
    std::optional<QString> effective() { return container_.read(effectiveSchoolIdProvider); }

    std::shared_ptr<MemoryDocumentDatabase> backend_;
    // A test may reset this pointer; the source function then hands out null, which means that
    // there is no document database.
    std::shared_ptr<DocumentDatabase> database_;
    bool online_ = true;
    std::optional<LocalAuthSession> remembered_;
    bool rememberedReadFails_ = false;
    // Declared after the members its source functions read, so they are ready before it is built
    // and still there while it is destroyed.
    ProviderContainer container_;
    // Watches the effective school for the whole test with a listener that does nothing. It comes
    // after container_ and so ends before the container does.
    Subscription effective_;
};

TEST_F(TenantContext, EffectiveSchoolForASchoolUserIsTheirOwnAndFollowsTheProfile) {
    profile("teacher-a", {{"tenantId", "tenant-a"},
                          {"schoolCode", "SCHA"},
                          {"branchId", "branch-2"},
                          {"displayName", "Alpha School"},
                          {"mustChangePassword", true}});
    signIn(teacherOfA());
    EXPECT_EQ(effective(), "school-a");
    const TenantSession derived = session();
    EXPECT_EQ(derived.schoolId, "school-a") << "a profile without schoolId gives the user's";
    EXPECT_EQ(derived.tenantId, "tenant-a");
    EXPECT_EQ(derived.branchId, "branch-2");
    EXPECT_EQ(derived.displayName, "Alpha School");
    EXPECT_TRUE(derived.mustChangePassword);
    EXPECT_FALSE(derived.isPreview);

    // Called without an argument it clears the flag, as after a finished password change, and
    // leaves the rest of the session as it was.
    context().setMustChangePassword();
    EXPECT_FALSE(session().mustChangePassword);
    EXPECT_EQ(session().tenantId, "tenant-a");

    signOut();
    EXPECT_EQ(effective(), std::nullopt);
    EXPECT_FALSE(session().hasSchool());
}

TEST_F(TenantContext, SuperAdministratorHasNoSchoolUntilAPreviewAndNoneAfterIt) {
    // The profile names a school on purpose: school-z must not turn up before the preview, nor
    // after it has been cleared.
    profile("root", {{"schoolId", "school-z"}, {"mustChangePassword", true}});
    signIn(superAdministrator());
    EXPECT_EQ(effective(), std::nullopt) << "the profile is not read for a super administrator without a school";
    EXPECT_FALSE(session().hasSchool());

    context().openSchoolPreview("Beta School", "SCHB", "school-b", "tenant-b");
    EXPECT_EQ(effective(), "school-b");
    EXPECT_TRUE(session().isPreview);
    EXPECT_EQ(session().schoolCode, "SCHB");

    context().clearPreview();
    EXPECT_EQ(effective(), std::nullopt);
    EXPECT_FALSE(session().isPreview);
}

// One super administrator's profile and the flag that the session should take from it.
struct OperatorFlagCase {
    const char* name;
    std::optional<bool> profileFlag; // no profile when empty
    bool mustChange;

    friend void PrintTo(const OperatorFlagCase& c, std::ostream* out) { *out << c.name; }
};

class TenantContextOperatorFlag : public TenantContext, public ::testing::WithParamInterface<OperatorFlagCase> {};

// The first super administrator, made with a generated password, is sent to the change; the school is
// still not taken from the profile.
TEST_P(TenantContextOperatorFlag, ComesFromTheProfileWithoutItsSchool) {
    const OperatorFlagCase& c = GetParam();
    // Stores school-z beside the flag, so the check for an absent effective school proves that
    // only the flag is taken over.
    if (c.profileFlag) profile("root", {{"schoolId", "school-z"}, {"mustChangePassword", *c.profileFlag}});
    signIn(superAdministrator());
    EXPECT_EQ(session().mustChangePassword, c.mustChange);
    EXPECT_EQ(effective(), std::nullopt);

    context().setMustChangePassword();
    EXPECT_FALSE(session().mustChangePassword);
}

// Without a profile the operator is not asked for a new password. This differs from a school user,
// for whom a flag that cannot be found out means that the change is asked for.
INSTANTIATE_TEST_SUITE_P(Cases, TenantContextOperatorFlag,
                         ::testing::Values(OperatorFlagCase{"GeneratedPassword", true, true},
                                           OperatorFlagCase{"ChangedPassword", false, false},
                                           OperatorFlagCase{"NoProfile", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TenantContext, BranchSwitchKeepsTheSchoolAndALaterDerivationKeepsTheChosenBranch) {
    profile("teacher-a", {{"tenantId", "tenant-a"}});
    signIn(teacherOfA());
    context().switchBranch(QStringLiteral("branch-7"));
    EXPECT_EQ(session().branchId, "branch-7");
    EXPECT_EQ(effective(), "school-a");

    // The same uid with another first name is a new sign-in state for the same user, so the
    // session is derived again and the chosen branch has to survive it.
    AppUser renamed = teacherOfA();
    renamed.firstName = "Asha";
    signIn(renamed);
    EXPECT_EQ(session().branchId, "branch-7") << "a profile without branchId keeps the branch chosen before";
    EXPECT_EQ(effective(), "school-a");

    // Switching to no branch removes the choice; the school does not depend on it.
    context().switchBranch(std::nullopt);
    EXPECT_EQ(session().branchId, std::nullopt);
    EXPECT_EQ(effective(), "school-a");
}

// One desk, one user after another without a sign-out between them.
TEST_F(TenantContext, TheNextUserKeepsNothingOfTheLastOnesSession) {
    signIn(superAdministrator());
    // Previews with a branch, so there is one that could wrongly pass to the next user.
    context().openSchoolPreview("Beta School", "SCHB", "school-b", "tenant-b", QStringLiteral("branch-b"));
    ASSERT_EQ(effective(), "school-b");

    profile("teacher-a", {{"tenantId", "tenant-a"}, {"mustChangePassword", true}});
    signIn(teacherOfA());
    EXPECT_FALSE(session().isPreview);
    // The teacher's profile has no branchId either, as in the branch test above, but here the user
    // has changed, so the earlier branch is dropped instead of kept.
    EXPECT_EQ(session().branchId, std::nullopt) << "not the previewed school's branch";
    EXPECT_EQ(effective(), "school-a");
    ASSERT_TRUE(session().mustChangePassword);

    // Going back checks the other direction: a flag set by the teacher's profile must not stay
    // when the operator, who has no profile here, signs in.
    signIn(superAdministrator());
    EXPECT_FALSE(session().mustChangePassword) << "the teacher's temporary password is not the operator's";
    EXPECT_EQ(effective(), std::nullopt);
}

TEST_F(TenantContext, UnreadableProfileFallsBackToTheRememberedSessionOfThisUserOnly) {
    // A number where a text belongs makes the profile unreadable as a whole, although the document
    // exists.
    profile("teacher-a", {{"tenantId", 42}});
    remembered_ = LocalAuthSession{};
    remembered_->uid = "someone-else";
    remembered_->tenantId = "tenant-x";
    signIn(teacherOfA());
    EXPECT_EQ(session().schoolId, "school-a");
    EXPECT_EQ(session().tenantId, std::nullopt) << "another user's remembered session gives nothing";

    // Now the remembered session carries the teacher's uid, so its tenant-x, refused a moment ago,
    // is accepted.
    remembered_->uid = "teacher-a";
    remembered_->schoolCode = "SCHA";
    remembered_->mustChangePassword = false;
    // Being offline leads to the same fallback as an unreadable profile. The changed last name
    // below gives a new state to derive from.
    online_ = false;
    AppUser again = teacherOfA();
    again.lastName = "K";
    signIn(again);
    EXPECT_EQ(session().tenantId, "tenant-x");
    EXPECT_EQ(session().schoolCode, "SCHA");
    EXPECT_FALSE(session().mustChangePassword);
}

TEST_F(TenantContext, ARestoredOfflineSessionTakesTheRememberedSchoolWithoutReadingTheProfile) {
    // The profile is readable and differs in tenant and flag, so using it would show in the checks
    // below.
    profile("teacher-a", {{"tenantId", "tenant-online"}, {"mustChangePassword", true}});
    remembered_ = LocalAuthSession{};
    remembered_->uid = "teacher-a";
    remembered_->schoolId = "school-r";
    remembered_->tenantId = "tenant-r";
    remembered_->displayName = "Remembered School";
    remembered_->mustChangePassword = false;
    signIn(teacherOfA(), true);
    EXPECT_EQ(session().tenantId, "tenant-r");
    EXPECT_EQ(session().displayName, "Remembered School");
    EXPECT_FALSE(session().mustChangePassword) << "the remembered flag, not the profile's";
    // The resolver prefers the session: school-r from the remembered session beats school-a from
    // the user.
    EXPECT_EQ(effective(), "school-r") << "the session's school wins over the user's own";
}

// The flag held in the remembered session, where an absent value means that the session does not
// record it, and the flag that must result.
struct RememberedFlagCase {
    const char* name;
    std::optional<bool> remembered;
    bool offlineRestored; // else the profile cannot be read and the remembered session is the fallback
    bool mustChange;

    friend void PrintTo(const RememberedFlagCase& c, std::ostream* out) { *out << c.name; }
};

class TenantContextRememberedFlag : public TenantContext, public ::testing::WithParamInterface<RememberedFlagCase> {};

// A provisioned administrator who never changed the temporary password must not reach the dashboard
// because the cloud session is gone: the flag comes back from the remembered session, and a session
// that does not hold it asks for the change.
TEST_P(TenantContextRememberedFlag, ComesBackFromTheRememberedSessionAndFailsClosed) {
    const RememberedFlagCase& c = GetParam();
    // The text "yes" is no boolean, so the profile cannot be read and the remembered session is
    // used instead. In the restored cases no profile is stored at all.
    if (!c.offlineRestored) profile("teacher-a", {{"mustChangePassword", "yes"}});
    remembered_ = LocalAuthSession{};
    remembered_->uid = "teacher-a";
    remembered_->mustChangePassword = c.remembered;
    signIn(teacherOfA(), c.offlineRestored);
    EXPECT_EQ(session().mustChangePassword, c.mustChange);
    // The remembered session holds no school here, so the user's own is the one in effect.
    EXPECT_EQ(effective(), "school-a");
}

// An absent flag gives true by either route, a restored session or the fallback; only a stored
// false lets the user past the change.
INSTANTIATE_TEST_SUITE_P(Cases, TenantContextRememberedFlag,
                         ::testing::Values(RememberedFlagCase{"RestoredAndRemembered", true, true, true},
                                           RememberedFlagCase{"RestoredAndCleared", false, true, false},
                                           RememberedFlagCase{"RestoredFromAnOlderSession", std::nullopt, true, true},
                                           RememberedFlagCase{"FallbackAndRemembered", true, false, true},
                                           RememberedFlagCase{"FallbackFromAnOlderSession", std::nullopt, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ways in which the profile can fail to give an answer: it has a wrong type, there is no database,
// or the program is offline.
enum class ProfileSource { unreadableProfile, noDocumentDatabase, offline };
// Ways in which the remembered session gives no answer for this user.
enum class RememberedSource { none, anotherUser, readFails };

struct UnknownFlagCase {
    const char* name;
    ProfileSource profile;
    RememberedSource remembered;

    friend void PrintTo(const UnknownFlagCase& c, std::ostream* out) { *out << c.name; }
};

class TenantContextUnknownFlag : public TenantContext, public ::testing::WithParamInterface<UnknownFlagCase> {};

// Neither the profile nor a remembered session of this user says the password was changed ("Remember
// me" off, or its file unreadable): the user is sent to the change, never to the dashboard.
TEST_P(TenantContextUnknownFlag, AsksForThePasswordChange) {
    const UnknownFlagCase& c = GetParam();
    switch (c.profile) {
    case ProfileSource::unreadableProfile:
        profile("teacher-a", {{"mustChangePassword", "yes"}});
        break;
    case ProfileSource::noDocumentDatabase:
        // Must happen before signIn(), because the derivation asks for the database at that time.
        database_.reset();
        break;
    case ProfileSource::offline:
        // This profile says that no change is needed, but it cannot be consulted offline; the
        // expected true shows that its value was not used.
        profile("teacher-a", {{"mustChangePassword", false}});
        online_ = false;
        break;
    }
    if (c.remembered == RememberedSource::anotherUser) {
        remembered_ = LocalAuthSession{};
        remembered_->uid = "someone-else";
        // Set to false so that using another user's session by mistake would turn the flag off and
        // fail the test.
        remembered_->mustChangePassword = false;
    }
    rememberedReadFails_ = c.remembered == RememberedSource::readFails;
    signIn(teacherOfA());
    EXPECT_TRUE(session().mustChangePassword);
    EXPECT_EQ(effective(), "school-a");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TenantContextUnknownFlag,
    ::testing::Values(UnknownFlagCase{"UnreadableProfileWithoutRememberMe", ProfileSource::unreadableProfile,
                                      RememberedSource::none},
                      UnknownFlagCase{"UnreadableProfileAndAnotherUsersSession", ProfileSource::unreadableProfile,
                                      RememberedSource::anotherUser},
                      UnknownFlagCase{"UnreadableProfileAndUnreadableSession", ProfileSource::unreadableProfile,
                                      RememberedSource::readFails},
                      UnknownFlagCase{"NoDocumentDatabaseWithoutRememberMe", ProfileSource::noDocumentDatabase,
                                      RememberedSource::none},
                      UnknownFlagCase{"OfflineWithoutRememberMe", ProfileSource::offline, RememberedSource::none}),
    [](const auto& info) { return std::string(info.param.name); });

// Both states are set before any event is handled, so the teacher's derivation is still open when
// the sign-out arrives. Its late result has to be dropped, or school-a would appear in the session
// of nobody.
TEST_F(TenantContext, ADerivationOvertakenByALaterSignInSetsNothing) {
    profile("teacher-a", {{"tenantId", "tenant-a"}});
    container_.set(testAuthState, TenantAuthView{teacherOfA()});
    container_.set(testAuthState, TenantAuthView{});
    drainEvents();
    EXPECT_FALSE(session().hasSchool()) << "the session follows the latest sign-in state";
}

} // namespace
} // namespace morvik
