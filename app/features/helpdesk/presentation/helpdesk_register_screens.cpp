#include "app/features/helpdesk/presentation/helpdesk_register_screens.h"

#include "app/core/presentation/registers/register_list_screen.h"
#include "app/features/helpdesk/presentation/helpdesk_providers.h"

#include <QtGui/QColor>

namespace morvik {

namespace {

// An office card whose trailing button changes nothing yet and says so.
RecordCard officeCard(QWidget& screen, RecordCard card, const QString& action) {
    card.trailingButton = action;
    card.onTrailing = actionUnavailableOn(screen);
    return card;
}

} // namespace

ComplaintRegisterScreen::ComplaintRegisterScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      list_(RegisterListScreen::fillWithCards(
          *this, container,
          {.emptyText = QStringLiteral("No complaints logged."),
           .failureDisplay = FailureDisplay::errorAndMessage,
           .cards =
               registerCardsWithoutEntryForm(*this, QStringLiteral("Search Complaints by Number, Name, Category..."),
                                             QStringLiteral("Log Complaint"))})) {
    list_->showCardsOf<Complaint>(complaintsProvider, [this](const Complaint& complaint) {
        return officeCard(*this,
                          {.letter = complaint.priority.left(1),
                           .title = QStringLiteral("[%1] %2").arg(complaint.complaintNumber, complaint.title),
                           .subtitle = QStringLiteral("By: %1 | Type: %2 | Status: %3")
                                           .arg(complaint.submittedBy, complaint.category, complaint.status)},
                          QStringLiteral("View/Update"));
    });
}

ServiceRequestsScreen::ServiceRequestsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), list_(RegisterListScreen::fillWithCards(
                           *this, container,
                           {.emptyText = QStringLiteral("No service requests."),
                            .failureDisplay = FailureDisplay::errorAndMessage,
                            .cards = registerCardsWithoutEntryForm(*this, QStringLiteral("Search Requests"),
                                                                   QStringLiteral("Raise Request"))})) {
    list_->showCardsOf<ServiceRequest>(serviceRequestsProvider, [this](const ServiceRequest& request) {
        return officeCard(*this,
                          {.icon = {.name = QStringLiteral("build"), .size = 28},
                           .title = request.title,
                           .subtitle = QStringLiteral("Category: %1 | By: %2 | Status: %3")
                                           .arg(request.category, request.submittedBy, request.status)},
                          QStringLiteral("Update Status"));
    });
}

SuggestionBoxScreen::SuggestionBoxScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), list_(RegisterListScreen::fillWithCards(
                           *this, container,
                           {.emptyText = QStringLiteral("No suggestions yet."),
                            .failureDisplay = FailureDisplay::errorAndMessage,
                            .cards = registerCardsWithoutEntryForm(*this, QStringLiteral("Search Suggestions"),
                                                                   QStringLiteral("New Suggestion"))})) {
    list_->showCardsOf<Suggestion>(suggestionsProvider, [this](const Suggestion& suggestion) {
        return officeCard(*this,
                          {.icon = {.name = QStringLiteral("lightbulb"), .size = 28, .color = QColor(0xFF, 0xC1, 0x07)},
                           .title = suggestion.title,
                           .subtitle = QStringLiteral("By: %1 | Dept: %2 | Status: %3")
                                           .arg(suggestion.submittedBy, suggestion.department, suggestion.status)},
                          QStringLiteral("Review"));
    });
}

} // namespace morvik
