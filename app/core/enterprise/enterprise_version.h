#pragma once

namespace morvik {

// The version the enterprise services report for this program (device record, start-up event).
inline constexpr const char* enterpriseAppVersion = "3.0.0";

} // namespace morvik
