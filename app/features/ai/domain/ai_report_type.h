#pragma once

#include <QtCore/QString>

#include <array>

namespace morvik {

// The management reports the assistant writes, in the order of the screen's list.
enum class AiReportType { attendance, performance, fees, transport, inventory, admissions, hr, payroll };

inline constexpr std::array<AiReportType, 8> allAiReportTypes{
    AiReportType::attendance, AiReportType::performance, AiReportType::fees, AiReportType::transport,
    AiReportType::inventory,  AiReportType::admissions,  AiReportType::hr,   AiReportType::payroll};

// The value's name ("performance"), as the request and the usage event name it.
QString aiReportTypeName(AiReportType type);
// "Attendance Report", "Fee Report", ...
QString aiReportTypeTitle(AiReportType type);
// What the report looks at ("collection, pending, defaulters").
QString aiReportTypeFocus(AiReportType type);

} // namespace morvik
