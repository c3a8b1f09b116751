/*
 * Sorts small hand-made student lists with sortByRollOrder and reads the result back. One test
 * gives each student an id that tells its case, so a wrong order can be read from the failure; the
 * other scrambles rolls 1 to 30 and compares roll numbers alone. The shared builder keeps the
 * surname the same, so ties fall to the first name and then the id.
 */
#include "app/features/students/domain/student_roll_order.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace morvik {
namespace {

Student rollOrderStudent(const QString& id, std::optional<QString> roll, const QString& firstName = "Asha") {
    Student student;
    student.id = id;
    student.firstName = firstName;
    student.lastName = "Rao";
    student.rollNumber = std::move(roll);
    return student;
}

QStringList rollOrderIds(std::vector<Student> students) {
    sortByRollOrder(students);
    QStringList ids;
    for (const Student& student : students)
        ids << student.id;
    return ids;
}

// Whole numbers by value, however many digits or leading zeros, then other texts, then none; within one
// roll number by name ignoring case, then by id.
TEST(StudentRollOrder, NumbersByValueThenTextsThenNoneThenNames) {
    // The 30-digit roll is too big for a 64-bit integer, yet must sort after 10. "2" (Asha), "2"
    // (Bina) and "02" (zoya) are equal in value, so names decide. "blank" and "none" both count as
    // no roll and share a name, so their ids decide.
    const std::vector<Student> students{
        rollOrderStudent("none", std::nullopt),
        rollOrderStudent("blank", QString("  ")),
        rollOrderStudent("ten", QString("10")),
        rollOrderStudent("text-b", QString("B2")),
        rollOrderStudent("two", QString("2")),
        rollOrderStudent("huge", QString("123456789012345678901234567890")),
        rollOrderStudent("text-a", QString("a1")),
        rollOrderStudent("one", QString(" 1 ")),
        rollOrderStudent("two-zero", QString("02"), "zoya"),
        rollOrderStudent("two-bina", QString("2"), "Bina"),
        rollOrderStudent("zero", QString("0")),
        rollOrderStudent("nine", QString("9")),
    };
    EXPECT_EQ(rollOrderIds(students), (QStringList{"zero", "one", "two", "two-bina", "two-zero", "nine", "ten", "huge",
                                                   "text-a", "text-b", "blank", "none"}));
}

TEST(StudentRollOrder, OneToThirtyWhateverTheSourceOrder) {
    std::vector<Student> students;
    for (int roll = 1; roll <= 30; ++roll)
        students.push_back(rollOrderStudent(QString("id-%1").arg(31 - roll), QString::number(roll)));
    // Reversed and then turned left by 7, the rolls start 23, 22 ... 1, 30 ... 24. Ids run against
    // rolls (roll 1 has id-30), so sorting by id would fail.
    std::reverse(students.begin(), students.end());
    std::rotate(students.begin(), students.begin() + 7, students.end());
    sortByRollOrder(students);
    for (std::size_t i = 0; i < students.size(); ++i)
        EXPECT_EQ(students[i].rollNumber, QString::number(static_cast<int>(i) + 1));
}

} // namespace
} // namespace morvik
