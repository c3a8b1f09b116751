/*
 * Checks that the provider of the tenant list follows the signed-in user and does not keep the
 * answer it first got. The fixture stores one tenant, adds a teacher account and starts the
 * program signed out. The test then signs users in and out through the auth notifier and reads the
 * provider after each drain of the event loop.
 */
#include "app/features/tenant_console/presentation/saas_providers.h"
#include "support/event_loop.h"

#include "app/features/auth/presentation/auth_notifier.h"

#include "app/features/tenant_console/tenant_cloud_fixture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;

const QString teacherEmail = QStringLiteral("teacher@alpha.in");
const QString teacherPassword = QStringLiteral("teacher-password");

// The tenant list lives as long as the program; one client serves whoever signs in at the desk.
class SaasProvidersTest : public ::testing::Test, protected testing::TenantCloudFixture {
protected:
    SaasProvidersTest() {
        EXPECT_TRUE(inspector.collection(QStringLiteral("saas_tenants"))
                        .doc(QStringLiteral("t1"))
                        .set({{"displayName", "Alpha"}, {"schoolId", "s1"}, {"status", "active"}}));
        addAccount(teacherEmail, teacherPassword, QStringLiteral("teacher"), QStringLiteral("s1"));
        // The program starts with nobody signed in.
        EXPECT_TRUE(defaultInstance().signOut());
        container = startProgram();
    }

    AuthNotifier& auth() { return container->notifier(authProvider); }
    void signInAs(const QString& email, const QString& password) {
        // An empty optional is the successful outcome. The drain afterwards lets the providers
        // that depend on the sign-in catch up before the test reads them.
        ASSERT_EQ(morvik::testing::finishedResult(auth().signIn(email, password, true, std::nullopt)), std::nullopt);
        drainEvents();
    }
    void signOut() {
        auth().signOut();
        drainEvents();
    }
    AsyncValue<std::vector<SaasTenant>> tenants() { return container->read(saasTenantsProvider); }

    // Declared in the derived class, so it is destroyed before the fixture's registry, clock,
    // scheduler and preferences, to which startProgram gives it plain pointers.
    std::unique_ptr<ProviderContainer> container;
};

TEST_F(SaasProvidersTest, ALiveReadOpenedBeforeASignInIsOpenedAgainForEachUser) {
    ASSERT_TRUE(initialized);
    // One watch stays in place through every change of user below, so a new result must come from
    // the provider reopening its read.
    const Subscription watching = container->watch(saasTenantsProvider, [](const auto&) {});
    drainEvents();
    EXPECT_TRUE(tenants().hasError()) << "nobody signed in may list the tenants";

    signInAs(operatorEmail, operatorPassword);
    ASSERT_TRUE(tenants().hasValue()) << "the read refused at start is opened again for the operator";
    EXPECT_EQ(tenants().value().size(), 1u);

    signOut();
    signInAs(teacherEmail, teacherPassword);
    EXPECT_TRUE(tenants().hasError()) << "a teacher may not list the tenants";

    signOut();
    signInAs(operatorEmail, operatorPassword);
    ASSERT_TRUE(tenants().hasValue()) << "the read the teacher was refused does not stay refused";
    EXPECT_EQ(tenants().value().size(), 1u);
}

} // namespace
} // namespace morvik
