#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/push/communication_category.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/communication/domain/communication_campaign.h"
#include "app/features/communication/domain/communication_vocabulary.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace morvik {

template <class T> class AppDropdownField;
class ChoiceChecklist;
class DatePickerDialog;
class ListTile;
class MorvikPrimaryButton;
class MorvikTextField;
class ProviderContainer;
class TimePickerDialog;

// Composes a campaign and saves it as a draft, as scheduled or for sending at once (then dispatching it),
// beside the school's newest campaigns, whose drafts can be sent from their rows.
class CommunicationCampaignsScreen final : public QWidget {
    Q_OBJECT

public:
    static const QStringList priorities;
    static const QStringList audienceRoles;
    static constexpr qint64 schedulePickerRangeSeconds = 365LL * 24 * 60 * 60;

    explicit CommunicationCampaignsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // "No schedule", or "Scheduled: " with the date in the short month form and the 24-hour time.
    static QString scheduleText(const std::optional<QDateTime>& schedule);

    MorvikTextField* titleField() const { return title_; }
    MorvikTextField* bodyField() const { return body_; }
    AppDropdownField<CommunicationCategory>* categoryField() const { return category_; }
    AppDropdownField<QString>* priorityField() const { return priority_; }
    QPushButton* channelChip(CommunicationChannel channel) const;
    QPushButton* roleChip(const QString& role) const;
    // The school's classes, sections and users, each ticked by name.
    ChoiceChecklist* classesChoice() const { return classes_; }
    ChoiceChecklist* sectionsChoice() const { return sections_; }
    ChoiceChecklist* usersChoice() const { return users_; }
    QLabel* scheduleLabel() const { return scheduleLabel_; }
    QPushButton* pickScheduleButton() const { return pickSchedule_; }
    MorvikPrimaryButton* saveDraftButton() const { return saveDraft_; }
    QPushButton* scheduleButton() const { return schedule_; }
    QPushButton* sendNowButton() const { return sendNow_; }

    const std::vector<CommunicationChannel>& chosenChannels() const { return channels_; }
    const QStringList& chosenRoles() const { return roles_; }
    const std::optional<QDateTime>& schedule() const { return scheduleAt_; }
    bool isSaving() const { return saving_; }

    // The rows of the campaign list as shown, and the send button of a row (null for other than drafts).
    std::vector<ListTile*> campaignRows() const;
    static QToolButton* sendButtonOf(const ListTile& row);
    // What the list pane says instead of rows ("No campaigns", a failure), empty while it shows rows.
    QString listMessage() const;
    bool isListLoading() const { return !campaigns_; }

    // What "Pick schedule" does: opens the date picker, then, once a date is picked, the time picker.
    DatePickerDialog* pickSchedule();
    // The time picker while it is open, else null.
    TimePickerDialog* timePicker() const;

    // What the three buttons do.
    void save(CampaignStatus status);

private:
    QWidget* buildForm();
    QWidget* buildChips(QWidget* parent);
    QDateTime now() const;
    std::optional<QString> schoolId() const;
    CommunicationCampaign campaignOf(CampaignStatus status) const;
    void openTimePicker(const QDate& day);
    // "Campaign <status>", with the reason it failed when there is one.
    void finishSave(CampaignStatus status, const QString& reason = {});
    void setSaving(bool saving);
    void toggleChannel(CommunicationChannel channel, bool on);
    void toggleRole(const QString& role, bool on);
    void renderChips();
    void renderSchedule();
    void watchCampaigns();
    // Reads the school's classes, sections and users a page per turn of the event loop.
    void loadAudience();
    void renderCampaigns();
    QWidget* campaignRow(const CommunicationCampaign& campaign);
    void dispatchFromRow(const CommunicationCampaign& campaign);

    ProviderContainer& container_;
    ConsumerScope scope_;
    Subscription campaignsWatch_;
    std::optional<FailureOr<std::vector<CommunicationCampaign>>> campaigns_;

    MorvikTextField* title_;
    MorvikTextField* body_;
    AppDropdownField<CommunicationCategory>* category_;
    AppDropdownField<QString>* priority_;
    std::vector<QPushButton*> channelChips_;
    std::vector<QPushButton*> roleChips_;
    ChoiceChecklist* classes_;
    int audienceGeneration_ = 0;
    ChoiceChecklist* sections_;
    ChoiceChecklist* users_;
    QLabel* scheduleLabel_;
    QPushButton* pickSchedule_;
    MorvikPrimaryButton* saveDraft_;
    QPushButton* schedule_;
    QPushButton* sendNow_;
    QVBoxLayout* listColumn_;
    QPointer<TimePickerDialog> timePicker_;

    std::vector<CommunicationChannel> channels_{CommunicationChannel::fcm};
    QStringList roles_;
    std::optional<QDateTime> scheduleAt_;
    bool saving_ = false;
};

} // namespace morvik
