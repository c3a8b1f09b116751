/*
 * Checks the user role lookups against one table that pairs each role with its name, stored text
 * and label. The first test walks the table, compares the forward lookups row by row and reads the
 * stored text back to its role. The second feeds texts that name no role to both parsers: the
 * optional one must answer with nothing, the throwing one with an error.
 */
#include "app/core/session/user_role.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace morvik {
namespace {

struct RoleTextsCase {
    UserRole role;
    const char* name;
    const char* stored;
    const char* label;
};

TEST(UserRole, NamesStoredTextsAndLabelsFollowDeclarationOrder) {
    // Row order matters, since row i is compared with allUserRoles()[i]. The stored text is the
    // name in lower case, as hrmanager for hrManager, while the label has its own spelling, HR
    // Manager.
    const std::vector<RoleTextsCase> cases = {
        {UserRole::superAdmin, "superAdmin", "superadmin", "Super Admin"},
        {UserRole::schoolAdmin, "schoolAdmin", "schooladmin", "School Admin"},
        {UserRole::campusAdmin, "campusAdmin", "campusadmin", "Campus Admin"},
        {UserRole::principal, "principal", "principal", "Principal"},
        {UserRole::vicePrincipal, "vicePrincipal", "viceprincipal", "Vice Principal"},
        {UserRole::teacher, "teacher", "teacher", "Teacher"},
        {UserRole::classTeacher, "classTeacher", "classteacher", "Class Teacher"},
        {UserRole::accountant, "accountant", "accountant", "Accountant"},
        {UserRole::librarian, "librarian", "librarian", "Librarian"},
        {UserRole::receptionist, "receptionist", "receptionist", "Receptionist"},
        {UserRole::transportManager, "transportManager", "transportmanager", "Transport Manager"},
        {UserRole::inventoryManager, "inventoryManager", "inventorymanager", "Inventory Manager"},
        {UserRole::hrManager, "hrManager", "hrmanager", "HR Manager"},
        {UserRole::parent, "parent", "parent", "Parent"},
        {UserRole::student, "student", "student", "Student"},
    };
    // Stops the test on a mismatch, because the loop indexes allUserRoles() by table row.
    ASSERT_EQ(cases.size(), userRoleCount);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(allUserRoles()[i], c.role);
        EXPECT_EQ(userRoleName(c.role), QString::fromLatin1(c.name));
        EXPECT_EQ(userRoleString(c.role), QString::fromLatin1(c.stored));
        EXPECT_EQ(userRoleLabel(c.role), QString::fromLatin1(c.label));
        EXPECT_EQ(userRoleText(c.role), QStringLiteral("UserRole.") + QString::fromLatin1(c.name));
        // What is written is read back as the same role.
        EXPECT_EQ(userRoleFromString(userRoleString(c.role)), c.role);
    }
}

TEST(UserRole, FromStringRejectsTextsThatNameNoRoleQuotingThemAsGiven) {
    // Only the stored text names a role: other spellings, blanks and "_" are read as the server reads them.
    for (const char* text :
         {"admin", "school admin", "", "   ", " _ teacher", "staff", "teachers", "School_Admin", "  SCHOOLADMIN\t",
          "schoolAdmin", "HR_Manager", "_super__admin_", "\tsuperadmin", "superadmin ", "Vice_Principal"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(tryUserRoleFromString(QString::fromLatin1(text)), std::nullopt);
        // Caught by hand and not with EXPECT_THROW, because the message is checked as well as the
        // type.
        try {
            userRoleFromString(QString::fromLatin1(text));
            ADD_FAILURE() << "no error raised";
        } catch (const std::invalid_argument& error) {
            // The input is quoted untrimmed: "superadmin " keeps its trailing space in the
            // message.
            EXPECT_EQ(std::string(error.what()), std::string("Unknown role: ") + text);
        }
    }
}

} // namespace
} // namespace morvik
