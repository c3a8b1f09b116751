#pragma once

#include "app/core/errors/failure_or.h"

#include "morvik/platform/document_value.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// The platform's figures, from "platform_stats/summary". Revenue and the growth percentages have no
// source in this system: they are none unless the document holds them, so that no figure is shown as
// measured that was not.
struct PlatformStats {
    qint64 totalSchools = 0;
    qint64 activeSchools = 0;
    qint64 trialSchools = 0;
    qint64 totalUsers = 0;
    std::optional<double> monthlyRevenue;
    qint64 newSchoolsThisMonth = 0;
    std::optional<double> revenueGrowthPercent;
    std::optional<double> userGrowthPercent;

    // Strict: a field present with another type fails the read (integers must be stored whole).
    static FailureOr<PlatformStats> fromJson(const DocumentMap& data);
    bool operator==(const PlatformStats&) const = default;
};

enum class SchoolStatus { active, trial, suspended };

struct SchoolStatusX {
    // Lower-cased: "trial" and "suspended", anything else (none included) active.
    static SchoolStatus fromString(const std::optional<QString>& text);
    // "SchoolStatus.active"
    static QString toString(SchoolStatus status);
};

// One school of the platform's grid.
struct SchoolOverview {
    QString id;
    QString name = QStringLiteral("Unknown School");
    QString city = QStringLiteral("Unknown City");
    qint64 studentCount = 0;
    qint64 teacherCount = 0;
    SchoolStatus status = SchoolStatus::active;

    // From a "schools" document: the name from "name", else "schoolName" (as the school register writes
    // it); the city from "city", else "address". Strict as PlatformStats.
    static FailureOr<SchoolOverview> fromJson(const QString& id, const DocumentMap& data);
    bool operator==(const SchoolOverview&) const = default;
};

// One entry of an activity feed.
struct ActivityItem {
    qint64 iconCodePoint = 0xe000;
    qint64 colorValue = 0xff000000;
    qint64 bgColorValue = 0xffeeeeee;
    QString title = QStringLiteral("Activity");
    QString description;
    QDateTime timestamp;

    // Strict but for "timestamp": milliseconds since the epoch, a document timestamp or ISO-8601 text; `now`
    // for anything else.
    static FailureOr<ActivityItem> fromJson(const DocumentMap& data, const QDateTime& now);
    // "5m ago", "3h ago", "1 day ago", "12 days ago", else the date as 7/3/2024.
    QString timeAgo(const QDateTime& now) const;
    bool operator==(const ActivityItem&) const = default;
};

// One school's figures, from "school_stats/<school id>".
struct SchoolStats {
    QString schoolName;
    qint64 totalStudents = 0;
    qint64 totalTeachers = 0;
    double todayAttendanceRate = 0;
    double feeCollectionRate = 0;

    static FailureOr<SchoolStats> fromJson(const DocumentMap& data);
    bool operator==(const SchoolStats&) const = default;
};

// One class of the school-administrator dashboard.
struct ClassTile {
    static constexpr quint32 indigo = 0xff3f51b5;

    QString grade = QStringLiteral("Unknown");
    QString teacher = QStringLiteral("No Teacher");
    qint64 students = 0;
    quint32 color = indigo;

    bool operator==(const ClassTile&) const = default;
};

} // namespace morvik
