/*
 * Checks that the shell's tenancy bindings connect the tenant console with the features. Set-up
 * starts the program and signs the platform operator in, and both tests then provision a school
 * through the provider the features would use. The first reads the stored settings documents back
 * and compares them with the features' defaults; the second reads the platform figures and the
 * branding names through their providers. Events are drained after a change of session, so that
 * the providers have settled before they are read.
 */
#include "app/shell/tenancy_hooks.h"

#include "app/core/tenancy/tenancy_providers.h"
#include "app/features/ai/domain/ai_settings.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/features/communication/domain/communication_config.h"

#include "app/features/tenant_console/tenant_cloud_fixture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The program over the cloud of this machine with the tenancy providers bound as the shell binds them
// (the tenant console's own services, not a test's), the platform operator signed in.
class TenancyHooksTest : public ::testing::Test, protected testing::TenantCloudFixture {
protected:
    // signIn reports a failure as a value, so a result of nullopt means the operator is in. The
    // tests depend on that session.
    void SetUp() override {
        ASSERT_TRUE(initialized);
        program = startProgram();
        ASSERT_EQ(testing::finishedResult(
                      program->notifier(authProvider).signIn(operatorEmail, operatorPassword, true, std::nullopt)),
                  std::nullopt);
        testing::drainEvents();
    }

    // Returns a value, so it can use EXPECT but not ASSERT, which needs a void function. On
    // failure it returns an empty result, and callers must check an id before going on.
    TenantProvisionResult provisionThroughTheSeam() {
        const std::shared_ptr<const SchoolProvisioner> provisioner = program->read(schoolProvisionerProvider);
        EXPECT_TRUE(provisioner);
        if (!provisioner) return {};
        TenantProvisionRequest request;
        request.schoolName = QStringLiteral("Green Valley School");
        request.schoolCode = QStringLiteral("GVS");
        request.createdBy = operatorUid;
        const FailureOr<TenantProvisionResult> result =
            morvik::testing::finishedResult(provisioner->provisionSchool(request));
        EXPECT_TRUE(result) << result.failure().message.toStdString();
        return result ? *result : TenantProvisionResult{};
    }

    // Destroyed before the base fixtures, as members are, so the program is gone before the cloud
    // fixture it runs over.
    std::unique_ptr<ProviderContainer> program;
};

TEST_F(TenancyHooksTest, ProvisioningThroughTheSeamWritesTheAiAndCommunicationDefaults) {
    const TenantProvisionResult result = provisionThroughTheSeam();
    ASSERT_FALSE(result.schoolId.isEmpty());

    const DocumentSnapshot ai = stored(QStringLiteral("ai_settings"), result.schoolId);
    ASSERT_TRUE(ai.exists()) << "the AI feature's defaults";
    EXPECT_EQ(ai.get("schoolId").toText(), result.schoolId);
    EXPECT_EQ(ai.get("tenantId").toText(), result.tenantId);
    const FailureOr<AiSettings> aiRead = aiSettingsFromDocument(ai.data());
    ASSERT_TRUE(aiRead) << aiRead.failure().message.toStdString();
    AiSettings aiExpected = AiSettings::defaults();
    // The request's createdBy appears as the writer of the defaults; the rest must equal the
    // feature's own defaults.
    aiExpected.updatedBy = operatorUid;
    EXPECT_EQ(aiSettingsToJson(*aiRead), aiSettingsToJson(aiExpected));
    // The time cannot be known beforehand, so only its presence is checked.
    EXPECT_TRUE(aiRead->updatedAt.has_value()) << "stamped with the server time";

    const DocumentSnapshot communication = stored(QStringLiteral("communication_config"), result.schoolId);
    ASSERT_TRUE(communication.exists()) << "the communication feature's defaults";
    EXPECT_EQ(communication.get("tenantId").toText(), result.tenantId);
    const FailureOr<CommunicationConfig> communicationRead =
        communicationConfigFromJson(documentMapToJson(communication.data()));
    ASSERT_TRUE(communicationRead) << communicationRead.failure().message.toStdString();
    CommunicationConfig communicationExpected = CommunicationConfig::defaults();
    communicationExpected.schoolId = result.schoolId;
    communicationExpected.updatedBy = operatorUid;
    EXPECT_EQ(*communicationRead, communicationExpected);
}

TEST_F(TenancyHooksTest, TheFeaturesReadTheConsolesFiguresAndBrandingThroughTheSeam) {
    const TenantProvisionResult result = provisionThroughTheSeam();
    ASSERT_FALSE(result.tenantId.isEmpty());

    const FailureOr<Json> figures = program->read(platformAnalyticsSourceProvider)();
    ASSERT_TRUE(figures) << figures.failure().message.toStdString();
    // One provisioning counts as one tenant, active at once, with one branch.
    EXPECT_EQ((*figures)["totalTenants"], 1);
    EXPECT_EQ((*figures)["activeTenants"], 1);
    EXPECT_EQ((*figures)["totalBranches"], 1);

    // The named subscription keeps a listener on the provider while events drain, and ends when
    // the lambda returns. Each call therefore watches afresh and sees the session of that moment.
    const auto branding = [this] {
        const Subscription watching = program->watch(tenantBrandingContextProvider, [](const auto&) {});
        testing::drainEvents();
        const AsyncValue<std::optional<TenantBrandingContext>> names = program->read(tenantBrandingContextProvider);
        EXPECT_TRUE(names.hasValue());
        return names.hasValue() ? names.value() : std::nullopt;
    };
    EXPECT_EQ(branding(), std::nullopt) << "no tenant in the operator's session, no names";

    program->notifier(tenantContextProvider)
        .openSchoolPreview(QStringLiteral("Preview Name"), result.schoolCode, result.schoolId, result.tenantId);
    testing::drainEvents();
    // The preview was opened as "Preview Name", so these names must come from the stored branding
    // and not from the session.
    EXPECT_EQ(branding(), (TenantBrandingContext{"Green Valley School", QStringLiteral("Green Valley School")}))
        << "the provisioned branding's sender name";
}

} // namespace
} // namespace morvik
