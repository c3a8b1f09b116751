#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/tenant_console/domain/saas_records.h"
#include "app/features/tenant_console/presentation/tenant_detail_view_model.h"

#include <QtWidgets/QWidget>

#include <optional>

class QPushButton;

namespace morvik {

class ContentSlot;
class TenantLifecycleService;

// The super administrator's page of one tenant: the administrator's sign-in details, the actions on the
// tenant (preview, password reset, suspension, activation, archiving, a new branch), its users and
// branches, and a summary. The tenant record follows the live tenant list; users and branches are those
// of the last load.
class SaasTenantDetailScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int actionSpacing = 8;
    static constexpr int passwordDialogWidth = 420;

    SaasTenantDetailScreen(ProviderContainer& container, const QString& tenantId, QWidget* parent = nullptr);

    // The action button labelled `label` while the page shows the tenant, else null.
    QPushButton* actionButton(const QString& label) const;

    // Loads the bootstrap record, users and branches again.
    void load();

private:
    void render();
    QWidget* buildPage(const SaasTenant& tenant);
    QWidget* buildCredentialsCard(const SaasTenant& tenant);
    QWidget* buildActions(const SaasTenant& tenant);
    QWidget* buildUsers();
    QWidget* buildBranches();
    QWidget* buildSummary(const SaasTenant& tenant);

    void openSchool(const SaasTenant& tenant);
    void loginAsSchoolAdmin(const SaasTenant& tenant);
    void resetPassword();
    void changeStatus(bool suspend);
    void archive();
    void createBranch(const SaasTenant& tenant);
    void switchBranch(const DocumentMap& branch);

    FailureOr<std::shared_ptr<TenantLifecycleService>> service() const;
    std::optional<SaasTenant> tenant() const;
    void openPreview(const QString& displayName, const QString& schoolCode, const QString& schoolId,
                     std::optional<QString> branchId);

    ConsumerScope scope_;
    QString tenantId_;
    ContentSlot* body_;
    bool loading_ = true;
    std::optional<QString> error_;
    TenantDetailData data_;
};

} // namespace morvik
