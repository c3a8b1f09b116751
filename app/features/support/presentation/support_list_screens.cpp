#include "app/features/support/presentation/support_list_screens.h"

#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/record_list_screen.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/support/presentation/support_providers.h"

#include <QtCore/QLocale>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

RecordListScreen* supportList(QWidget& screen) {
    auto* layout = new QVBoxLayout(&screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new RecordListScreen;
    layout->addWidget(list);
    return list;
}

constexpr int supportFloatingMargin = 16;

} // namespace

TicketListScreen::TicketListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), list_(supportList(*this)),
      newTicket_(new IconPushButton(
          ButtonKind::filled, QStringLiteral("add"), QString(),
          [this] { showSnackBar(*this, QStringLiteral("Opening Ticket Form...")); }, this)) {
    newTicket_->setObjectName(QStringLiteral("newTicket"));
    showRecordsOf<SupportTicket>(
        container, scope_, ticketListProvider, *list_,
        [this](const SupportTicket& ticket) -> QWidget* {
            const QString subtitle =
                QStringLiteral("Status: %1 | Priority: %2\nCreated: %3")
                    .arg(ticket.status, ticket.priority,
                         QLocale().toString(ticket.createdAt.date(), QStringLiteral("yyyy-MM-dd")));
            return new ListTile(
                {.title = ticket.title,
                 .subtitle = subtitle,
                 .trailing = iconLabel(QStringLiteral("chevron_right"), 24),
                 .onTap = [this, id = ticket.id] { showSnackBar(*this, QStringLiteral("Viewing ticket ") + id); }});
        },
        QStringLiteral("No tickets found."), FailureDisplay::kindAndMessage);
    newTicket_->raise();
}

void TicketListScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    newTicket_->adjustSize();
    newTicket_->move(width() - newTicket_->width() - supportFloatingMargin,
                     height() - newTicket_->height() - supportFloatingMargin);
    newTicket_->raise();
}

FaqRow::FaqRow(const QString& question, const QString& category, const QString& answer, QWidget* parent)
    : QWidget(parent), header_(new ListTile({.title = question,
                                             .subtitle = QStringLiteral("Category: ") + category,
                                             .trailing = iconLabel(QStringLiteral("expand_more"), 24),
                                             .onTap = [this] { toggle(); }})),
      answer_(new QLabel(answer)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header_);
    answer_->setWordWrap(true);
    answer_->setContentsMargins(16, 0, 16, 8);
    answer_->setVisible(false);
    column->addWidget(answer_);
}

bool FaqRow::isExpanded() const {
    return !answer_->isHidden();
}

void FaqRow::toggle() {
    answer_->setVisible(!isExpanded());
}

FaqListScreen::FaqListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), list_(supportList(*this)) {
    showRecordsOf<FaqItem>(
        container, scope_, faqListProvider, *list_,
        [](const FaqItem& faq) -> QWidget* { return new FaqRow(faq.question, faq.category, faq.answer); },
        QStringLiteral("No FAQs available."), FailureDisplay::kindAndMessage);
}

} // namespace morvik
