/*
 * Runs the auth repository and its use cases against a fake sign-in backend and an in-memory
 * document database. A sign-in sends the typed address and password to the backend, which answers
 * with a cloud user; role, names and school then come from the document users/u1. Tests that
 * expect a usable user therefore write that document before signing in. What reached the service
 * is read back from the backend's own records of passwords tried and reset mails. The last test
 * gives the repository neither dependency.
 */
#include "app/features/auth/data/auth_repository_impl.h"
#include "support/event_loop.h"
#include "app/features/auth/domain/auth_use_cases.h"

#include "document_database/memory_document_database.h"
#include "fake_authentication_backend.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

const QString repositoryEmail = QStringLiteral("asha@alpha.school");
// The outer spaces belong to the password. The fake compares passwords exactly, so a trim anywhere
// on the way would turn the sign-in into a refusal.
const QString repositoryPassword = QStringLiteral("  s3cret pass ");

class AuthRepositoryTest : public ::testing::Test {
protected:
    // The account's uid u1 is also the id of the document that writeProfile writes. That shared id
    // is what joins the cloud user to its profile.
    AuthRepositoryTest() {
        backend->addAccount(repositoryEmail, repositoryPassword,
                            AuthUser{QStringLiteral("u1"), repositoryEmail, QStringLiteral("https://p/u1.png")});
    }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper only: the
    // calling test is marked failed but runs on.
    void writeProfile(const DocumentMap& profile) {
        ASSERT_TRUE(database->collection(QStringLiteral("users")).doc(QStringLiteral("u1")).set(profile));
    }

    // Declaration order matters here. The authentication takes the backend, and the repository
    // takes the address of the authentication and the database, so the repository is built last
    // and destroyed first.
    std::shared_ptr<FakeAuthenticationBackend> backend = std::make_shared<FakeAuthenticationBackend>();
    Authentication authentication{QStringLiteral("[DEFAULT]"), backend};
    std::shared_ptr<DocumentDatabase> database =
        std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>());
    AuthRepositoryImpl repository{&authentication, database};
};

TEST_F(AuthRepositoryTest, SignsInWithTheProfileAndKeepsThePasswordAsTyped) {
    writeProfile({{QStringLiteral("role"), QStringLiteral("schooladmin")},
                  {QStringLiteral("firstName"), QStringLiteral("Asha")},
                  {QStringLiteral("schoolId"), QStringLiteral("s1")}});

    // The account is stored under the bare address and looked up exactly, so success with two
    // spaces before and one after shows that the address is trimmed.
    const FailureOr<AppUser> user = testing::finishedResult(
        SignInUseCase(repository)(QStringLiteral("  ") + repositoryEmail + QStringLiteral(" "), repositoryPassword));

    ASSERT_TRUE(user) << user.failure().toString().toStdString();
    // One attempt, with the password unchanged: the trim must not touch it.
    EXPECT_EQ(backend->passwordsTried(), QStringList{repositoryPassword});
    // The profile has no last name, which reads as an empty string and not as a failure. The image
    // address comes from the cloud user, because the profile has none.
    EXPECT_EQ(*user, (AppUser{.uid = QStringLiteral("u1"),
                              .email = repositoryEmail,
                              .firstName = QStringLiteral("Asha"),
                              .lastName = QString(),
                              .role = UserRole::schoolAdmin,
                              .schoolId = QStringLiteral("s1"),
                              .profileImageUrl = QStringLiteral("https://p/u1.png")}));
}

TEST_F(AuthRepositoryTest, RefusesAnEmptyEmailOrPasswordWithoutAskingTheService) {
    // The first pair has a blank address with a good password, the second a good address with an
    // empty password, so each check is tested by itself.
    for (const auto& [typedEmail, typedPassword] :
         {std::pair{QStringLiteral("   "), repositoryPassword}, std::pair{repositoryEmail, QString()}}) {
        const FailureOr<AppUser> user = testing::finishedResult(SignInUseCase(repository)(typedEmail, typedPassword));
        ASSERT_FALSE(user);
        EXPECT_EQ(user.failure(),
                  InvalidCredentialsFailure(QStringLiteral("Invalid email or password. Please try again.")));
    }
    // The fake counts an attempt before it looks at anything else, so zero proves that neither
    // pair got as far as the backend.
    EXPECT_EQ(backend->signIns(), 0);
}

TEST_F(AuthRepositoryTest, AProfileWithoutAUsableRoleSignsInToNothingAndSignsTheCloudUserOut) {
    // In order: no document, no role, an unknown role, a known role beside a school id of the
    // wrong type, and a role of the wrong type.
    const std::vector<DocumentMap> unusable = {
        {},
        {{QStringLiteral("firstName"), QStringLiteral("Asha")}},
        {{QStringLiteral("role"), QStringLiteral("admin")}},
        {{QStringLiteral("role"), QStringLiteral("teacher")}, {QStringLiteral("schoolId"), 7}},
        {{QStringLiteral("role"), 3}},
    };
    for (const DocumentMap& profile : unusable) {
        // The empty map means that no document is written. It has to stay first in the list, since
        // after any other entry users/u1 would already exist.
        if (!profile.isEmpty()) writeProfile(profile);
        const FailureOr<AppUser> user =
            morvik::testing::finishedResult(repository.signInWithEmailAndPassword(repositoryEmail, repositoryPassword));
        EXPECT_FALSE(user);
        // The password was right, so the backend did open a session. The repository has to end it
        // again, or a cloud user without an app user would remain.
        EXPECT_FALSE(authentication.currentUser().has_value());
        // Being signed out is a successful result holding an empty optional, not a failure.
        const FailureOr<std::optional<AppUser>> current = repository.getCurrentUser();
        ASSERT_TRUE(current);
        EXPECT_FALSE(current->has_value());
    }
}

TEST_F(AuthRepositoryTest, FillsTheEmailFromTheProfileAndLeavesItEmptyWithoutOne) {
    // A second account with the same uid u1 reads the same profile document, but its cloud user
    // brings neither an address nor an image.
    backend->addAccount(QStringLiteral("nomail"), repositoryPassword,
                        AuthUser{QStringLiteral("u1"), QString(), QString()});
    writeProfile({{QStringLiteral("role"), QStringLiteral("teacher")}});
    FailureOr<AppUser> user = morvik::testing::finishedResult(
        repository.signInWithEmailAndPassword(QStringLiteral("nomail"), repositoryPassword));
    ASSERT_TRUE(user);
    // With no source for either value, the address becomes an empty string while the image is
    // absent altogether.
    EXPECT_EQ(user->email, QString());
    EXPECT_EQ(user->profileImageUrl, std::nullopt);

    writeProfile({{QStringLiteral("role"), QStringLiteral("teacher")},
                  {QStringLiteral("email"), QStringLiteral("p@x.in")},
                  {QStringLiteral("profileImageUrl"), QStringLiteral("https://own")}});
    user = morvik::testing::finishedResult(
        repository.signInWithEmailAndPassword(QStringLiteral("nomail"), repositoryPassword));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->email, QStringLiteral("p@x.in"));
    EXPECT_EQ(user->profileImageUrl, QStringLiteral("https://own"));
}

// One answer of the service, as code and detail, with the failure the repository must turn it
// into.
struct ErrorCase {
    QString code;
    QString detail;
    Failure expected;
    // GoogleTest finds this through argument-dependent lookup and prints the code as the parameter
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.code.toStdString(); }
};

class AuthErrorMappingTest : public AuthRepositoryTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(AuthErrorMappingTest, MapsTheServiceCodeToItsMessage) {
    // The injected error stays set, so the sign-in and the reset mail below both meet it. Address
    // and password are correct, which leaves the error as the sole cause of failure.
    backend->failWith(PlatformError(GetParam().code, GetParam().detail));
    const FailureOr<AppUser> user =
        morvik::testing::finishedResult(repository.signInWithEmailAndPassword(repositoryEmail, repositoryPassword));
    ASSERT_FALSE(user);
    EXPECT_EQ(user.failure(), GetParam().expected);
    // The reset request must share the mapping of the sign-in, hence the same expected failure.
    const FailureOr<void> reset = repository.sendPasswordResetEmail(repositoryEmail);
    ASSERT_FALSE(reset);
    EXPECT_EQ(reset.failure(), GetParam().expected);
}

const QString invalid = QStringLiteral("Invalid email or password. Please try again.");

// The last two rows cover codes without a text of their own. "User-Not-Found" shows that codes are
// matched with case, and with an empty detail it yields the general text; "internal-error" brings
// a detail, which becomes the message.
INSTANTIATE_TEST_SUITE_P(
    Codes, AuthErrorMappingTest,
    ::testing::Values(
        ErrorCase{"user-not-found", "", UserNotFoundFailure("No account found with this email address.")},
        ErrorCase{"wrong-password", "", InvalidCredentialsFailure(invalid)},
        ErrorCase{"invalid-credential", "", InvalidCredentialsFailure(invalid)},
        ErrorCase{"invalid-email", "", InvalidCredentialsFailure(invalid)},
        ErrorCase{"user-disabled", "",
                  UserDisabledFailure("This account has been disabled. Contact your administrator.")},
        ErrorCase{"too-many-requests", "", ServerFailure("Too many failed attempts. Please try again later.")},
        ErrorCase{"operation-not-allowed", "", ServerFailure("Email/password sign-in is not enabled.")},
        ErrorCase{"network-request-failed", "", NetworkFailure("No internet connection. Operating in offline mode.")},
        ErrorCase{"email-already-in-use", "", ServerFailure("An account already exists with this email address.")},
        ErrorCase{"weak-password", "", ServerFailure("Password is too weak. Please choose a stronger password.")},
        ErrorCase{"User-Not-Found", "", UnknownFailure("Authentication failed.")},
        ErrorCase{"internal-error", "The store is locked", UnknownFailure("The store is locked")}));

TEST_F(AuthRepositoryTest, ForgotPasswordTrimsTheAddressAndRefusesAnEmptyOne) {
    EXPECT_EQ(ForgotPasswordUseCase(repository)(QStringLiteral("  ")).failure(),
              ServerFailure(QStringLiteral("Please enter your email address.")));
    EXPECT_TRUE(ForgotPasswordUseCase(repository)(QStringLiteral(" ") + repositoryEmail));
    // One mail for two calls: the blank address was refused before the backend was asked, and the
    // other one arrived without its leading space.
    EXPECT_EQ(backend->resetMails(), QStringList{repositoryEmail});
}

TEST_F(AuthRepositoryTest, FollowsTheCloudUserThroughItsProfile) {
    // Declared before the subscription, so that it is destroyed after it and the callback never
    // writes to a dead vector.
    std::vector<std::optional<AppUser>> seen;
    const Subscription subscription = repository.authStateChanges([&](const auto& user) { seen.push_back(user); });
    // The profile has to be there before the sign-in, because the listener receives the finished
    // app user with its role.
    writeProfile({{QStringLiteral("role"), QStringLiteral("teacher")}});
    ASSERT_TRUE(
        morvik::testing::finishedResult(repository.signInWithEmailAndPassword(repositoryEmail, repositoryPassword)));
    ASSERT_TRUE(SignOutUseCase(repository)());

    // One entry for the sign-in and one for the sign-out. Subscribing while signed out has added
    // none.
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_TRUE(seen[0].has_value());
    EXPECT_EQ(seen[0]->role, UserRole::teacher);
    EXPECT_FALSE(seen[1].has_value());
    EXPECT_EQ(SignInWithGoogleUseCase(repository)().failure(),
              ServerFailure(QStringLiteral("Google Sign-In is not available yet. Please use email and password.")));
}

// With null for both dependencies the calls must return failures instead of following the
// pointers. The current user is a failure here too, unlike the empty optional of a user who is
// merely signed out.
TEST(AuthRepositoryWithoutCloud, FailsEveryCallAndHasNoCurrentUser) {
    AuthRepositoryImpl repository{nullptr, nullptr};
    EXPECT_FALSE(
        morvik::testing::finishedResult(repository.signInWithEmailAndPassword(repositoryEmail, repositoryPassword)));
    EXPECT_FALSE(repository.getCurrentUser());
    EXPECT_FALSE(repository.signOut());
}

} // namespace
} // namespace morvik
