/*
 * Checks the session providers both without a binding and with one. Unbound, each read must throw
 * an error that names the provider; bound, the register access built from them must follow changes
 * of the school.
 */
#include "app/core/session/session_providers.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace morvik {
namespace {

// Without the auth feature's binding a container has no session: every read view refuses, naming itself.
TEST(SessionProviders, AnUnboundSessionThrowsNamingTheProvider) {
    ProviderContainer container;
    const struct {
        const char* provider;
        std::function<void()> read;
    } cases[] = {
        {"signedInUserProvider", [&container] { (void)container.read(signedInUserProvider); }},
        {"effectiveSchoolIdProvider", [&container] { (void)container.read(effectiveSchoolIdProvider); }},
        {"tenantSessionProvider", [&container] { (void)container.read(tenantSessionProvider); }},
    };
    for (const auto& each : cases) {
        try {
            // A read that returns normally reaches the failure below, which is not fatal, so the
            // remaining providers are still tried. An exception of another type would escape the
            // catch and fail the test.
            each.read();
            ADD_FAILURE() << each.provider << " read without a binding";
        } catch (const std::logic_error& error) {
            EXPECT_NE(std::string(error.what()).find(each.provider), std::string::npos) << error.what();
        }
    }
}

TEST(SessionProviders, RegisterAccessFollowsTheBoundUserAndSchool) {
    // Declared before the container because the override captures it by reference and must not
    // outlive it.
    const auto school =
        StateProvider<std::optional<QString>>([](Ref&) { return std::optional<QString>("A"); }, "sessionTestSchool");
    ProviderContainer container({
        signedInUserProvider.overrideWith([](Ref&) { return std::optional(AppUser{.uid = QStringLiteral("u-1")}); }),
        effectiveSchoolIdProvider.overrideWith([&school](Ref& ref) { return ref.watch(school); }),
    });
    const auto access = Provider<RegisterAccessSources>(watchRegisterAccess, "sessionTestAccess");
    // The subscription is kept in a variable so that the watch lasts for the whole test.
    const Subscription watched = container.watch(access, [](const RegisterAccessSources&) {});
    EXPECT_EQ(container.read(access).currentUser()->uid, "u-1");
    EXPECT_EQ(container.read(access).schoolInEffect(), QStringLiteral("A"));
    // The override watches this provider, so changing it from A to B must reach the access value,
    // which is read afresh afterwards.
    container.set(school, QStringLiteral("B"));
    EXPECT_EQ(container.read(access).schoolInEffect(), QStringLiteral("B"));
}

} // namespace
} // namespace morvik
