#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

class DocumentValue;

// Stored by name; the order is that of every list of types.
enum class LeaveType { casual, medical, earned, halfDay, compOff, unpaid, maternity, paternity };
// The balance bucket a type draws on; unpaid leave draws on none.
enum class LeaveBucket { casual, medical, earned, compOff, none };

struct LeaveTypeX {
    static QString name(LeaveType type);
    static QString label(LeaveType type);
    static LeaveBucket bucket(LeaveType type);
    // The type of this name; casual for any other text.
    static LeaveType parse(const QString& name);
    static const std::vector<LeaveType>& all();
};

enum class LeaveRequestStatus { pending, approved, rejected, forwarded, cancelled };

struct LeaveRequestStatusX {
    static QString name(LeaveRequestStatus status);
    // The name with its first letter upper-cased ("Pending").
    static QString label(LeaveRequestStatus status);
    // The status of this name; pending for any other text.
    static LeaveRequestStatus parse(const QString& name);
};

// One application for leave (hr_leave_requests). `days` is counted when the request is made and never
// again.
struct LeaveRequest {
    QString id;
    QString schoolId;
    QString employeeId;
    QString employeeName;
    LeaveType type = LeaveType::casual;
    QDateTime fromDate;
    QDateTime toDate;
    double days = 1;
    LeaveRequestStatus status = LeaveRequestStatus::pending;
    QString reason;
    QDateTime createdAt;
    std::optional<QString> approverId;
    std::optional<QString> approverNote;
    bool isHalfDay = false;
    std::optional<QString> userId;

    bool operator==(const LeaveRequest&) const = default;
};

// The remaining leave of one employee (hr_leave_balances, document id = the employee id).
struct LeaveBalance {
    QString employeeId;
    double casual = 0;
    double medical = 0;
    double earned = 0;
    double compOff = 0;

    // What a new employee starts with and what stands in for a missing document: 12, 10, 15, 0.
    static LeaveBalance defaultFor(const QString& employeeId);

    // The bucket of the type; infinite for unpaid leave.
    double balanceFor(LeaveType type) const;
    // The bucket lowered by the days (unpaid leave changes nothing); none when the days exceed it.
    std::optional<LeaveBalance> deduct(LeaveType type, double days) const;

    bool operator==(const LeaveBalance&) const = default;
};

// A number of days or a balance as the texts show it: its shortest decimal form with at least one
// fractional digit (2.0, 0.5).
QString leaveDaysText(double days);

// The date keys by which holidays are matched, and the leave days of a range.
struct LeaveDayCalculator {
    // "yyyy-MM-dd" of the local calendar date.
    static QString dateKey(const QDateTime& date);
    // The key of a stored holiday date: a timestamp's local date, or the calendar date of ISO-8601 text
    // as parsed (a zoned text is a UTC instant and gives its UTC date); none for anything else.
    static std::optional<QString> dateKey(const DocumentValue& stored);
    // 0.5 for a half day; else every local calendar date from the first to the last (none when the
    // last is before the first) that is not a holiday. Weekends count like any other day.
    static double countDays(const QDateTime& from, const QDateTime& to, bool isHalfDay, const QSet<QString>& holidays);
};

} // namespace morvik
