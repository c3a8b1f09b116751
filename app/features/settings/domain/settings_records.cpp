/*
 * Gives the records their text form and their hashes. Each hash covers the same members that the
 * defaulted equality compares, so equal records hash alike; a member added to a struct joins the
 * equality by itself but must be added here by hand.
 */
#include "app/features/settings/domain/settings_records.h"

namespace morvik {

QString AppSetting::toString() const {
    // The id is not printed, so two settings that differ only in id give the same text yet compare
    // unequal.
    return QStringLiteral("AppSetting(key: %1, value: %2, category: %3, dataType: %4)")
        .arg(key, value, category, dataType);
}

size_t qHash(const AppSetting& setting, size_t seed) {
    return qHashMulti(seed, setting.id, setting.key, setting.value, setting.category, setting.dataType);
}

QString SchoolProfile::toString() const {
    return QStringLiteral("SchoolProfile(id: %1, name: %2, address: %3, contactEmail: %4, contactPhone: %5, "
                          "logoUrl: %6, registrationNumber: %7)")
        .arg(id, name, address, contactEmail, contactPhone, logoUrl, registrationNumber);
}

size_t qHash(const SchoolProfile& profile, size_t seed) {
    return qHashMulti(seed, profile.id, profile.name, profile.address, profile.contactEmail, profile.contactPhone,
                      profile.logoUrl, profile.registrationNumber);
}

} // namespace morvik
