#pragma once

#include <QtCore/QString>

#include <array>
#include <optional>

namespace morvik {

// The tables of the local store, in their fixed order. A value's name is also its table file's name
// without ".json".
enum class LocalEntityType {
    student,
    teacher,
    attendance,
    fee,
    result,
    homework,
    message,
    settings,
    schoolProfile,
    syncQueue,
    syncMeta,
    hrEmployee,
    hrDepartment,
    hrDesignation,
    hrLeave,
    hrDocument,
    hrPayslip,
    finAccount,
    finJournal,
    studentLifecycle,
    timetable,
};

inline constexpr std::size_t localEntityTypeCount = 21;

// Every table in declaration order.
const std::array<LocalEntityType, localEntityTypeCount>& allLocalEntityTypes();

QString localEntityTypeName(LocalEntityType type);
std::optional<LocalEntityType> localEntityTypeFromName(const QString& name);

inline std::size_t localEntityTypeIndex(LocalEntityType type) {
    return static_cast<std::size_t>(type);
}

} // namespace morvik
