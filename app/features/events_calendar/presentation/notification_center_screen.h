#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;
class ListTile;

// The signed-in user's notifications, unread ones with a bold title and a coloured icon. A tap marks
// the notification read and reads the list again.
class NotificationCenterScreen final : public QWidget {
    Q_OBJECT

public:
    explicit NotificationCenterScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* contentSlot() const { return slot_; }
    std::vector<ListTile*> rows() const;

private:
    void open(const QString& id);

    ProviderContainer& container_;
    ConsumerScope scope_;
    ContentSlot* slot_;
};

} // namespace morvik
