#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/communication/domain/app_notification.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QListView;
class QMenu;
class QPushButton;

namespace morvik {

class ContentSlot;
class MorvikTextField;
class NotificationListModel;
class ProviderContainer;
struct NotificationFilter;

// The notification centre: the signed-in user's notifications, live, with a search, the unread chip,
// category and type chips, and per notification a tap that marks it read and a menu (mark unread,
// archive, delete). The filter starts afresh on every visit.
class NotificationsScreen final : public QWidget {
    Q_OBJECT

public:
    static const QStringList categoryChips;
    static const QStringList typeChips;

    explicit NotificationsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* searchField() const { return search_; }
    QPushButton* unreadChip() const { return unread_; }
    QPushButton* categoryChip(const QString& text) const;
    // The chip of a stored type ("feeReminder"), or of "All types".
    QPushButton* typeChip(const QString& type) const;
    QListView* list() const { return list_; }
    NotificationListModel* model() const { return model_; }
    // What shows in place of the list while it loads, failed or is empty; null while the list shows.
    QWidget* stateContent() const;

    // A tap on the row: marks an unread notification read.
    void tap(const QModelIndex& index);
    // The row's menu, owned by the caller: "Mark unread" for a read one, "Archive", "Delete".
    QMenu* menuFor(const QModelIndex& index);

private:
    void changeFilter(const std::function<void(NotificationFilter&)>& change);
    void renderFilter(const NotificationFilter& filter);
    void renderUnreadCount(int count);
    void renderList();

    ProviderContainer& container_;
    ConsumerScope scope_;
    MorvikTextField* search_;
    QPushButton* unread_;
    std::vector<QPushButton*> categories_;
    std::vector<QPushButton*> types_;
    ContentSlot* state_;
    QListView* list_;
    NotificationListModel* model_;
};

} // namespace morvik
