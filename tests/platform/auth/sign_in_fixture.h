#pragma once

#include "morvik/platform/clock.h"
#include "auth/account_directory.h"
#include "auth/account_store.h"
#include "auth/authentication_service.h"

#include <QtCore/QDateTime>

#include <map>
#include <memory>

namespace morvik::testing {

// Profiles held in memory; writes can be made to fail.
class MemoryAccountDirectory final : public AccountDirectory {
public:
    PlatformResult<std::optional<AccountProfile>> profile(const QString& uid) override {
        const auto found = profiles.find(uid);
        if (found == profiles.end()) return std::optional<AccountProfile>();
        return std::optional<AccountProfile>(found->second);
    }
    PlatformResult<void> writeProfile(const AccountProfile& profile) override {
        if (failWrites) return PlatformError(errorCodes::unavailable, QStringLiteral("profiles unreachable"));
        profiles[profile.uid] = profile;
        return {};
    }
    PlatformResult<void> setActive(const QString& uid, bool active) override {
        if (auto found = profiles.find(uid); found != profiles.end()) found->second.isActive = active;
        return {};
    }
    PlatformResult<void> recordPasswordChange(const QString& uid) override {
        if (failWrites) return PlatformError(errorCodes::unavailable, QStringLiteral("profiles unreachable"));
        if (auto found = profiles.find(uid); found != profiles.end()) found->second.mustChangePassword = false;
        return {};
    }

    std::map<QString, AccountProfile> profiles;
    bool failWrites = false;
};

// A sign-in service over an in-memory store, a profile directory and a clock the test moves.
struct SignInFixture {
    static QDateTime start() { return QDateTime(QDate(2026, 4, 1), QTime(9, 0)); }

    explicit SignInFixture(std::shared_ptr<AccountStore> accountStore = AccountStore::openInMemory())
        : store(std::move(accountStore)),
          service(std::make_shared<AuthenticationService>(
              store, directory, AuthenticationServiceOptions{PasswordHashCost::fastestForTests(), &clock})) {}

    // An account with a profile, made the way the operator makes one.
    QString addAccount(const QString& email, const QString& password, const QString& role = QStringLiteral("teacher"),
                       const QString& schoolId = QStringLiteral("s1")) {
        auto uid = service->createAccountWithProfile({{}, email, password, role, schoolId, {}, {}, false});
        return uid ? *uid : QString();
    }

    ManualClock clock{start()};
    std::shared_ptr<AccountStore> store;
    std::shared_ptr<MemoryAccountDirectory> directory = std::make_shared<MemoryAccountDirectory>();
    std::shared_ptr<AuthenticationService> service;
};

} // namespace morvik::testing
