/*
 * Holds the arithmetic of leave: which balance a leave type draws on, how many days a request
 * covers, and how a balance is lowered. Each type maps to a bucket through one table, which
 * balanceFor and deduct both consult. Holidays and the days of a range are turned into the same
 * text key, so counting comes down to a set lookup. Nothing here stores a result; deduct returns a
 * changed copy.
 */
#include "app/features/hr/domain/leave_records.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/enum_names.h"

#include "morvik/platform/document_value.h"

#include <QtCore/QLocale>

#include <limits>

namespace morvik {

namespace {

struct LeaveTypeRow {
    LeaveType type;
    const char* name;
    const char* label;
    LeaveBucket bucket;
};

// Indexed by the enum value, so the rows must follow the order of LeaveType. Several types share a
// bucket: halfDay lowers casual, while maternity and paternity lower medical.
constexpr LeaveTypeRow leaveTypeRows[] = {
    {LeaveType::casual, "casual", "Casual Leave", LeaveBucket::casual},
    {LeaveType::medical, "medical", "Medical Leave", LeaveBucket::medical},
    {LeaveType::earned, "earned", "Earned Leave", LeaveBucket::earned},
    {LeaveType::halfDay, "halfDay", "Half Day", LeaveBucket::casual},
    {LeaveType::compOff, "compOff", "Comp Off", LeaveBucket::compOff},
    {LeaveType::unpaid, "unpaid", "Unpaid", LeaveBucket::none},
    {LeaveType::maternity, "maternity", "Maternity", LeaveBucket::medical},
    {LeaveType::paternity, "paternity", "Paternity", LeaveBucket::medical},
};

const EnumNames<LeaveRequestStatus>& leaveStatusNames() {
    static const EnumNames<LeaveRequestStatus> names{{LeaveRequestStatus::pending, "pending"},
                                                     {LeaveRequestStatus::approved, "approved"},
                                                     {LeaveRequestStatus::rejected, "rejected"},
                                                     {LeaveRequestStatus::forwarded, "forwarded"},
                                                     {LeaveRequestStatus::cancelled, "cancelled"}};
    return names;
}

// Zero-padded, as in "2024-03-05". Holiday keys and the days of a range both come from here, which
// is what lets them match as plain text.
QString dateKeyOf(const QDate& date) {
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

} // namespace

QString LeaveTypeX::name(LeaveType type) {
    return QString::fromLatin1(leaveTypeRows[static_cast<int>(type)].name);
}

QString LeaveTypeX::label(LeaveType type) {
    return QString::fromLatin1(leaveTypeRows[static_cast<int>(type)].label);
}

LeaveBucket LeaveTypeX::bucket(LeaveType type) {
    return leaveTypeRows[static_cast<int>(type)].bucket;
}

LeaveType LeaveTypeX::parse(const QString& name) {
    for (const LeaveTypeRow& row : leaveTypeRows)
        if (name == QLatin1String(row.name)) return row.type;
    return LeaveType::casual;
}

const std::vector<LeaveType>& LeaveTypeX::all() {
    // Built once from the table, so a new row appears in this list without further change.
    static const std::vector<LeaveType> types = [] {
        std::vector<LeaveType> all;
        for (const LeaveTypeRow& row : leaveTypeRows)
            all.push_back(row.type);
        return all;
    }();
    return types;
}

QString LeaveRequestStatusX::name(LeaveRequestStatus status) {
    return leaveStatusNames().name(status);
}

QString LeaveRequestStatusX::label(LeaveRequestStatus status) {
    const QString text = name(status);
    return text.left(1).toUpper() + text.mid(1);
}

LeaveRequestStatus LeaveRequestStatusX::parse(const QString& name) {
    return leaveStatusNames().valueOr(name, LeaveRequestStatus::pending);
}

LeaveBalance LeaveBalance::defaultFor(const QString& employeeId) {
    // Filled by position: casual 12, medical 10, earned 15, compOff 0. With no comp-off days to
    // start with, deduct refuses any positive number of them.
    return LeaveBalance{employeeId, 12, 10, 15, 0};
}

double LeaveBalance::balanceFor(LeaveType type) const {
    switch (LeaveTypeX::bucket(type)) {
    case LeaveBucket::casual:
        return casual;
    case LeaveBucket::medical:
        return medical;
    case LeaveBucket::earned:
        return earned;
    case LeaveBucket::compOff:
        return compOff;
    case LeaveBucket::none:
        break;
    }
    // Infinity makes the limit test in deduct pass for unpaid leave of any finite length.
    return std::numeric_limits<double>::infinity();
}

std::optional<LeaveBalance> LeaveBalance::deduct(LeaveType type, double days) const {
    // Using up a bucket exactly is allowed: 12 days from a casual balance of 12 leave 0, while
    // 12.5 give none. The test comes before the copy is lowered, so a bucket does not fall below
    // zero.
    if (days > balanceFor(type)) return std::nullopt;
    LeaveBalance lowered = *this;
    switch (LeaveTypeX::bucket(type)) {
    case LeaveBucket::casual:
        lowered.casual -= days;
        break;
    case LeaveBucket::medical:
        lowered.medical -= days;
        break;
    case LeaveBucket::earned:
        lowered.earned -= days;
        break;
    case LeaveBucket::compOff:
        lowered.compOff -= days;
        break;
    case LeaveBucket::none:
        break;
    }
    return lowered;
}

QString LeaveDayCalculator::dateKey(const QDateTime& date) {
    return dateKeyOf(date.toLocalTime().date());
}

std::optional<QString> LeaveDayCalculator::dateKey(const DocumentValue& stored) {
    // A timestamp is an instant and goes through the local time zone, whereas parsed text below
    // keeps its own calendar date without conversion.
    if (stored.isTimestamp()) return dateKey(stored.toTimestamp().toDateTime());
    if (!stored.isText()) return std::nullopt;
    const std::optional<QDateTime> parsed = parseIsoDateTime(stored.toText());
    if (!parsed) return std::nullopt;
    return dateKeyOf(parsed->date());
}

double LeaveDayCalculator::countDays(const QDateTime& from, const QDateTime& to, bool isHalfDay,
                                     const QSet<QString>& holidays) {
    // Returns before the range is read, so a half day counts 0.5 even across several dates or on a
    // holiday.
    if (isHalfDay) return 0.5;
    const QDate first = from.toLocalTime().date();
    const QDate last = to.toLocalTime().date();
    double days = 0;
    // Both ends are included: 1 to 3 March with the 2nd a holiday gives 2, and a range lying
    // wholly on holidays gives 0.
    for (QDate day = first; day <= last; day = day.addDays(1))
        if (!holidays.contains(dateKeyOf(day))) days += 1;
    return days;
}

QString leaveDaysText(double days) {
    QString text = QString::number(days, 'g', QLocale::FloatingPointShortest);
    // Only plain whole numbers gain the suffix: 12 becomes "12.0" and 0.5 stays as it is. The "e"
    // test spares exponent forms, and the "n" test spares "inf", the unlimited balance of unpaid
    // leave, and "nan".
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace morvik
