/*
 * Shows the support tickets and the questions as two card lists filled from providers. Each screen
 * has RegisterListScreen::fillWithCards put a list into it, then binds that list to a provider
 * through a function that turns one record into one card. The ticket screen also floats a button
 * over its list; the button opens a form whose save goes to createSupportTicket. That call has
 * ticketListProvider read again, so a saved ticket reaches the cards without this screen touching
 * them.
 */
#include "app/features/support/presentation/support_list_screens.h"

#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/core/presentation/registers/register_list_screen.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/state/clock_provider.h"
#include "app/features/support/presentation/support_providers.h"

#include <morvik/platform/clock.h>

#include <QtCore/QLocale>
#include <QtWidgets/QPushButton>

namespace morvik {

namespace {

// Pixels kept free between the floating button and the right and bottom edges; see resizeEvent.
constexpr int supportFloatingMargin = 16;
constexpr int supportDescriptionLines = 4;

} // namespace

TicketListScreen::TicketListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container),
      list_(RegisterListScreen::fillWithCards(
          *this, container,
          {.emptyText = QStringLiteral("No tickets found."), .failureDisplay = FailureDisplay::kindAndMessage})),
      newTicket_(new IconPushButton(
          ButtonKind::filled, QStringLiteral("add"), QString(), [this] { openEntryForm(); }, this)) {
    newTicket_->setObjectName(QStringLiteral("newTicket"));
    // A ticket with status Open and priority Medium created on 5 March 2024 reads "Status: Open |
    // Priority: Medium" and, on the next line, "Created: 2024-03-05". The three texts go into a
    // single arg() call, which fills the places in one pass, so a "%2" inside a status is not
    // replaced in turn.
    list_->showCardsOf<SupportTicket>(ticketListProvider, [](const SupportTicket& ticket) {
        return RecordCard{.title = ticket.title,
                          .subtitle =
                              QStringLiteral("Status: %1 | Priority: %2\nCreated: %3")
                                  .arg(ticket.status, ticket.priority,
                                       QLocale().toString(ticket.createdAt.date(), QStringLiteral("yyyy-MM-dd"))),
                          .trailingIcon = {.name = QStringLiteral("expand_more")},
                          .detail = ticket.description};
    });
    // The button shares its parent with the list and overlaps it, so it has to be above the list
    // in the stacking order to be seen and clicked.
    newTicket_->raise();
}

RegisterEntryDialog* TicketListScreen::openEntryForm() {
    return RegisterEntryDialog::open(
        *this,
        {.title = QStringLiteral("New Ticket"),
         .fields = {{.shape = {.label = QStringLiteral("Title"), .key = QStringLiteral("title")}},
                    {.shape = {.label = QStringLiteral("Description"), .key = QStringLiteral("description")},
                     .lines = supportDescriptionLines},
                    {.shape = {.label = QStringLiteral("Priority"),
                               .key = QStringLiteral("priority"),
                               .choices = {QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")},
                               .start = QStringLiteral("Medium")}}},
         .save =
             [this](const RegisterFieldValues& values) {
                 // Read once when the form is saved, not when it opens, so that the id and the
                 // creation time come from the same moment.
                 const QDateTime now = container_.read(clockProvider)->now();
                 return createSupportTicket(container_,
                                            {.id = registerStampId(now),
                                             .title = registerEntryValue(values, QStringLiteral("title")),
                                             .description = registerEntryValue(values, QStringLiteral("description")),
                                             .status = QStringLiteral("Open"),
                                             .priority = registerEntryValue(values, QStringLiteral("priority")),
                                             .createdAt = now});
             },
         .savedMessage = QStringLiteral("Ticket raised")});
}

void TicketListScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The size must be settled before the move, because the position is worked out from it. In a
    // screen of 800 by 600, a button of 56 by 40 lands at x = 800 - 56 - 16 = 728 and y = 600 - 40
    // - 16 = 544.
    newTicket_->adjustSize();
    newTicket_->move(width() - newTicket_->width() - supportFloatingMargin,
                     height() - newTicket_->height() - supportFloatingMargin);
    newTicket_->raise();
}

FaqListScreen::FaqListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), list_(RegisterListScreen::fillWithCards(*this, container,
                                                               {.emptyText = QStringLiteral("No FAQs available."),
                                                                .failureDisplay = FailureDisplay::kindAndMessage})) {
    // This screen only reads, so unlike the ticket screen it passes the container on without
    // keeping it.
    list_->showCardsOf<FaqItem>(faqListProvider, [](const FaqItem& faq) {
        return RecordCard{.title = faq.question,
                          .subtitle = QStringLiteral("Category: ") + faq.category,
                          .trailingIcon = {.name = QStringLiteral("expand_more")},
                          .detail = faq.answer};
    });
}

} // namespace morvik
