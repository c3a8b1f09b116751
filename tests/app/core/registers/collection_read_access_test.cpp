#include "app/core/registers/collection_read_access.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// A school's list read under fee rights, one kept under each school's document read under stock rights,
// a register a user also reads their own record of, the platform's own list and a list for everyone.
CollectionSpecs collectionReadAccessSpecs() {
    using P = AppPermission;
    TenantAccessRule everyone = schoolRow(QStringLiteral("bulletins"), {}, {});
    everyone.read = TenantReadAccess::signedIn;
    TenantAccessRule platformOnly = schoolRow(QStringLiteral("tenants"), {P::dashboardAdminView}, {});
    platformOnly.read = TenantReadAccess::platform;
    return {backedUpCollection(schoolRow(QStringLiteral("ledgers"), {P::feesView}, {P::feesManage})),
            CollectionSpec{.name = QStringLiteral("items"),
                           .accessRules = {underSchoolRow(QStringLiteral("items"), {P::inventoryView}, {})}},
            backedUpCollection(registerRow(QStringLiteral("staff_records"), {P::staffView}, {P::staffManage})),
            notBackedUpCollection(platformOnly), notBackedUpCollection(everyone)};
}

struct CollectionReadAccessCase {
    const char* collection;
    UserRole role;
    bool reads;

    friend void PrintTo(const CollectionReadAccessCase& c, std::ostream* os) {
        *os << c.collection << " " << userRoleString(c.role).toStdString();
    }
};

class CollectionReadAccess : public ::testing::TestWithParam<CollectionReadAccessCase> {};

// Whole reads follow the row's read permissions, an own record reads as no whole read, the platform's
// rows and undeclared collections are nobody's but the platform operator's.
TEST_P(CollectionReadAccess, FollowsTheCollectionsOwnRow) {
    const CollectionReadAccessCase& c = GetParam();
    EXPECT_EQ(roleReadsWholeCollection(collectionReadAccessSpecs(), QString::fromLatin1(c.collection), c.role),
              c.reads);
}

using R = UserRole;
INSTANTIATE_TEST_SUITE_P(Cases, CollectionReadAccess,
                         ::testing::Values(CollectionReadAccessCase{"ledgers", R::accountant, true},
                                           CollectionReadAccessCase{"ledgers", R::teacher, false},
                                           CollectionReadAccessCase{"items", R::inventoryManager, true},
                                           CollectionReadAccessCase{"items", R::accountant, false},
                                           CollectionReadAccessCase{"staff_records", R::receptionist, true},
                                           CollectionReadAccessCase{"staff_records", R::librarian, false},
                                           CollectionReadAccessCase{"tenants", R::schoolAdmin, false},
                                           CollectionReadAccessCase{"tenants", R::superAdmin, true},
                                           CollectionReadAccessCase{"bulletins", R::student, true},
                                           CollectionReadAccessCase{"undeclared", R::schoolAdmin, false},
                                           CollectionReadAccessCase{"undeclared", R::superAdmin, true}));

} // namespace
} // namespace morvik
