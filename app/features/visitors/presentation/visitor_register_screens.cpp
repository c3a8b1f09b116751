#include "app/features/visitors/presentation/visitor_register_screens.h"

#include "app/core/presentation/widgets/record_list_screen.h"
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
    : QWidget(parent), scope_(container),
      list_(registerWithoutEntryForm(*this, QStringLiteral("Search Visitors by Name, Date, Purpose"),
                                     QStringLiteral("New Visitor"))) {
    showRecordsOf<VisitorEntry>(
        container, scope_, visitorsProvider, *list_,
        [this](const VisitorEntry& entry) {
            return gateCard(*this, QStringLiteral("person_pin_circle"),
                            entry.name + QStringLiteral(" - ") + entry.purpose,
                            QStringLiteral("Mobile: %1 | To Meet: %2 | Status: %3")
                                .arg(entry.mobile, entry.personToMeet, entry.status),
                            QStringLiteral("Mark Exit"));
        },
        QStringLiteral("No visitors logged yet."), FailureDisplay::errorAndMessage);
}

GatePassScreen::GatePassScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container),
      list_(registerWithoutEntryForm(*this, QStringLiteral("Search Gate Passes"), QStringLiteral("Issue Gate Pass"))) {
    showRecordsOf<GatePass>(
        container, scope_, gatePassProvider, *list_,
        [this](const GatePass& pass) {
            return gateCard(*this, QStringLiteral("school"),
                            QStringLiteral("%1 (%2-%3)").arg(pass.studentName, pass.className, pass.section),
                            QStringLiteral("Reason: %1 | Approved By: %2").arg(pass.reason, pass.approvedBy));
        },
        QStringLiteral("No gate passes issued."), FailureDisplay::errorAndMessage);
}

StaffExitScreen::StaffExitScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container),
      list_(registerWithoutEntryForm(*this, QStringLiteral("Search Staff Exits"), QStringLiteral("Log Staff Exit"))) {
    showRecordsOf<StaffExit>(
        container, scope_, staffExitProvider, *list_,
        [this](const StaffExit& exit) {
            return gateCard(*this, QStringLiteral("badge"),
                            QStringLiteral("%1 (%2)").arg(exit.staffName, exit.department),
                            QStringLiteral("Purpose: %1 | Approved By: %2").arg(exit.purpose, exit.approvedBy),
                            QStringLiteral("Mark Return"));
        },
        QStringLiteral("No staff exits logged."), FailureDisplay::errorAndMessage);
}

} // namespace morvik
