/*
 * Joins the console screen fixture to the tenant cloud fixture, so screens run against schools
 * that were really provisioned. The constructor points the screen fixture at the cloud's database
 * and operator before the container exists, and an override supplies a lifecycle service over the
 * same dependencies. Schools provisioned here therefore show up in the screens and in the stored
 * and all helpers alike.
 */
#pragma once

#include "app/features/tenant_console/presentation/tenant_lifecycle_providers.h"
#include "app/features/tenant_console/presentation/tenant_provisioning_view_model.h"

#include "../tenant_cloud_fixture.h"
#include "console_screen_test.h"
#include "support/event_loop.h"

#include <QtCore/QRegularExpression>

namespace morvik::testing {

// The console screens over the cloud of this machine with the tenant rules in force, the platform
// operator signed in, and schools provisioned through the lifecycle service.
class ProvisionedConsoleTest : public ConsoleScreenTest, protected TenantCloudFixture {
protected:
    using ConsoleScreenTest::stored;

    // Both bases are complete by now, so their members can be used. The change must come before
    // the first call of container(), whose overrides read the database and the uid.
    ProvisionedConsoleTest() {
        backend_ = TenantCloudFixture::backend;
        database_ = documents;
        superAdministratorUid_ = operatorUid;
    }
    void SetUp() override { ASSERT_TRUE(initialized); }

    std::vector<ProviderOverride> extraOverrides() override {
        // The service is built when the provider is first read, not when the overrides are
        // collected.
        return {tenantLifecycleServiceProvider.overrideWith(
            [this](Ref&) { return std::make_shared<TenantLifecycleService>(dependencies()); })};
    }

    TenantProvisionResult provisionSchool(const QString& name, const QString& code) {
        auto result = morvik::testing::finishedResult(
            container()
                .read(tenantLifecycleServiceProvider)
                ->provisionSchool(provisionRequestFrom({.schoolName = name, .schoolCode = code}, operatorUid)));
        // This does not stop the test: after a failure the caller gets an empty result and runs on
        // with blank ids.
        EXPECT_TRUE(result) << result.failure().message.toStdString();
        return result ? *result : TenantProvisionResult{};
    }

    // Whether `secret` appears in any stored document of the provisioned collections.
    bool storedAnywhere(const QString& secret) {
        const QStringList collections{"schools",        "saas_tenants", "saas_branches",         "saas_branding",
                                      "saas_domains",   "users",        "saas_tenant_bootstrap", "saas_onboarding",
                                      "school_settings"};
        for (const QString& collection : collections) {
            for (const DocumentMap& document : all(collection))
                for (const auto& field : document)
                    if (field.value.isText() && field.value.toText().contains(secret)) return true;
        }
        return false;
    }
};

} // namespace morvik::testing
