#pragma once

#include <QtWidgets/QWidget>

class QPushButton;

namespace morvik {

class ProviderContainer;
class RegisterListScreen;

// The school's tickets as three-line cards with a chevron; a tap or the floating plus button only shows
// a snack bar.
class TicketListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TicketListScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }
    QPushButton* newTicketButton() const { return newTicket_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RegisterListScreen* list_;
    QPushButton* newTicket_;
};

// The school's questions, each a card that opens on a click to show its answer below it.
class FaqListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit FaqListScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }

private:
    RegisterListScreen* list_;
};

} // namespace morvik
