#include "app/features/helpdesk/presentation/helpdesk_register_screens.h"

#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/record_list_screen.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/helpdesk/presentation/helpdesk_providers.h"

#include <QtWidgets/QLabel>
#include <QtGui/QColor>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

RecordListScreen* officeRegisterList(QWidget& screen, const QString& searchLabel, const QString& addLabel) {
    auto* layout = new QVBoxLayout(&screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list =
        new RecordListScreen(RecordListTopRow{.searchLabel = searchLabel, .addLabel = addLabel, .onAdd = [&screen] {
                                                  showSnackBar(screen, entryFormUnavailableText());
                                              }});
    layout->addWidget(list);
    return list;
}

ListTile* officeCard(QWidget& screen, QWidget* leading, const QString& title, const QString& subtitle,
                     const QString& action) {
    auto* button = new QPushButton(action);
    QObject::connect(button, &QPushButton::clicked, &screen,
                     [&screen] { showSnackBar(screen, actionUnavailableText()); });
    return new ListTile({.leading = leading, .title = title, .subtitle = subtitle, .trailing = button});
}

} // namespace

ComplaintRegisterScreen::ComplaintRegisterScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container),
      list_(officeRegisterList(*this, QStringLiteral("Search Complaints by Number, Name, Category..."),
                               QStringLiteral("Log Complaint"))) {
    showRecordsOf<Complaint>(
        container, scope_, complaintsProvider, *list_,
        [this](const Complaint& complaint) -> QWidget* {
            return officeCard(*this, letterAvatar(complaint.priority.left(1)),
                              QStringLiteral("[%1] %2").arg(complaint.complaintNumber, complaint.title),
                              QStringLiteral("By: %1 | Type: %2 | Status: %3")
                                  .arg(complaint.submittedBy, complaint.category, complaint.status),
                              QStringLiteral("View/Update"));
        },
        QStringLiteral("No complaints logged."), FailureDisplay::errorAndMessage);
}

ServiceRequestsScreen::ServiceRequestsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container),
      list_(officeRegisterList(*this, QStringLiteral("Search Requests"), QStringLiteral("Raise Request"))) {
    showRecordsOf<ServiceRequest>(
        container, scope_, serviceRequestsProvider, *list_,
        [this](const ServiceRequest& request) -> QWidget* {
            return officeCard(*this, iconLabel(QStringLiteral("build"), 28), request.title,
                              QStringLiteral("Category: %1 | By: %2 | Status: %3")
                                  .arg(request.category, request.submittedBy, request.status),
                              QStringLiteral("Update Status"));
        },
        QStringLiteral("No service requests."), FailureDisplay::errorAndMessage);
}

SuggestionBoxScreen::SuggestionBoxScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container),
      list_(officeRegisterList(*this, QStringLiteral("Search Suggestions"), QStringLiteral("New Suggestion"))) {
    showRecordsOf<Suggestion>(
        container, scope_, suggestionsProvider, *list_,
        [this](const Suggestion& suggestion) -> QWidget* {
            return officeCard(*this, iconLabel(QStringLiteral("lightbulb"), 28, QColor(0xFF, 0xC1, 0x07)),
                              suggestion.title,
                              QStringLiteral("By: %1 | Dept: %2 | Status: %3")
                                  .arg(suggestion.submittedBy, suggestion.department, suggestion.status),
                              QStringLiteral("Review"));
        },
        QStringLiteral("No suggestions yet."), FailureDisplay::errorAndMessage);
}

} // namespace morvik
