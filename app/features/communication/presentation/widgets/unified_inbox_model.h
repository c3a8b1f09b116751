#pragma once

#include "app/features/communication/domain/unified_inbox_item.h"

#include <QtCore/QAbstractListModel>

#include <vector>

namespace morvik {

// The inbox items a list shows, with the roles of CommunicationTileDelegate: the kind's icon, the title
// (bold while unread), "<kind> · <date>" over the body, and the pin, priority and attachment marks.
class UnifiedInboxModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // The rows at once: one reset, whatever their number.
    void setItems(std::vector<UnifiedInboxItem> items);
    const std::vector<UnifiedInboxItem>& items() const { return items_; }
    const UnifiedInboxItem& item(const QModelIndex& index) const { return items_[std::size_t(index.row())]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // "Dec 14, 2026 1:37 AM".
    static QString dateText(const QDateTime& date);
    static QString kindIcon(InboxItemKind kind);

private:
    std::vector<UnifiedInboxItem> items_;
};

} // namespace morvik
