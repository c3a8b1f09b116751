#pragma once

#include "app/core/session/app_user.h"
#include "app/core/session/register_access.h"
#include "app/core/session/tenant_session.h"
#include "app/core/state/provider_container.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The session as every feature reads it: who is signed in and which school is in effect. The values come
// from the sign-in state, which the auth feature owns, so it binds these providers to its own
// (`sessionProviderOverrides`, installed by the application shell); a container without that binding has
// no session and reading any of them throws.

// The user of an authenticated sign-in state; none in every other state.
extern const Provider<std::optional<AppUser>> signedInUserProvider;

// The school every school-scoped feature works on: the previewed or session school, else the user's own.
extern const Provider<std::optional<QString>> effectiveSchoolIdProvider;

// The tenant session of the signed-in user (previewed school, tenant, branch...), read only.
extern const Provider<TenantSession> tenantSessionProvider;

// What a register's repository asks about its user, for a provider that builds one: the signed-in user
// and the school in effect, both watched, so the provider builds again when either changes.
RegisterAccessSources watchRegisterAccess(Ref& ref);

} // namespace morvik
