/*
 * Declares the tenancy providers with bodies that only throw, so a container that lacks the tenant
 * console's overrides fails at the first read with the provider's name in the message. Also picks
 * the school name for printed sheets from the branding context.
 */
#include "app/core/tenancy/tenancy_providers.h"

#include <stdexcept>
#include <string>

namespace morvik {
namespace {

// Never returns: T is there so that each provider's lambda has the value type its provider
// expects.
template <class T> T throwTenancyUnbound(const char* provider) {
    throw std::logic_error(std::string(provider) + ": no tenant console is installed in this container");
}

} // namespace

const Provider<std::shared_ptr<const SchoolProvisioner>> schoolProvisionerProvider(
    [](Ref&) { return throwTenancyUnbound<std::shared_ptr<const SchoolProvisioner>>("schoolProvisionerProvider"); },
    "schoolProvisionerProvider");

const Provider<AsyncValue<std::optional<TenantBrandingContext>>> tenantBrandingContextProvider(
    [](Ref&) {
        return throwTenancyUnbound<AsyncValue<std::optional<TenantBrandingContext>>>("tenantBrandingContextProvider");
    },
    "tenantBrandingContextProvider");

const Provider<PlatformAnalyticsSource> platformAnalyticsSourceProvider(
    [](Ref&) { return throwTenancyUnbound<PlatformAnalyticsSource>("platformAnalyticsSourceProvider"); },
    "platformAnalyticsSourceProvider");

QString brandedSchoolName(ProviderContainer& container) {
    const AsyncValue<std::optional<TenantBrandingContext>> branding = container.read(tenantBrandingContextProvider);
    const std::optional<TenantBrandingContext>* loaded = branding.valueOrNull();
    // Two separate absences: no loaded value at all, or a loaded value that says there is no
    // branding.
    if (!loaded || !*loaded) return {};
    const TenantBrandingContext& names = **loaded;
    // A sender name of only spaces counts as missing: "  " with display name " Hill School " gives
    // "Hill School".
    return names.senderName && !names.senderName->trimmed().isEmpty() ? names.senderName->trimmed()
                                                                      : names.displayName.trimmed();
}

} // namespace morvik
