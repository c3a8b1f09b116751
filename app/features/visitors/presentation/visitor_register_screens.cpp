#include "app/features/visitors/presentation/visitor_register_screens.h"

#include "app/core/presentation/registers/register_list_screen.h"
#include "app/features/visitors/presentation/visitors_providers.h"

namespace morvik {

namespace {

// A gate card whose trailing button changes nothing yet and says so, or with a chevron without one.
RecordCard gateCard(QWidget& screen, const QString& icon, const QString& title, const QString& subtitle,
                    const QString& button = {}) {
    RecordCard card{.icon = {.name = icon, .size = 28}, .title = title, .subtitle = subtitle};
    if (button.isEmpty()) {
        card.trailingIcon = {.name = QStringLiteral("chevron_right")};
        return card;
    }
    card.trailingButton = button;
    card.onTrailing = actionUnavailableOn(screen);
    return card;
}

} // namespace

VisitorRegisterScreen::VisitorRegisterScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      list_(RegisterListScreen::fillWithCards(
          *this, container,
          {.emptyText = QStringLiteral("No visitors logged yet."),
           .failureDisplay = FailureDisplay::errorAndMessage,
           .cards = registerCardsWithoutEntryForm(*this, QStringLiteral("Search Visitors by Name, Date, Purpose"),
                                                  QStringLiteral("New Visitor"))})) {
    list_->showCardsOf<VisitorEntry>(visitorsProvider, [this](const VisitorEntry& entry) {
        return gateCard(
            *this, QStringLiteral("person_pin_circle"), entry.name + QStringLiteral(" - ") + entry.purpose,
            QStringLiteral("Mobile: %1 | To Meet: %2 | Status: %3").arg(entry.mobile, entry.personToMeet, entry.status),
            QStringLiteral("Mark Exit"));
    });
}

GatePassScreen::GatePassScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), list_(RegisterListScreen::fillWithCards(
                           *this, container,
                           {.emptyText = QStringLiteral("No gate passes issued."),
                            .failureDisplay = FailureDisplay::errorAndMessage,
                            .cards = registerCardsWithoutEntryForm(*this, QStringLiteral("Search Gate Passes"),
                                                                   QStringLiteral("Issue Gate Pass"))})) {
    list_->showCardsOf<GatePass>(gatePassProvider, [this](const GatePass& pass) {
        return gateCard(*this, QStringLiteral("school"),
                        QStringLiteral("%1 (%2-%3)").arg(pass.studentName, pass.className, pass.section),
                        QStringLiteral("Reason: %1 | Approved By: %2").arg(pass.reason, pass.approvedBy));
    });
}

StaffExitScreen::StaffExitScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), list_(RegisterListScreen::fillWithCards(
                           *this, container,
                           {.emptyText = QStringLiteral("No staff exits logged."),
                            .failureDisplay = FailureDisplay::errorAndMessage,
                            .cards = registerCardsWithoutEntryForm(*this, QStringLiteral("Search Staff Exits"),
                                                                   QStringLiteral("Log Staff Exit"))})) {
    list_->showCardsOf<StaffExit>(staffExitProvider, [this](const StaffExit& exit) {
        return gateCard(*this, QStringLiteral("badge"), QStringLiteral("%1 (%2)").arg(exit.staffName, exit.department),
                        QStringLiteral("Purpose: %1 | Approved By: %2").arg(exit.purpose, exit.approvedBy),
                        QStringLiteral("Mark Return"));
    });
}

} // namespace morvik
