/*
 * Turns stored documents into the dashboard's value types and words statuses and times for
 * display. Each fromJson starts from a default object, fills it through one strict
 * DocumentFieldReader, and hands it to result, the single place where a bad field comes out as a
 * failure. An activity's time is the exception: it is read by hand and falls back to the caller's
 * clock. SchoolOverview parsing also relies on SchoolStatusX to read its status text.
 */
#include "app/features/dashboard/domain/dashboard_summaries.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"

namespace morvik {

FailureOr<PlatformStats> PlatformStats::fromJson(const DocumentMap& data) {
    DocumentFieldReader read(data, FieldReadMode::strict);
    PlatformStats stats;
    stats.totalSchools = read.integer("totalSchools");
    stats.activeSchools = read.integer("activeSchools");
    stats.trialSchools = read.integer("trialSchools");
    stats.totalUsers = read.integer("totalUsers");
    // Optional, unlike the counts, so that a missing figure stays distinct from a measured 0.
    stats.monthlyRevenue = read.optionalNumber("monthlyRevenue");
    stats.newSchoolsThisMonth = read.integer("newSchoolsThisMonth");
    stats.revenueGrowthPercent = read.optionalNumber("revenueGrowthPercent");
    stats.userGrowthPercent = read.optionalNumber("userGrowthPercent");
    return read.result(stats);
}

SchoolStatus SchoolStatusX::fromString(const std::optional<QString>& text) {
    const QString name = text.value_or(QString()).toLower();
    if (name == QLatin1String("trial")) return SchoolStatus::trial;
    if (name == QLatin1String("suspended")) return SchoolStatus::suspended;
    return SchoolStatus::active;
}

QString SchoolStatusX::toString(SchoolStatus status) {
    // With no default case, a compiler can warn when a new status is left out here; active leaves
    // the switch for the return below it.
    switch (status) {
    case SchoolStatus::trial:
        return QStringLiteral("SchoolStatus.trial");
    case SchoolStatus::suspended:
        return QStringLiteral("SchoolStatus.suspended");
    case SchoolStatus::active:
        break;
    }
    return QStringLiteral("SchoolStatus.active");
}

FailureOr<SchoolOverview> SchoolOverview::fromJson(const QString& id, const DocumentMap& data) {
    DocumentFieldReader read(data, FieldReadMode::strict);
    SchoolOverview school;
    school.id = id;
    // The argument of value_or is evaluated in any case, so "schoolName" is read even when "name"
    // is there; without either, the default name stays.
    school.name = read.optionalText("name").value_or(read.text("schoolName", school.name));
    // Here the fallback is read only when "city" is absent.
    school.city = read.has("city") ? read.text("city", school.city) : read.text("address", school.city);
    school.studentCount = read.integer("studentCount");
    school.teacherCount = read.integer("teacherCount");
    school.status = SchoolStatusX::fromString(read.optionalText("status"));
    return read.result(school);
}

FailureOr<ActivityItem> ActivityItem::fromJson(const DocumentMap& data, const QDateTime& now) {
    DocumentFieldReader read(data, FieldReadMode::strict);
    ActivityItem item;
    item.iconCodePoint = read.integer("iconCodePoint", item.iconCodePoint);
    item.colorValue = read.integer("colorValue", item.colorValue);
    item.bgColorValue = read.integer("bgColorValue", item.bgColorValue);
    item.title = read.text("title", item.title);
    item.description = read.text("description");
    // Set before the branches, so that a missing field or one of an unhandled type keeps the
    // caller's time.
    item.timestamp = now;
    if (const DocumentValue* time = read.value("timestamp")) {
        if (time->isInteger()) {
            item.timestamp = QDateTime::fromMSecsSinceEpoch(time->toInteger());
        } else if (time->isTimestamp()) {
            const QDateTime converted = time->toTimestamp().toDateTime();
            // A timestamp that Qt cannot represent as a valid date keeps `now`.
            if (converted.isValid()) item.timestamp = converted;
        } else if (time->isText()) {
            item.timestamp = parseIsoDateTime(time->toText()).value_or(now);
        }
    }
    return read.result(item);
}

// Each unit is a whole-number division that drops the remainder: 3,599 seconds give "59m ago",
// 3,600 give "1h ago", and 90,000 give 25 hours, so "1 day ago". From 30 days on, the date is
// shown instead.
QString ActivityItem::timeAgo(const QDateTime& now) const {
    const qint64 seconds = timestamp.secsTo(now);
    const qint64 minutes = seconds / 60;
    if (minutes < 60) return QString::number(minutes) + QStringLiteral("m ago");
    const qint64 hours = minutes / 60;
    if (hours < 24) return QString::number(hours) + QStringLiteral("h ago");
    const qint64 days = hours / 24;
    if (days == 1) return QStringLiteral("1 day ago");
    if (days < 30) return QString::number(days) + QStringLiteral(" days ago");
    const QDate date = timestamp.date();
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

FailureOr<SchoolStats> SchoolStats::fromJson(const DocumentMap& data) {
    DocumentFieldReader read(data, FieldReadMode::strict);
    SchoolStats stats;
    stats.schoolName = read.text("schoolName");
    stats.totalStudents = read.integer("totalStudents");
    stats.totalTeachers = read.integer("totalTeachers");
    stats.todayAttendanceRate = read.number("todayAttendanceRate");
    stats.feeCollectionRate = read.number("feeCollectionRate");
    return read.result(stats);
}

} // namespace morvik
