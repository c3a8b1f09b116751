#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/features/inventory/domain/fixed_asset.h"
#include "app/features/inventory/domain/inventory_engine.h"
#include "app/features/inventory/domain/inventory_records.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class AuditLogger;
class Clock;
class CommunicationPlatformService;
class InventoryRepository;

// Who acts in the stores: the role's name ("inventoryManager"), the school in effect (else the user's
// own, else empty) and the uid.
struct InventoryActor {
    QString role;
    QString schoolId;
    QString userId;
};

// The inventory's workflow: validated stock movements applied to the item as stored, low-stock notices
// and the fixed-asset register (`inventory_fixed_assets`). Every change needs "inventoryManage"
// ("Permission denied: inventoryManage" otherwise, also signed out; nothing written). Audit entries
// (module "inventory") and notices are best effort and never change a result.
class InventoryWorkflowService {
public:
    struct Sources {
        DocumentDatabase documents;
        std::shared_ptr<InventoryRepository> repository;
        // May be null: no notices then.
        std::shared_ptr<CommunicationPlatformService> communication;
        // May be null: nothing is audited then.
        std::shared_ptr<AuditLogger> audit;
        // Read at each call; none when nobody is signed in.
        std::function<std::optional<AppUser>()> user;
        std::function<std::optional<QString>()> schoolInEffect;
        const Clock* clock = nullptr;
        std::function<QString()> newId;
    };

    // The most low-stock notices one alert run sends.
    static constexpr std::size_t alertsPerRun = 15;
    // The most fixed assets one register read gives.
    static constexpr int assetsPerRead = 200;

    explicit InventoryWorkflowService(Sources sources);
    // A started notice refers to the service where it stands.
    InventoryWorkflowService(const InventoryWorkflowService&) = delete;
    InventoryWorkflowService& operator=(const InventoryWorkflowService&) = delete;

    // Validates and applies the movement to the stored item in one transaction (a stale copy moves the
    // stock as stored), then audits it and, when the item is left low, starts a "Low stock alert".
    FailureOr<InventoryTransaction> moveStock(const std::optional<QString>& party, const InventoryItem& item,
                                              qint64 quantity, const QString& type);
    FailureOr<std::vector<InventoryItem>> lowStock(const QString& schoolId) const;
    // One "Low stock" notice for each of the first 15 low items, one after another; the number sent
    // (a notice that failed counted too).
    FailureOr<qint64> sendLowStockAlerts(const QString& schoolId);
    FailureOr<std::vector<FixedAsset>> listAssets(const QString& schoolId) const;
    // Replaces the asset's whole document.
    FailureOr<FixedAsset> saveAsset(const FixedAsset& asset);

    std::optional<InventoryActor> actor() const;

private:
    FailureOr<void> mayChange() const;
    PreciseDateTime now() const;
    void log(const QString& action, const QString& details) const;
    void notify(const QString& content, const QString& schoolId, const QString& title) const;

    Sources sources_;
    InventoryEngine engine_;
    // Gone with the service, so that a notice still waiting to start does not.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace morvik
