#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

class QPushButton;

namespace morvik {

class RecordListScreen;

// The school's tickets as three-line cards with a chevron; a tap or the floating plus button only shows
// a snack bar.
class TicketListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TicketListScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RecordListScreen* list() const { return list_; }
    QPushButton* newTicketButton() const { return newTicket_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ConsumerScope scope_;
    RecordListScreen* list_;
    QPushButton* newTicket_;
};

// The school's questions, each a card that opens on a click to show its answer below it.
class FaqListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit FaqListScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RecordListScreen* list() const { return list_; }

private:
    ConsumerScope scope_;
    RecordListScreen* list_;
};

} // namespace morvik
