#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/inventory/domain/fixed_asset.h"
#include "app/features/inventory/domain/inventory_records.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace morvik {

class ContentSlot;
class InventoryWorkflowService;
class LazyRowList;
class MorvikTextField;
class ResultBanner;

// "Inventory & Asset Workflow": a validated movement of any of the eight types through the workflow
// service, the low-stock notices, the stock summary of the items as loaded, and the fixed-asset
// register. The last result shows in a banner with "OK"; while an action runs "Post movement", "Low
// stock alerts", "Stock summary" and "Register asset" are off ("Refresh assets" stays on). A result
// that arrives after the screen closed is dropped.
class InventoryWorkflowScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QStringList movementTypes{
        QStringLiteral("IN"),       QStringLiteral("OUT"),        QStringLiteral("ISSUE"), QStringLiteral("RETURN"),
        QStringLiteral("TRANSFER"), QStringLiteral("ADJUSTMENT"), QStringLiteral("LOSS"),  QStringLiteral("DAMAGE")};
    static constexpr qint64 warrantySeconds = 31536000;
    static constexpr int assetRowHeight = 60;
    static constexpr int assetRowsShown = 6;

    explicit InventoryWorkflowScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The item drop-down, or null while the item list is not shown.
    QComboBox* itemChoice() const { return itemChoice_; }
    bool chooseItem(const QString& itemId);
    QComboBox* movementChoice() const { return movement_; }
    MorvikTextField* quantityField() const { return quantity_; }
    MorvikTextField* partyField() const { return party_; }
    MorvikTextField* assetNameField() const { return assetName_; }
    MorvikTextField* assetTagField() const { return assetTag_; }
    QPushButton* postButton() const { return post_; }
    QPushButton* alertsButton() const { return alerts_; }
    QPushButton* summaryButton() const { return summary_; }
    QPushButton* registerButton() const { return register_; }
    QPushButton* refreshAssetsButton() const { return refreshAssets_; }
    QPushButton* dismissButton() const;
    QLabel* summaryLine() const { return summaryLine_; }
    LazyRowList* assetList() const { return assetList_; }
    const std::vector<FixedAsset>& assets() const { return assets_; }
    const std::optional<QString>& message() const;
    const QString& movementType() const { return movementType_; }
    bool isBusy() const { return busy_; }

    void postMovement();
    void sendAlerts();
    void showSummary();
    void registerAsset();
    void refreshAssets();

private:
    void renderItems();
    QWidget* buildAssetRow(int row) const;
    void setBusy(bool busy);
    void setMessage(std::optional<QString> message);
    QString workingSchool() const;
    std::shared_ptr<InventoryWorkflowService> service();

    ProviderContainer& container_;
    ConsumerScope scope_;
    ResultBanner* banner_;
    ContentSlot* itemSlot_;
    QComboBox* itemChoice_ = nullptr;
    QComboBox* movement_;
    MorvikTextField* quantity_;
    MorvikTextField* party_;
    QPushButton* post_;
    QPushButton* alerts_;
    QPushButton* summary_;
    QLabel* summaryLine_;
    MorvikTextField* assetName_;
    MorvikTextField* assetTag_;
    QPushButton* register_;
    QPushButton* refreshAssets_;
    LazyRowList* assetList_;

    std::vector<InventoryItem> items_;
    std::optional<InventoryItem> selected_;
    QString movementType_ = QStringLiteral("OUT");
    std::vector<FixedAsset> assets_;
    bool busy_ = false;
};

} // namespace morvik
