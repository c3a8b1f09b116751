#include "app/features/ai/domain/ai_prompt_record.h"

#include "app/core/session/user_role.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString& core() {
    return DefaultSchoolGptPrompts::coreText();
}

AiPromptRecord prompt(const char* id, const char* scope, const char* body) {
    return {.id = id, .body = body, .scope = scope};
}

TEST(AiPromptRecord, GivesEachPersonaKeyItsLineAndAnyOtherTextTheStaffLine) {
    struct Case {
        UserRole role;
        const char* line;
    };
    const char* principal = "Principal / School Admin AI. Academics, staff, fees, compliance, parent communications.";
    const char* teacher =
        "Teacher AI. Lesson planning, attendance, homework, assessments. No financial admin unless asked.";
    const char* staff = "Staff AI. Operational support for admissions, front desk, library, transport.";
    for (const Case& c :
         {Case{UserRole::superAdmin, "SuperAdmin AI. Platform-wide insights, multi-school governance, feature flags, "
                                     "security."},
          Case{UserRole::schoolAdmin, principal}, Case{UserRole::vicePrincipal, principal},
          Case{UserRole::classTeacher, teacher},
          Case{UserRole::parent, "Parent AI. Child attendance, fees, homework, results. Empathetic and clear."},
          Case{UserRole::student,
               "Student AI. Homework help, timetable, library. Encourage learning; no grade changes."},
          Case{UserRole::campusAdmin, staff}, Case{UserRole::hrManager, staff}})
        EXPECT_EQ(DefaultSchoolGptPrompts::forRole(userRoleString(c.role)),
                  core() + QStringLiteral("\nPersona: ") + QString::fromUtf8(c.line))
            << userRoleString(c.role).toStdString();
    EXPECT_TRUE(DefaultSchoolGptPrompts::forRole(QStringLiteral("Teacher")).endsWith(QString::fromUtf8(staff)));
}

TEST(AiPromptRecord, ResolvesTheSystemRoleAndSchoolPartsBeforeThePersona) {
    AiPromptRecord otherKey = prompt("s2", "system", "Other system");
    otherKey.key = "system.extra";
    AiPromptRecord ownSystem = prompt("s1", "system", "Own core");
    ownSystem.key = "system.core";
    AiPromptRecord inactiveRole = prompt("r0", "role", "Inactive teacher");
    inactiveRole.role = "teacher";
    inactiveRole.active = false;
    AiPromptRecord earlierRole = prompt("r1", "role", "Earlier teacher");
    earlierRole.role = "teacher";
    AiPromptRecord laterRole = prompt("r2", "role", "Later teacher");
    laterRole.role = "teacher";
    AiPromptRecord ownSchool = prompt("c1", "school", "School A notes");
    ownSchool.schoolId = "school-a";
    AiPromptRecord otherSchool = prompt("c2", "school", "School B notes");
    otherSchool.schoolId = "school-b";
    const QString teacherPersona = DefaultSchoolGptPrompts::forRole("teacher");
    const QString accountantPersona = DefaultSchoolGptPrompts::forRole("accountant");

    struct Case {
        const char* name;
        std::vector<AiPromptRecord> records;
        QString persona;
        std::optional<QString> school;
        QString expected;
    };
    for (const Case& c : {
             Case{"seeds for a teacher", DefaultSchoolGptPrompts::seeds(), "teacher", std::nullopt,
                  core() + "\n\nTeacher AI persona for classroom operations.\n\n" + teacherPersona},
             Case{"seeds for an accountant", DefaultSchoolGptPrompts::seeds(), "accountant", "school-a",
                  core() + "\n\n" + accountantPersona},
             Case{"own core replaces, another key is ignored",
                  {otherKey, ownSystem},
                  "accountant",
                  std::nullopt,
                  "Own core\n\n" + accountantPersona},
             Case{"the later active role record wins",
                  {earlierRole, laterRole, inactiveRole},
                  "teacher",
                  std::nullopt,
                  core() + "\n\nLater teacher\n\n" + teacherPersona},
             Case{"the own school's record is the third section",
                  {otherSchool, ownSchool, laterRole},
                  "teacher",
                  "school-a",
                  core() + "\n\nLater teacher\n\nSchool A notes\n\n" + teacherPersona},
         })
        EXPECT_EQ(resolveAiSystemPrompt(c.records, c.persona, c.school), c.expected) << c.name;
    EXPECT_EQ(resolveAiSystemPrompt({}, "teacher", std::nullopt).count(core()), 2) << "the core text stands twice";
}

} // namespace
} // namespace morvik
