/*
 * Picks one school id from the session, trying the school in effect first. The user's own school
 * is read only when that is nullopt.
 */
#include "app/features/communication/presentation/communication_screen_school.h"

#include "app/core/session/session_providers.h"

namespace morvik {

std::optional<QString> communicationScreenSchool(ProviderContainer& container) {
    if (std::optional<QString> school = container.read(effectiveSchoolIdProvider)) return school;
    if (const std::optional<AppUser> user = container.read(signedInUserProvider)) return user->schoolId;
    return std::nullopt;
}

} // namespace morvik
