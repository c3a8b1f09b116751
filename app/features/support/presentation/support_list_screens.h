#pragma once

#include <QtWidgets/QWidget>

class QPushButton;

namespace morvik {

class ProviderContainer;
class RegisterEntryDialog;
class RegisterListScreen;

// The school's tickets as three-line cards, each opening on a click to show its description below it;
// the floating plus button opens the form that raises a new ticket of the school, listed once saved.
class TicketListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TicketListScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }
    QPushButton* newTicketButton() const { return newTicket_; }
    // The form of a new ticket: title, description and priority; stamped now, open, of the school.
    RegisterEntryDialog* openEntryForm();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ProviderContainer& container_;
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
