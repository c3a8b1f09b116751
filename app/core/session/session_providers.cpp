/*
 * Defines the session providers with builders that only throw, so a container has to override them
 * before anything reads them. watchRegisterAccess watches two of them through the caller's Ref and
 * wraps the results as callbacks.
 */
#include "app/core/session/session_providers.h"

#include <stdexcept>
#include <string>

namespace morvik {
namespace {

template <class T> T throwSessionUnbound(const char* provider) {
    throw std::logic_error(std::string(provider) + ": no session is installed in this container");
}

} // namespace

const Provider<std::optional<AppUser>>
    signedInUserProvider([](Ref&) { return throwSessionUnbound<std::optional<AppUser>>("signedInUserProvider"); },
                         "signedInUserProvider");

const Provider<std::optional<QString>> effectiveSchoolIdProvider(
    [](Ref&) { return throwSessionUnbound<std::optional<QString>>("effectiveSchoolIdProvider"); },
    "effectiveSchoolIdProvider");

const Provider<TenantSession>
    tenantSessionProvider([](Ref&) { return throwSessionUnbound<TenantSession>("tenantSessionProvider"); },
                          "tenantSessionProvider");

RegisterAccessSources watchRegisterAccess(Ref& ref) {
    const std::optional<AppUser> user = ref.watch(signedInUserProvider);
    const std::optional<QString> school = ref.watch(effectiveSchoolIdProvider);
    // Each lambda holds its own copy of the value from this build, so later changes reach the
    // repository only when the watching provider builds again.
    return RegisterAccessSources{[user] { return user; }, [school] { return school; }};
}

} // namespace morvik
