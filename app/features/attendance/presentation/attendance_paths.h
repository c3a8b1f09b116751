#pragma once

#include <QtCore/QString>

namespace morvik::AttendancePaths {

inline const QString home = QStringLiteral("/dashboard/attendance");
inline const QString students = QStringLiteral("/dashboard/attendance/students");
inline const QString staff = QStringLiteral("/dashboard/attendance/staff");
inline const QString reports = QStringLiteral("/dashboard/attendance/reports");
// A staff member's own records.
inline const QString mine = QStringLiteral("/dashboard/attendance/mine");
inline const QString qr = QStringLiteral("/dashboard/attendance/qr");
inline const QString face = QStringLiteral("/dashboard/attendance/face");
inline const QString rfid = QStringLiteral("/dashboard/attendance/rfid");
inline const QString biometric = QStringLiteral("/dashboard/attendance/biometric");
inline const QString gps = QStringLiteral("/dashboard/attendance/gps");
// A parent's own children's attendance, in the parent portal.
inline const QString parentPortal = QStringLiteral("/dashboard/parent/attendance");

// The message composer with the channel preset for attendance messages.
inline QString compose(const QString& channel) {
    return QStringLiteral("/dashboard/communications/compose?channel=") + channel +
           QStringLiteral("&category=attendance");
}

} // namespace morvik::AttendancePaths
