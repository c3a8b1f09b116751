/*
 * Shows the visitor log as cards, each giving whom the visitor came to meet and the entry time. A
 * stored exit time adds that time and a check mark; without one the card says the visitor is still
 * inside and offers a button. The list widget made in the initializer list is bound to
 * visitorLogListProvider in the body.
 */
#include "app/features/facilities/presentation/visitor_list_screen.h"

#include "app/core/presentation/registers/register_list_screen.h"
#include "app/features/facilities/presentation/facility_providers.h"

#include <QtCore/QLocale>
#include <QtGui/QColor>

namespace morvik {

namespace {

// An invalid time gives an empty text; a valid one shows on a 24-hour clock, 14:30 rather than
// 2:30.
QString facilityTimeText(const QDateTime& time) {
    return QLocale().toString(time, QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

VisitorListScreen::VisitorListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), list_(RegisterListScreen::fillWithCards(*this, container,
                                                               {.emptyText = QStringLiteral("No visitors found."),
                                                                .failureDisplay = FailureDisplay::kindAndMessage})) {
    list_->showCardsOf<VisitorLog>(visitorLogListProvider, [this](const VisitorLog& log) {
        RecordCard card{.title = log.name,
                        .subtitle = QStringLiteral("To meet: ") + log.whomToMeet + QStringLiteral("\nEntry: ") +
                                    facilityTimeText(log.entryTime)};
        if (log.exitTime) {
            card.subtitle += QStringLiteral(" | Exit: ") + facilityTimeText(*log.exitTime);
            card.trailingIcon = {.name = QStringLiteral("check_circle"), .color = QColor(0x2E, 0x7D, 0x32)};
        } else {
            card.subtitle += QStringLiteral(" | Still inside");
            card.trailingButton = QStringLiteral("Mark Exit");
            // The captured this serves only here, as the screen the unavailable action is tied to.
            card.onTrailing = actionUnavailableOn(*this);
        }
        return card;
    });
}

} // namespace morvik
