#include "app/features/visitors/presentation/visitor_register_screens.h"

#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/record_list_screen.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/visitors/presentation/visitors_providers.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

RecordListScreen* gateRegisterList(QWidget& screen, const QString& searchLabel, const QString& addLabel) {
    auto* layout = new QVBoxLayout(&screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list =
        new RecordListScreen(RecordListTopRow{.searchLabel = searchLabel, .addLabel = addLabel, .onAdd = [&screen] {
                                                  showSnackBar(screen, entryFormUnavailableText());
                                              }});
    layout->addWidget(list);
    return list;
}

// A card's button that changes nothing yet and says so.
QPushButton* gateUnavailableButton(QWidget& screen, const QString& label) {
    auto* button = new QPushButton(label);
    QObject::connect(button, &QPushButton::clicked, &screen,
                     [&screen] { showSnackBar(screen, actionUnavailableText()); });
    return button;
}

ListTile* gateCard(const QString& icon, const QString& title, const QString& subtitle, QWidget* trailing) {
    return new ListTile({.leading = iconLabel(icon, 28), .title = title, .subtitle = subtitle, .trailing = trailing});
}

} // namespace

VisitorRegisterScreen::VisitorRegisterScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container),
      list_(gateRegisterList(*this, QStringLiteral("Search Visitors by Name, Date, Purpose"),
                             QStringLiteral("New Visitor"))) {
    showRecordsOf<VisitorEntry>(
        container, scope_, visitorsProvider, *list_,
        [this](const VisitorEntry& entry) -> QWidget* {
            return gateCard(QStringLiteral("person_pin_circle"), entry.name + QStringLiteral(" - ") + entry.purpose,
                            QStringLiteral("Mobile: %1 | To Meet: %2 | Status: %3")
                                .arg(entry.mobile, entry.personToMeet, entry.status),
                            gateUnavailableButton(*this, QStringLiteral("Mark Exit")));
        },
        QStringLiteral("No visitors logged yet."), FailureDisplay::errorAndMessage);
}

GatePassScreen::GatePassScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container),
      list_(gateRegisterList(*this, QStringLiteral("Search Gate Passes"), QStringLiteral("Issue Gate Pass"))) {
    showRecordsOf<GatePass>(
        container, scope_, gatePassProvider, *list_,
        [](const GatePass& pass) -> QWidget* {
            return gateCard(QStringLiteral("school"),
                            QStringLiteral("%1 (%2-%3)").arg(pass.studentName, pass.className, pass.section),
                            QStringLiteral("Reason: %1 | Approved By: %2").arg(pass.reason, pass.approvedBy),
                            iconLabel(QStringLiteral("chevron_right"), 24));
        },
        QStringLiteral("No gate passes issued."), FailureDisplay::errorAndMessage);
}

StaffExitScreen::StaffExitScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container),
      list_(gateRegisterList(*this, QStringLiteral("Search Staff Exits"), QStringLiteral("Log Staff Exit"))) {
    showRecordsOf<StaffExit>(
        container, scope_, staffExitProvider, *list_,
        [this](const StaffExit& exit) -> QWidget* {
            return gateCard(QStringLiteral("badge"), QStringLiteral("%1 (%2)").arg(exit.staffName, exit.department),
                            QStringLiteral("Purpose: %1 | Approved By: %2").arg(exit.purpose, exit.approvedBy),
                            gateUnavailableButton(*this, QStringLiteral("Mark Return")));
        },
        QStringLiteral("No staff exits logged."), FailureDisplay::errorAndMessage);
}

} // namespace morvik
