/*
 * Checks the employee record where it meets storage and forms: parsing it from a stored document,
 * validating it, deriving its labels, copying it and writing it back. Reading takes an id, a
 * document map and a clock and yields either an employee or a failure with a message, so the tests
 * cover both outcomes. Several tests are tables whose rows pair an input with its expected result
 * and run through one loop. The final test joins the two directions by feeding a written document
 * to the reader. The fixed time employeeNow serves as the present, which makes the date fallbacks
 * predictable.
 */
#include "app/features/hr/data/hr_employee_document.h"

#include "morvik/platform/clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

// There are two different fallbacks: empty text parses as permanent, while text that matches no
// rule, such as "Visiting faculty", parses as custom. When a text holds words of two types the
// outcome is pinned too: "part-time contract" is a contract, not part time.
TEST(EmploymentTypeX, ParsesNamesLabelsAndTheWordsOfATypedText) {
    const struct {
        const char* text;
        EmploymentType type;
    } cases[] = {
        {"partTime", EmploymentType::partTime},
        {"Part Time", EmploymentType::partTime},
        {"Custom", EmploymentType::custom},
        {"guest", EmploymentType::guest},
        {"part-time contract", EmploymentType::contract},
        {"Full time", EmploymentType::permanent},
        {"PERMANENT staff", EmploymentType::permanent},
        {"", EmploymentType::permanent},
        {"Temporary staff for the exams", EmploymentType::temporary},
        {"Summer Intern", EmploymentType::intern},
        {"Guest lecturer", EmploymentType::guest},
        {"Visiting faculty", EmploymentType::custom},
    };
    // The text is streamed into the assertion so that a failure names its row, since the rows
    // carry no separate name.
    for (const auto& c : cases)
        EXPECT_EQ(EmploymentTypeX::parse(QString::fromUtf8(c.text)), c.type) << c.text;
}

// Lies two years after the dates used in the rows, so a joining date that fell back to the clock
// cannot be mistaken for one that was parsed.
const QDateTime employeeNow(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime);

// The check receives the whole result rather than an employee, which lets rows that must fail
// share the table with rows that must succeed.
struct EmployeeReadCase {
    const char* name;
    DocumentMap stored;
    std::function<void(const FailureOr<HrEmployee>&)> check;
};

TEST(HrEmployeeFromDocument, ReadsEveryDefaultAndFailsOnAMistypedField) {
    const QDateTime joined(QDate(2024, 6, 1), QTime(4, 30), Qt::UTC);
    // Adapts a check on an employee to one on the result. The fatal assertion returns from the
    // inner lambda, so a failed read is reported and never dereferenced. The check is captured by
    // copy because the function passed in is a temporary that is gone before the row runs.
    const auto read = [](const std::function<void(const HrEmployee&)>& check) {
        return [check](const FailureOr<HrEmployee>& employee) {
            ASSERT_TRUE(employee) << employee.failure().message.toStdString();
            check(*employee);
        };
    };
    // Capturing the bare pointer is enough, as the messages are string literals and live as long
    // as the program. The message is compared in full, so the quoted field name is part of what is
    // tested.
    const auto fails = [](const char* message) {
        return [message](const FailureOr<HrEmployee>& employee) {
            ASSERT_FALSE(employee);
            EXPECT_EQ(employee.failure().message, message);
        };
    };
    const std::vector<EmployeeReadCase> cases{
        {"an empty document", {}, read([](const HrEmployee& e) {
             // The document is empty, so the id can only have come from the argument of the read.
             EXPECT_EQ(e.id, "e1");
             EXPECT_EQ(e.firstName, "");
             EXPECT_EQ(e.status, EmployeeStatus::active);
             EXPECT_EQ(e.contractType, "Permanent");
             EXPECT_EQ(e.employmentType, EmploymentType::permanent);
             EXPECT_EQ(e.customEmploymentLabel, "");
             // A joining date is never left invalid here: without a stored value it takes the
             // clock's time.
             EXPECT_EQ(e.joiningDate, employeeNow);
             EXPECT_EQ(e.experienceYears, 0);
             EXPECT_TRUE(e.education.isEmpty());
             // Despite its name, empty() is no query: it returns a checklist with all keys of the
             // set present and none done.
             EXPECT_EQ(e.joiningChecklist, joiningChecklistKeys.empty());
             EXPECT_EQ(e.relievingChecklist, relievingChecklistKeys.empty());
             EXPECT_FALSE(e.joiningVerified);
             // Optional fields stay unset rather than becoming an empty text, so callers can tell
             // "not stored" from "stored blank".
             EXPECT_FALSE(e.userId);
             EXPECT_FALSE(e.dateOfBirth);
         })},
        {"a status that names none", {{"status", "retired"}}, read([](const HrEmployee& e) {
             // Reading is lenient about an unrecognised value of the right type, but strict about
             // a wrong type, as the failing rows at the end show.
             EXPECT_EQ(e.status, EmployeeStatus::active);
         })},
        {"a status by name", {{"status", "onLeave"}}, read([](const HrEmployee& e) {
             EXPECT_EQ(e.status, EmployeeStatus::onLeave);
         })},
        {"a joining timestamp", {{"joiningDate", Timestamp::fromDateTime(joined)}}, read([&](const HrEmployee& e) {
             // The stored time is in UTC. QDateTime compares instants, so the check holds in
             // whatever time zone the test runs.
             EXPECT_EQ(e.joiningDate, joined);
         })},
        {"a joining date as text", {{"joiningDate", "2024-06-01"}}, read([](const HrEmployee& e) {
             // A date without a time means midnight in local time, not in UTC. Reading it as UTC
             // could shift the shown day.
             EXPECT_EQ(e.joiningDate, QDateTime(QDate(2024, 6, 1), QTime(0, 0), Qt::LocalTime));
         })},
        {"a joining date and time as text", {{"joiningDate", "2024-06-01T10:30:00"}}, read([](const HrEmployee& e) {
             EXPECT_EQ(e.joiningDate, QDateTime(QDate(2024, 6, 1), QTime(10, 30), Qt::LocalTime));
         })},
        {"a joining date that does not parse", {{"joiningDate", "soon"}}, read([](const HrEmployee& e) {
             EXPECT_EQ(e.joiningDate, employeeNow);
         })},
        {"a contract type of full time", {{"contractType", "FULL TIME"}}, read([](const HrEmployee& e) {
             EXPECT_EQ(e.employmentType, EmploymentType::permanent);
             EXPECT_EQ(e.customEmploymentLabel, "");
         })},
        {"a contract type no rule knows", {{"contractType", "Visiting faculty"}}, read([](const HrEmployee& e) {
             // Unmatched text is not lost: the type becomes custom and the original wording is
             // kept as the label, which employmentLabel() then shows.
             EXPECT_EQ(e.employmentType, EmploymentType::custom);
             EXPECT_EQ(e.customEmploymentLabel, "Visiting faculty");
             EXPECT_EQ(e.employmentLabel(), "Visiting faculty");
         })},
        {"a stored type before the contract type",
         {{"contractType", "Contract"}, {"employmentType", "intern"}},
         read([](const HrEmployee& e) { EXPECT_EQ(e.employmentType, EmploymentType::intern); })},
        {"a checklist with a text value and an extra key",
         {{"joiningChecklist",
           DocumentMap{{"offerAccepted", true}, {"orientationDone", "yes"}, {"uniformIssued", true}}}},
         read([](const HrEmployee& e) {
             // Starts from six keys not done. offerAccepted is true and sits at index 0, so it is
             // ticked; orientationDone holds the text "yes", which is no boolean and counts as not
             // done; uniformIssued is not in the set, so it is kept and appended after the known
             // keys.
             Checklist expected = joiningChecklistKeys.empty();
             expected[0].done = true;
             expected.push_back({"uniformIssued", true});
             EXPECT_EQ(e.joiningChecklist, expected);
             EXPECT_FALSE(joiningChecklistKeys.isComplete(e.joiningChecklist));
         })},
        {"a number in firstName", {{"firstName", 7}}, fails("\"firstName\" is not a text")},
        {"a number in education", {{"education", DocumentList{"B.Ed", 3}}}, fails("\"education\" is not a text")},
        {"a checklist that is no map",
         {{"relievingChecklist", "done"}},
         fails("\"relievingChecklist\" is not an object")},
    };
    const ManualClock clock(employeeNow);
    for (const EmployeeReadCase& c : cases) {
        // The checks run inside lambdas, so without this trace a failure would not say which row
        // it came from.
        SCOPED_TRACE(c.name);
        c.check(hrEmployeeFromDocument(QStringLiteral("e1"), c.stored, clock));
    }
}

TEST(ChecklistKeySet, IsCompleteOnlyWithEverySixKeysDone) {
    Checklist checklist = relievingChecklistKeys.empty();
    // Fatal on purpose, because index 5 is accessed below.
    ASSERT_EQ(checklist.size(), 6u);
    for (ChecklistEntry& entry : checklist)
        entry.done = true;
    EXPECT_TRUE(relievingChecklistKeys.isComplete(checklist));
    // Six ticked entries are not enough; they must carry the keys of the set that is asked.
    EXPECT_FALSE(joiningChecklistKeys.isComplete(checklist)) << "the other set's keys";
    checklist[5].done = false;
    // Now seven entries exist and six of them are done, five known ones plus the extra. Counting
    // ticks would wrongly accept this list, so the test shows that each required key is looked up.
    checklist.push_back({"extra", true});
    EXPECT_FALSE(relievingChecklistKeys.isComplete(checklist));
}

// Most rows break two neighbouring rules at once, and the expected message shows which is tested
// first. Together they fix the order: code, first name, department, designation, e-mail.
TEST(HrEmployee, ValidatesInOrderAndGivesTheFirstFailingRule) {
    HrEmployee valid;
    valid.employeeCode = "EMP001";
    valid.firstName = "Asha";
    valid.department = "Science";
    valid.designation = "Teacher";
    const struct {
        const char* name;
        std::function<void(HrEmployee&)> change;
        // Holds no value when the record is expected to pass.
        std::optional<QString> message;
    } cases[] = {
        {"a valid record", [](HrEmployee&) {}, std::nullopt},
        {"blank code and first name",
         [](HrEmployee& e) {
             // Blanks count as nothing entered for a required field. For the optional e-mail the
             // same reading makes "   " valid, while "abc" is refused.
             e.employeeCode = "  ";
             e.firstName = "";
         },
         "Employee code is required"},
        {"blank first name and department",
         [](HrEmployee& e) {
             e.firstName = " ";
             e.department = "";
         },
         "First name is required"},
        {"blank department and designation",
         [](HrEmployee& e) {
             e.department = "";
             e.designation = "";
         },
         "Department is required"},
        {"blank designation and a bad e-mail",
         [](HrEmployee& e) {
             e.designation = "";
             e.email = "abc";
         },
         "Designation is required"},
        {"an e-mail without @", [](HrEmployee& e) { e.email = "abc"; }, "Valid email is required"},
        {"an e-mail of blanks", [](HrEmployee& e) { e.email = "   "; }, std::nullopt},
        {"no last name or phone",
         [](HrEmployee& e) {
             e.lastName = "";
             e.phone = "";
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        // Each row alters its own copy, so a fault from one row cannot leak into the next.
        HrEmployee employee = valid;
        c.change(employee);
        EXPECT_EQ(employee.validate(), c.message) << c.name;
    }
}

TEST(HrEmployee, DerivesItsNamesAndCopiesWithChanges) {
    HrEmployee employee;
    employee.firstName = "Asha";
    // An absent last name leaves no trailing space.
    EXPECT_EQ(employee.fullName(), "Asha");
    employee.lastName = "Rao";
    EXPECT_EQ(employee.fullName(), "Asha Rao");
    employee.employmentType = EmploymentType::custom;
    // A custom type with a blank label falls back to the type's own name, so the label is not
    // shown empty.
    employee.customEmploymentLabel = "  ";
    EXPECT_EQ(employee.employmentLabel(), "Custom");
    employee.employmentType = EmploymentType::partTime;
    employee.customEmploymentLabel = "Visiting";
    EXPECT_EQ(employee.employmentLabel(), "Part Time") << "the custom label of a type that is not custom";

    // Only the fields named in the initialiser change; the rest, such as both names, carry over,
    // and the source record is left as it was.
    const HrEmployee copy = employee.copyWith({.status = EmployeeStatus::probation, .designation = "Head"});
    EXPECT_EQ(copy.status, EmployeeStatus::probation);
    EXPECT_EQ(copy.designation, "Head");
    EXPECT_EQ(copy.fullName(), "Asha Rao");
    EXPECT_EQ(employee.status, EmployeeStatus::active);
}

TEST(HrEmployeeToDocument, WritesPresentFieldsOnlyAndEmptyChecklistsAsSixKeys) {
    HrEmployee employee;
    employee.schoolId = "s1";
    employee.employeeCode = "EMP001";
    employee.firstName = "Asha";
    employee.joiningDate = QDateTime(QDate(2024, 6, 1), QTime(9, 0), Qt::UTC);
    employee.employmentType = EmploymentType::custom;
    employee.gender = "F";
    const DocumentMap stored = hrEmployeeToDocument(employee);
    // The lists are compared in order. Required texts such as lastName are written even when
    // blank, gender appears because it was set, and an unset optional such as address gets no key.
    // The id is not among the keys either.
    EXPECT_EQ(stored.keys(), QStringList({"schoolId",
                                          "employeeCode",
                                          "firstName",
                                          "lastName",
                                          "email",
                                          "phone",
                                          "department",
                                          "designation",
                                          "joiningDate",
                                          "status",
                                          "gender",
                                          "experienceYears",
                                          "education",
                                          "contractType",
                                          "employmentType",
                                          "customEmploymentLabel",
                                          "documentUrls",
                                          "joiningChecklist",
                                          "joiningVerified",
                                          "relievingChecklist",
                                          "relievingApproved",
                                          "updatedAt"}));
    EXPECT_EQ(stored.value("joiningDate"), DocumentValue(Timestamp::fromDateTime(employee.joiningDate)));
    EXPECT_EQ(stored.value("status"), DocumentValue("active"));
    EXPECT_EQ(stored.value("contractType"), DocumentValue("Custom")) << "a blank custom label";
    EXPECT_EQ(stored.value("employmentType"), DocumentValue("custom"));
    EXPECT_EQ(stored.value("experienceYears"), DocumentValue(0.0));
    EXPECT_EQ(stored.value("joiningChecklist"), DocumentValue(checklistDocument(joiningChecklistKeys.empty())));
    const DocumentValue relieving = stored.value("relievingChecklist");
    EXPECT_EQ(relieving.toMap().keys(), relievingChecklistKeys.keys());
    for (const DocumentMap::Entry& entry : relieving.toMap())
        EXPECT_EQ(entry.value, DocumentValue(false)) << entry.name.toStdString();
    // The value is a marker for the server's time, not a time taken from the application's clock.
    EXPECT_EQ(stored.value("updatedAt"), DocumentValue(FieldValue::serverTimestamp()));

    // What is written reads back as the record (the server's time aside).
    DocumentMap readable = stored;
    readable.remove("updatedAt");
    const auto back = hrEmployeeFromDocument(QStringLiteral("e1"), readable, ManualClock(employeeNow));
    ASSERT_TRUE(back);
    // This date differs from the clock's, so equality proves that the stored value was read and
    // not replaced by the fallback.
    EXPECT_EQ(back->joiningDate, employee.joiningDate);
    EXPECT_EQ(back->employmentType, EmploymentType::custom);
    EXPECT_EQ(back->gender, "F");
    EXPECT_FALSE(back->address);
}

} // namespace
} // namespace morvik
