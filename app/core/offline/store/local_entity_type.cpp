/*
 * Turns table types into text names and back through one array indexed by the enum value, and
 * lists the types by counting up from 0.
 */
#include "app/core/offline/store/local_entity_type.h"

namespace morvik {

namespace {
// Must follow the enum's declaration order, because both conversions go by position: "homework" at
// 5 is value 5. A missing entry would still compile and leave a null pointer at the end.
constexpr std::array<const char*, localEntityTypeCount> names = {
    "student",  "teacher",       "attendance", "fee",        "result",     "homework",         "message",
    "settings", "schoolProfile", "syncQueue",  "syncMeta",   "hrEmployee", "hrDepartment",     "hrDesignation",
    "hrLeave",  "hrDocument",    "hrPayslip",  "finAccount", "finJournal", "studentLifecycle", "timetable",
};
} // namespace

const std::array<LocalEntityType, localEntityTypeCount>& allLocalEntityTypes() {
    static const auto types = [] {
        std::array<LocalEntityType, localEntityTypeCount> all{};
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<LocalEntityType>(i);
        return all;
    }();
    return types;
}

QString localEntityTypeName(LocalEntityType type) {
    return QString::fromLatin1(names[localEntityTypeIndex(type)]);
}

// The match is exact and case-sensitive: "fee" gives value 3, "Fee" gives nothing.
std::optional<LocalEntityType> localEntityTypeFromName(const QString& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == QLatin1String(names[i])) return static_cast<LocalEntityType>(i);
    return std::nullopt;
}

} // namespace morvik
