#pragma once

#include "app/core/state/consumer_scope.h"
#include "morvik/platform/subscription.h"
#include "app/features/tenant_console/domain/saas_records.h"
#include "app/features/tenant_console/presentation/saas_branding_view_model.h"

#include <QtWidgets/QWidget>

#include <array>
#include <optional>
#include <vector>

class QComboBox;

namespace morvik {

class ContentSlot;
class MorvikTextField;
template <class T> class AsyncValue;

// The white-label form of one tenant: filled from its branding record (or the defaults without one)
// each time the tenant is chosen, and saved by merging into that record.
class BrandingForm final : public QWidget {
    Q_OBJECT

public:
    BrandingForm(ProviderContainer& container, SaasTenant tenant, const SaasBranding& branding,
                 QWidget* parent = nullptr);

    const SaasTenant& tenant() const { return tenant_; }
    MorvikTextField* input(BrandingInput input) const { return inputs_[static_cast<std::size_t>(input)]; }
    BrandingTexts texts() const;
    // "Save branding".
    void save();

private:
    ProviderContainer& container_;
    SaasTenant tenant_;
    std::array<MorvikTextField*, brandingInputCount> inputs_{};
};

// "White Label": picks a tenant (the first one at first) and edits its branding.
class SaasBrandingScreen final : public QWidget {
    Q_OBJECT

public:
    explicit SaasBrandingScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QComboBox* tenantChoice() const { return choice_; }
    // The form of the selected tenant once its branding has loaded, else null.
    BrandingForm* form() const;

private:
    void renderTenants(const AsyncValue<std::vector<SaasTenant>>& tenants);
    void select(const SaasTenant& tenant);
    void renderBranding(const AsyncValue<std::optional<SaasBranding>>& branding);

    ConsumerScope scope_;
    ContentSlot* body_;
    QWidget* editor_ = nullptr;
    QComboBox* choice_ = nullptr;
    ContentSlot* formSlot_ = nullptr;
    std::vector<SaasTenant> tenants_;
    std::optional<SaasTenant> selected_;
    Subscription branding_;
};

} // namespace morvik
