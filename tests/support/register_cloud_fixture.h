#pragma once

#include "app/core/session/register_access.h"
#include "app/shell/tenant_access_rule_table.h"
#include "app/core/session/user_role.h"
#include "support/temporary_folder.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace morvik::testing {

// A user of a register, of school A unless told otherwise.
inline AppUser registerUser(UserRole role, const QString& uid,
                            std::optional<QString> schoolId = QStringLiteral("school-a")) {
    return AppUser{.uid = uid, .role = role, .schoolId = std::move(schoolId)};
}

// A register's repository over the document database for whoever the test signs in (a school
// administrator of school A at first), over either backend under the application's access rules.
template <class Repository> class RegisterCloudFixture : public ::testing::TestWithParam<BackendKind> {
protected:
    explicit RegisterCloudFixture(Timestamp serverTime) : serverTime_(serverTime) {}

    void SetUp() override {
        backend_ = GetParam().make(folder_.path(), [time = serverTime_] { return time; });
        ASSERT_TRUE(backend_);
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
        signIn(registerUser(UserRole::schoolAdmin, QStringLiteral("admin-a")));
    }

    // Signs `user` in with the school in effect (theirs unless a previewed one is given); the repository
    // reads both at each operation.
    void signIn(std::optional<AppUser> user, std::optional<QString> schoolInEffect = std::nullopt) {
        user_ = std::move(user);
        school_ = schoolInEffect ? schoolInEffect : (user_ ? user_->schoolId : std::nullopt);
        const CallerIdentity caller =
            user_ ? CallerIdentity{user_->uid, userRoleString(user_->role), user_->schoolId.value_or(QString())}
                  : CallerIdentity{};
        repository_ =
            std::make_unique<Repository>(DocumentDatabase(backend_, caller),
                                         RegisterAccessSources{[this] { return user_; }, [this] { return school_; }});
    }

    // The database past the rules, to arrange and inspect what is stored.
    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }

    Timestamp serverTime_;
    TemporaryFolder folder_;
    std::shared_ptr<DocumentDatabaseBackend> backend_;
    std::optional<AppUser> user_;
    std::optional<QString> school_;
    std::unique_ptr<Repository> repository_;
};

} // namespace morvik::testing
