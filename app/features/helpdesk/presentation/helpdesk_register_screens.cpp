/*
 * Shows the three helpdesk registers as searchable card lists, each with a form for adding a
 * record. The constructors fill the screen with a RegisterListScreen and tell it which provider to
 * follow and how to turn a record into a card. The add button calls openEntryForm, whose save
 * callback builds a record from the entered values and the container's clock, then passes it to
 * the register's notifier. The notifier saves and reloads, which is how a new record reaches the
 * list. The small helpers at the top keep cards and fields alike across the screens.
 */
#include "app/features/helpdesk/presentation/helpdesk_register_screens.h"

#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/core/presentation/registers/register_list_screen.h"
#include "app/core/state/clock_provider.h"
#include "app/features/helpdesk/presentation/helpdesk_providers.h"

#include <morvik/platform/clock.h>

#include <QtGui/QColor>

namespace morvik {

namespace {

constexpr int helpdeskDescriptionLines = 4;

// An office card whose trailing button changes nothing yet and says so; found by its date too.
RecordCard officeCard(QWidget& screen, RecordCard card, const QString& action, const QString& date) {
    card.trailingButton = action;
    card.onTrailing = actionUnavailableOn(screen);
    card.searchText = date;
    return card;
}

// The key is what the save callback later uses to fetch the entered value, so it has to be the
// same text in both places. One line is the default; descriptions ask for
// helpdeskDescriptionLines.
RegisterEntryField officeText(const QString& label, const QString& key, int lines = 1) {
    return {.shape = {.label = label, .key = key}, .lines = lines};
}

// The same kind of field as officeText, but with a list of choices, kept in the order given.
RegisterEntryField officeChoice(const QString& label, const QString& key, QStringList choices) {
    return {.shape = {.label = label, .key = key, .choices = std::move(choices)}};
}

// The time comes from the clock provider, not from the system directly, so replacing that
// provider's clock also changes the ids and dates of new records.
QDateTime officeNow(ProviderContainer& container) {
    return container.read(clockProvider)->now();
}

} // namespace

// The button's lambda captures this while the screen is still being built. That works because it
// uses the screen when the button is pressed, not during construction.
ComplaintRegisterScreen::ComplaintRegisterScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container),
      list_(RegisterListScreen::fillWithCards(
          *this, container,
          {.emptyText = QStringLiteral("No complaints logged."),
           .failureDisplay = FailureDisplay::errorAndMessage,
           .cards = searchableRegisterCards(QStringLiteral("Search Complaints by Number, Name, Category..."),
                                            QStringLiteral("Log Complaint"), [this] { openEntryForm(); })})) {
    // Follows the same provider that the entry form saves through, so a logged complaint shows up
    // here after the reload.
    list_->showCardsOf<Complaint>(complaintsProvider, [this](const Complaint& complaint) {
        // The letter is the first character of the priority, "H" for "High", and is empty if the
        // priority is. Passing all texts to one arg call fills the places in a single pass, so a
        // title that itself holds "%1" is shown as typed: number "CMP-7" and title "Fan %1" give
        // "[CMP-7] Fan %1".
        return officeCard(*this,
                          {.letter = complaint.priority.left(1),
                           .title = QStringLiteral("[%1] %2").arg(complaint.complaintNumber, complaint.title),
                           .subtitle = QStringLiteral("By: %1 | Type: %2 | Status: %3")
                                           .arg(complaint.submittedBy, complaint.category, complaint.status)},
                          QStringLiteral("View/Update"), complaint.createdDate);
    });
}

// The field keys and the registerEntryValue calls in the save callback form pairs; renaming one
// without the other breaks the link between the form and the record. The callback captures this,
// so the screen must still exist when the form is saved.
RegisterEntryDialog* ComplaintRegisterScreen::openEntryForm() {
    return RegisterEntryDialog::open(
        *this,
        {.title = QStringLiteral("Log Complaint"),
         .fields = {officeChoice(QStringLiteral("Type"), QStringLiteral("type"),
                                 {QStringLiteral("Parent"), QStringLiteral("Student"), QStringLiteral("Staff"),
                                  QStringLiteral("Other")}),
                    officeText(QStringLiteral("Category"), QStringLiteral("category")),
                    officeChoice(QStringLiteral("Priority"), QStringLiteral("priority"),
                                 {QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")}),
                    officeText(QStringLiteral("Submitted By"), QStringLiteral("submittedBy")),
                    officeText(QStringLiteral("Title"), QStringLiteral("title")),
                    officeText(QStringLiteral("Description"), QStringLiteral("description"), helpdeskDescriptionLines)},
         .save =
             [this](const RegisterFieldValues& values) {
                 // Taken once and used for the id, the number and the date, so the three agree.
                 // Reading the clock for each could give them different times.
                 const QDateTime now = officeNow(container_);
                 Complaint complaint;
                 complaint.id = registerStampId(now);
                 // Made from the same stamp as the id, so the number is always the id with "CMP-"
                 // in front.
                 complaint.complaintNumber = QStringLiteral("CMP-") + registerStampId(now);
                 complaint.type = registerEntryValue(values, QStringLiteral("type"));
                 complaint.category = registerEntryValue(values, QStringLiteral("category"));
                 complaint.priority = registerEntryValue(values, QStringLiteral("priority"));
                 complaint.submittedBy = registerEntryValue(values, QStringLiteral("submittedBy"));
                 complaint.title = registerEntryValue(values, QStringLiteral("title"));
                 complaint.description = registerEntryValue(values, QStringLiteral("description"));
                 complaint.createdDate = registerStampText(now);
                 // Status is not set above and so keeps its default "Pending", while assignedTo,
                 // resolvedDate and resolutionNotes stay absent and are stored as null. The result
                 // goes back to the dialog, which needs it to tell a failed save from a good one.
                 return container_.notifier(complaintsProvider).saveComplaint(complaint);
             },
         .savedMessage = QStringLiteral("Complaint logged")});
}

ServiceRequestsScreen::ServiceRequestsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container),
      list_(RegisterListScreen::fillWithCards(
          *this, container,
          {.emptyText = QStringLiteral("No service requests."),
           .failureDisplay = FailureDisplay::errorAndMessage,
           .cards = searchableRegisterCards(QStringLiteral("Search Requests"), QStringLiteral("Raise Request"),
                                            [this] { openEntryForm(); })})) {
    // Unlike complaints, these cards carry a fixed icon in place of a letter, since a request has
    // no priority to take one from.
    list_->showCardsOf<ServiceRequest>(serviceRequestsProvider, [this](const ServiceRequest& request) {
        // A request of category "Repair" by "Office" with the default status reads "Category:
        // Repair | By: Office | Status: Pending".
        return officeCard(*this,
                          {.icon = {.name = QStringLiteral("build"), .size = 28},
                           .title = request.title,
                           .subtitle = QStringLiteral("Category: %1 | By: %2 | Status: %3")
                                           .arg(request.category, request.submittedBy, request.status)},
                          QStringLiteral("Update Status"), request.date);
    });
}

// Asks for everything a request needs except the id, date and status: the first two come from the
// clock and the last from the struct's default.
RegisterEntryDialog* ServiceRequestsScreen::openEntryForm() {
    return RegisterEntryDialog::open(
        *this,
        {.title = QStringLiteral("Raise Request"),
         .fields = {officeText(QStringLiteral("Title"), QStringLiteral("title")),
                    officeText(QStringLiteral("Category"), QStringLiteral("category")),
                    officeText(QStringLiteral("Description"), QStringLiteral("description"), helpdeskDescriptionLines),
                    officeText(QStringLiteral("Submitted By"), QStringLiteral("submittedBy"))},
         .save =
             [this](const RegisterFieldValues& values) {
                 // One reading serves both the id and the date, so they describe the same moment.
                 const QDateTime now = officeNow(container_);
                 ServiceRequest request;
                 request.id = registerStampId(now);
                 request.title = registerEntryValue(values, QStringLiteral("title"));
                 request.category = registerEntryValue(values, QStringLiteral("category"));
                 request.description = registerEntryValue(values, QStringLiteral("description"));
                 request.submittedBy = registerEntryValue(values, QStringLiteral("submittedBy"));
                 request.date = registerStampText(now);
                 // Saving through the notifier, not the repository, is what makes the list on this
                 // screen load again.
                 return container_.notifier(serviceRequestsProvider).saveServiceRequest(request);
             },
         .savedMessage = QStringLiteral("Service request raised")});
}

SuggestionBoxScreen::SuggestionBoxScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container),
      list_(RegisterListScreen::fillWithCards(
          *this, container,
          {.emptyText = QStringLiteral("No suggestions yet."),
           .failureDisplay = FailureDisplay::errorAndMessage,
           .cards = searchableRegisterCards(QStringLiteral("Search Suggestions"), QStringLiteral("New Suggestion"),
                                            [this] { openEntryForm(); })})) {
    list_->showCardsOf<Suggestion>(suggestionsProvider, [this](const Suggestion& suggestion) {
        // The icon's colour is fixed and does not follow the status, which appears in the subtitle
        // as text.
        return officeCard(*this,
                          {.icon = {.name = QStringLiteral("lightbulb"), .size = 28, .color = QColor(0xFF, 0xC1, 0x07)},
                           .title = suggestion.title,
                           .subtitle = QStringLiteral("By: %1 | Dept: %2 | Status: %3")
                                           .arg(suggestion.submittedBy, suggestion.department, suggestion.status)},
                          QStringLiteral("Review"), suggestion.date);
    });
}

// Each text required when a suggestion is read back has a source here: four come from the form,
// while the id and date come from the clock.
RegisterEntryDialog* SuggestionBoxScreen::openEntryForm() {
    return RegisterEntryDialog::open(
        *this,
        {.title = QStringLiteral("New Suggestion"),
         .fields = {officeText(QStringLiteral("Title"), QStringLiteral("title")),
                    officeText(QStringLiteral("Description"), QStringLiteral("description"), helpdeskDescriptionLines),
                    officeText(QStringLiteral("Submitted By"), QStringLiteral("submittedBy")),
                    officeText(QStringLiteral("Department"), QStringLiteral("department"))},
         .save =
             [this](const RegisterFieldValues& values) {
                 const QDateTime now = officeNow(container_);
                 Suggestion suggestion;
                 suggestion.id = registerStampId(now);
                 suggestion.title = registerEntryValue(values, QStringLiteral("title"));
                 suggestion.description = registerEntryValue(values, QStringLiteral("description"));
                 suggestion.submittedBy = registerEntryValue(values, QStringLiteral("submittedBy"));
                 suggestion.department = registerEntryValue(values, QStringLiteral("department"));
                 suggestion.date = registerStampText(now);
                 // The local suggestion is passed by reference down to the repository, so the save
                 // has to be done with it before this callback returns.
                 return container_.notifier(suggestionsProvider).saveSuggestion(suggestion);
             },
         .savedMessage = QStringLiteral("Suggestion saved")});
}

} // namespace morvik
