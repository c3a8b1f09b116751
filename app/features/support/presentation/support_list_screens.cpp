#include "app/features/support/presentation/support_list_screens.h"

#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/registers/register_list_screen.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/support/presentation/support_providers.h"

#include <QtCore/QLocale>
#include <QtWidgets/QPushButton>

namespace morvik {

namespace {

constexpr int supportFloatingMargin = 16;

} // namespace

TicketListScreen::TicketListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), list_(RegisterListScreen::fillWithCards(*this, container,
                                                               {.emptyText = QStringLiteral("No tickets found."),
                                                                .failureDisplay = FailureDisplay::kindAndMessage})),
      newTicket_(new IconPushButton(
          ButtonKind::filled, QStringLiteral("add"), QString(),
          [this] { showSnackBar(*this, QStringLiteral("Opening Ticket Form...")); }, this)) {
    newTicket_->setObjectName(QStringLiteral("newTicket"));
    list_->showCardsOf<SupportTicket>(ticketListProvider, [this](const SupportTicket& ticket) {
        return RecordCard{
            .title = ticket.title,
            .subtitle = QStringLiteral("Status: %1 | Priority: %2\nCreated: %3")
                            .arg(ticket.status, ticket.priority,
                                 QLocale().toString(ticket.createdAt.date(), QStringLiteral("yyyy-MM-dd"))),
            .trailingIcon = {.name = QStringLiteral("chevron_right")},
            .onTap = [this, id = ticket.id] { showSnackBar(*this, QStringLiteral("Viewing ticket ") + id); }};
    });
    newTicket_->raise();
}

void TicketListScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    newTicket_->adjustSize();
    newTicket_->move(width() - newTicket_->width() - supportFloatingMargin,
                     height() - newTicket_->height() - supportFloatingMargin);
    newTicket_->raise();
}

FaqListScreen::FaqListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), list_(RegisterListScreen::fillWithCards(*this, container,
                                                               {.emptyText = QStringLiteral("No FAQs available."),
                                                                .failureDisplay = FailureDisplay::kindAndMessage})) {
    list_->showCardsOf<FaqItem>(faqListProvider, [](const FaqItem& faq) {
        return RecordCard{.title = faq.question,
                          .subtitle = QStringLiteral("Category: ") + faq.category,
                          .trailingIcon = {.name = QStringLiteral("expand_more")},
                          .detail = faq.answer};
    });
}

} // namespace morvik
