#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/tenant_console/domain/saas_records.h"
#include "app/features/tenant_console/presentation/tenant_provisioning_view_model.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;
template <class T> class AsyncValue;

// Every school on the platform but the archived ones, the provisioning of one school and of the two
// demonstration schools, and the way into a tenant's page.
class SaasTenantsScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int entrySpacing = 8;

    explicit SaasTenantsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // "Provision school": asks for the school in a dialog, then provisions it.
    // Opens the provisioning dialog with `typed` in its fields.
    void startProvisioning(const ProvisionSchoolInputs& typed = {});
    // "Demo tenants": provisions School Alpha and School Beta and checks that they stay apart.
    void startDemoProvisioning();

private:
    void render(const AsyncValue<std::vector<SaasTenant>>& tenants);
    QWidget* buildList(const std::vector<SaasTenant>& tenants);
    void provision(const ProvisionSchoolInputs& inputs);
    void showProvisionResult(const TenantProvisionResult& result);
    std::optional<QString> operatorUid() const;

    ConsumerScope scope_;
    ContentSlot* body_;
};

} // namespace morvik
