/*
 * Orders students by roll number, then full name, then id. Each comparison turns both roll numbers
 * into a RollPlace, which settles the kind first and the key only within one kind.
 */
#include "app/features/students/domain/student_roll_order.h"

#include <algorithm>

namespace morvik {

namespace {

// The declaration order is the sorting order, since compare() uses `<` on the kinds.
enum class RollKind { number, text, none };

// A roll number's place: its kind, and for a number its digits without leading zeros, which compare by
// length and then by text however long they are.
struct RollPlace {
    RollKind kind = RollKind::none;
    QString key;

    static RollPlace of(const std::optional<QString>& rollNumber) {
        const QString roll = rollNumber.value_or(QString()).trimmed();
        if (roll.isEmpty()) return {};
        // Only the digits 0 to 9 count, so "12A" and "-5" are text.
        const bool digits = std::all_of(roll.begin(), roll.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!digits) return {RollKind::text, roll};
        qsizetype first = 0;
        // Stops before the last digit so that zero keeps one: "007" becomes "7" and "000" becomes
        // "0".
        while (first + 1 < roll.size() && roll[first] == u'0')
            ++first;
        return {RollKind::number, roll.mid(first)};
    }

    int compare(const RollPlace& other) const {
        if (kind != other.kind) return kind < other.kind ? -1 : 1;
        // With no leading zeros the longer number is the larger, so 9 precedes 10 without a
        // conversion that could overflow.
        if (kind == RollKind::number && key.size() != other.key.size()) return key.size() < other.key.size() ? -1 : 1;
        return key.compare(other.key, kind == RollKind::text ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
};

} // namespace

bool comesBeforeInRollOrder(const Student& a, const Student& b) {
    if (const int roll = RollPlace::of(a.rollNumber).compare(RollPlace::of(b.rollNumber)); roll != 0) return roll < 0;
    if (const int name = a.fullName().compare(b.fullName(), Qt::CaseInsensitive); name != 0) return name < 0;
    return a.id < b.id;
}

void sortByRollOrder(std::vector<Student>& students) {
    std::stable_sort(students.begin(), students.end(), comesBeforeInRollOrder);
}

} // namespace morvik
