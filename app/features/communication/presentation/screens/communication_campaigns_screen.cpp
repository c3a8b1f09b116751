/*
 * Puts a form for composing a campaign beside a live list of the school's campaigns. The form's
 * three buttons all go through one save that differs by status; sending also dispatches the stored
 * campaign and finishes when the answer arrives. The list is never edited directly: the
 * repository's watch delivers a whole new list, and the rows are rebuilt from it. A change of
 * school restarts both the watch and the read of classes, sections and users. Answers that arrive
 * late are checked first, by a generation number for the audience and by a guarded pointer to the
 * screen for the repository.
 */
#include "app/features/communication/presentation/screens/communication_campaigns_screen.h"

#include "app/core/async/step_per_turn.h"
#include "app/core/errors/failure.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/forms/time_picker_dialog.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/widgets/choice_checklist.h"
#include "app/core/presentation/widgets/filter_chip.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/communication/data/campaign_audience_read.h"
#include "app/features/communication/presentation/campaign_providers.h"

#include "morvik/platform/clock.h"

#include <QtCore/QLocale>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <array>

namespace morvik {

namespace {

// The channel chips in the order the screen offers them.
constexpr std::array campaignChannelChips{CommunicationChannel::fcm, CommunicationChannel::whatsapp,
                                          CommunicationChannel::email, CommunicationChannel::sms};

// Walks the enum by number from 0 up to general, so it relies on the values having no gaps and on
// general being the last; a category placed after it would not be offered.
std::vector<DropdownItem<CommunicationCategory>> campaignCategoryItems() {
    std::vector<DropdownItem<CommunicationCategory>> items;
    for (int at = 0; at <= static_cast<int>(CommunicationCategory::general); ++at) {
        const auto category = static_cast<CommunicationCategory>(at);
        items.push_back({category, communicationCategoryLabel(category)});
    }
    return items;
}

// Each text is both value and label, so what the dropdown shows is exactly what the campaign
// stores.
std::vector<DropdownItem<QString>> campaignTextItems(const QStringList& texts) {
    std::vector<DropdownItem<QString>> items;
    for (const QString& text : texts)
        items.push_back({text, text});
    return items;
}

// After a dispatch: how its items stand and who it could not reach ("25 simulated · 5 parents have no
// mobile number").
QString campaignFiguresText(const Json& stats) {
    QStringList parts;
    // Keys are tried in this fixed order, and one that is missing, not an integer, or not above
    // zero adds nothing. Stats of 12 sent, 0 failed and 3 waiting give "12 sent · 3 waiting".
    for (const char* figure : {"sent", "simulated", "failed", "waiting"})
        if (const auto found = stats.find(figure);
            found != stats.end() && found->is_number_integer() && found->get<qint64>() > 0)
            parts << QString::number(found->get<qint64>()) + QLatin1Char(' ') + QString::fromLatin1(figure);
    // The types are checked before reading because a get of the wrong type would throw; an entry
    // that is not an object with a string "text" is passed over.
    if (const auto unreachable = stats.find("unreachable"); unreachable != stats.end() && unreachable->is_array())
        for (const Json& left : *unreachable)
            if (left.is_object() && left.contains("text") && left["text"].is_string())
                parts << fromStd(left["text"].get<std::string>());
    return parts.join(QStringLiteral(" · "));
}

// Builds two lines, status with category and then the channels, and a third only when there are
// figures to show, so a campaign without them gets no blank line.
QString campaignRowSubtitle(const CommunicationCampaign& campaign) {
    QStringList channels;
    for (const CommunicationChannel channel : campaign.channels)
        channels << communicationChannelLabel(channel);
    QString subtitle = campaignStatusLabel(campaign.status) + QStringLiteral(" · ") +
                       communicationCategoryLabel(campaign.category) + QLatin1Char('\n') +
                       channels.join(QStringLiteral(", "));
    if (const QString figures = campaignFiguresText(campaign.stats); !figures.isEmpty())
        subtitle += QLatin1Char('\n') + figures;
    return subtitle;
}

// Later, not at once: the send button that asked for the new list may still be inside its click.
void clearCampaignLayout(QVBoxLayout& layout) {
    // Taking an item out hands it to the caller, hence the delete. Deleting the item does not
    // delete its widget, and the stretch at the end has no widget at all.
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once, since the widget lives on until the event loop runs again and would
            // otherwise show among the new rows.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// What the list pane says in place of rows: nothing while loading or with rows to show.
QString campaignListMessage(const std::optional<FailureOr<std::vector<CommunicationCampaign>>>& campaigns) {
    // The optional and the result inside it give three states: no value means still loading, a
    // failure gives its text, and a list gives a message only when it is empty. The caller has to
    // tell loading from rows itself, as both return an empty text.
    if (!campaigns) return {};
    if (!*campaigns) return failureText(campaigns->failure());
    return campaigns->value().empty() ? QStringLiteral("No campaigns") : QString();
}

} // namespace

// The first entry is the form's starting choice and also the fallback when the dropdown holds
// none.
const QStringList CommunicationCampaignsScreen::priorities{QStringLiteral("Normal"), QStringLiteral("High"),
                                                           QStringLiteral("Emergency")};
// These texts are the chip labels and the values stored in a campaign. Role chips are found by
// position in this list.
const QStringList CommunicationCampaignsScreen::audienceRoles{QStringLiteral("student"), QStringLiteral("parent"),
                                                              QStringLiteral("teacher"), QStringLiteral("staff"),
                                                              QStringLiteral("schooladmin")};

// The C locale keeps the month names English whatever the system language, and the time is in
// 24-hour form, so half past two in the afternoon ends in "14:30".
QString CommunicationCampaignsScreen::scheduleText(const std::optional<QDateTime>& schedule) {
    if (!schedule) return QStringLiteral("No schedule");
    return QStringLiteral("Scheduled: ") + QLocale::c().toString(schedule->date(), QStringLiteral("MMM d, yyyy")) +
           QLatin1Char(' ') + schedule->time().toString(QStringLiteral("HH:mm"));
}

// The widgets are made without a parent here and get one when buildForm adds them to its layout.
// The button handlers capture the screen during initialisation, which works because they run only
// on a press, after construction.
CommunicationCampaignsScreen::CommunicationCampaignsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container),
      title_(new MorvikTextField({.label = QStringLiteral("Title")})),
      body_(new MorvikTextField({.label = QStringLiteral("Body"), .maxLines = 5})),
      category_(new AppDropdownField<CommunicationCategory>({.label = QStringLiteral("Category"),
                                                             .value = CommunicationCategory::announcement,
                                                             .items = campaignCategoryItems()})),
      priority_(new AppDropdownField<QString>(
          {.label = QStringLiteral("Priority"), .value = priorities.front(), .items = campaignTextItems(priorities)})),
      classes_(new ChoiceChecklist({.heading = QStringLiteral("Classes"), .emptyText = QStringLiteral("No classes")})),
      sections_(
          new ChoiceChecklist({.heading = QStringLiteral("Sections"), .emptyText = QStringLiteral("No sections")})),
      users_(new ChoiceChecklist({.heading = QStringLiteral("Users"),
                                  .emptyText = QStringLiteral("No users"),
                                  .filterLabel = QStringLiteral("Find a user")})),
      scheduleLabel_(new QLabel), pickSchedule_(new QPushButton(QStringLiteral("Pick schedule"))),
      saveDraft_(new MorvikPrimaryButton(QStringLiteral("Save Draft"),
                                         {.onPressed = [this] { save(CampaignStatus::draft); }})),
      schedule_(new IconPushButton(ButtonKind::outlined, {}, QStringLiteral("Schedule"),
                                   [this] { save(CampaignStatus::scheduled); })),
      sendNow_(new IconPushButton(ButtonKind::tonal, {}, QStringLiteral("Send Now"),
                                  [this] { save(CampaignStatus::sending); })),
      listColumn_(new QVBoxLayout) {
    setObjectName(QStringLiteral("communicationCampaignsScreen"));
    auto* panes = new QHBoxLayout(this);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    // The form and the list share the width 5 to 4, about 500 and 400 of 900 pixels.
    panes->addWidget(makePlainScrollArea(buildForm(), this), 5);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    panes->addWidget(divider);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("campaignList"));
    list->setLayout(listColumn_);
    listColumn_->setContentsMargins(16, 16, 16, 16);
    listColumn_->setSpacing(0);
    panes->addWidget(makePlainScrollArea(list, this), 4);

    // Has to follow buildForm, which creates the chips that renderChips goes through by index.
    renderChips();
    renderSchedule();
    // A new repository (another user, another database) or another school in effect lists anew.
    scope_.watch(campaignRepositoryProvider, [this](const auto&) { watchCampaigns(); });
    // The audience is read again too, because the read is made for one school.
    scope_.watch(effectiveSchoolIdProvider, [this](const auto&) {
        watchCampaigns();
        loadAudience();
    });
    watchCampaigns();
    loadAudience();
}

// Reads the choices for all three checklists in one go, a step per turn of the event loop, so the
// window stays responsive. The three move together: all loading, all failed with the same error,
// or all filled.
void CommunicationCampaignsScreen::loadAudience() {
    using Choices = AsyncValue<std::vector<NamedChoice>>;
    const std::shared_ptr<DocumentDatabase> database = container_.read(documentDatabaseProvider);
    if (!database) {
        for (ChoiceChecklist* choice : {classes_, sections_, users_})
            choice->setChoices(Choices::error(documentDatabaseUnavailable()));
        return;
    }
    for (ChoiceChecklist* choice : {classes_, sections_, users_})
        choice->setChoices(Choices::loading());
    // Shared by the step and the completion callback, so the read lives until both are done with
    // it.
    const auto read = std::make_shared<CampaignAudienceRead>(*database, schoolId());
    // Each load takes the next number and remembers it. If load 1 is still running when a change
    // of school starts load 2, the field holds 2 and load 1 ends without touching the checklists.
    const int generation = ++audienceGeneration_;
    runStepPerTurn(
        this, [read] { return read->step(); },
        [this, read, generation] {
            // A later load (another school in effect) has taken over.
            if (generation != audienceGeneration_) return;
            const FailureOr<CampaignAudience> audience = read->result();
            if (!audience) {
                for (ChoiceChecklist* choice : {classes_, sections_, users_})
                    choice->setChoices(Choices::error(audience.failure()));
                return;
            }
            classes_->setChoices(Choices::data(audience->classes));
            sections_->setChoices(Choices::data(audience->sections));
            users_->setChoices(Choices::data(audience->users));
        });
}

// Sets the names, the order and the layout of the fields made in the constructor. Adding them to
// the column is what makes them children of the form.
QWidget* CommunicationCampaignsScreen::buildForm() {
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    title_->setObjectName(QStringLiteral("campaignTitle"));
    body_->setObjectName(QStringLiteral("campaignBody"));
    category_->setObjectName(QStringLiteral("campaignCategory"));
    priority_->setObjectName(QStringLiteral("campaignPriority"));
    classes_->setObjectName(QStringLiteral("campaignClasses"));
    sections_->setObjectName(QStringLiteral("campaignSections"));
    users_->setObjectName(QStringLiteral("campaignUsers"));
    column->addWidget(title_);
    column->addWidget(body_);
    column->addWidget(category_);
    column->addWidget(priority_);
    column->addWidget(buildChips(form));
    column->addWidget(classes_);
    column->addWidget(sections_);
    column->addWidget(users_);

    auto* scheduleRow = new QHBoxLayout;
    scheduleLabel_->setObjectName(QStringLiteral("campaignSchedule"));
    scheduleLabel_->setWordWrap(true);
    // The stretch lets the wrapping text take the spare width, with the button at its right.
    scheduleRow->addWidget(scheduleLabel_, 1);
    pickSchedule_->setObjectName(QStringLiteral("campaignPickSchedule"));
    pickSchedule_->setProperty("buttonStyle", QStringLiteral("text"));
    connect(pickSchedule_, &QPushButton::clicked, this, [this] { pickSchedule(); });
    scheduleRow->addWidget(pickSchedule_);
    column->addLayout(scheduleRow);

    auto* buttonRow = new QWidget;
    auto* buttons = new FlowLayout(8, buttonRow);
    saveDraft_->setObjectName(QStringLiteral("campaignSaveDraft"));
    schedule_->setObjectName(QStringLiteral("campaignScheduleSave"));
    sendNow_->setObjectName(QStringLiteral("campaignSendNow"));
    // A braced list needs a single element type, so the first button is cast to the base class
    // that the other two pointers already have.
    for (QPushButton* button : {static_cast<QPushButton*>(saveDraft_), schedule_, sendNow_}) {
        // The tonal button's own style sheet drops the border that gives the others their height.
        button->setMinimumHeight(saveDraft_->sizeHint().height());
        buttons->addWidget(button);
    }
    column->addWidget(buttonRow);
    column->addStretch(1);
    return form;
}

// Appends the chips in the order of the channel array and the role list, and the lookups by index
// depend on that match. It must therefore run once only.
QWidget* CommunicationCampaignsScreen::buildChips(QWidget* parent) {
    auto* chips = new QWidget(parent);
    auto* column = new QVBoxLayout(chips);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(sectionHeading(QStringLiteral("Channels")));
    auto* channelRow = new QWidget;
    auto* channelFlow = new FlowLayout(8, channelRow);
    for (const CommunicationChannel channel : campaignChannelChips) {
        QPushButton* chip = filterChip(communicationChannelLabel(channel), QStringLiteral("campaignChannelChip"));
        // The flag is the chip's new checked state after the click.
        connect(chip, &QPushButton::clicked, this, [this, channel](bool on) { toggleChannel(channel, on); });
        channelChips_.push_back(chip);
        channelFlow->addWidget(chip);
    }
    column->addWidget(channelRow);
    column->addWidget(sectionHeading(QStringLiteral("Audience roles")));
    auto* roleRow = new QWidget;
    auto* roleFlow = new FlowLayout(8, roleRow);
    for (const QString& role : audienceRoles) {
        QPushButton* chip = filterChip(role, QStringLiteral("campaignRoleChip"));
        connect(chip, &QPushButton::clicked, this, [this, role](bool on) { toggleRole(role, on); });
        roleChips_.push_back(chip);
        roleFlow->addWidget(chip);
    }
    column->addWidget(roleRow);
    return chips;
}

// The chip stands at the same index as its channel, email at 2 for instance. The channel must be
// one of the four offered.
QPushButton* CommunicationCampaignsScreen::channelChip(CommunicationChannel channel) const {
    const auto found = std::ranges::find(campaignChannelChips, channel);
    return channelChips_[static_cast<std::size_t>(found - campaignChannelChips.begin())];
}

// A role that is not in the list gives null; "teacher" is at index 2.
QPushButton* CommunicationCampaignsScreen::roleChip(const QString& role) const {
    const qsizetype at = audienceRoles.indexOf(role);
    return at < 0 ? nullptr : roleChips_[static_cast<std::size_t>(at)];
}

// Removing before adding keeps a channel from appearing twice. The list is in order of choosing:
// with push and email on, turning push off and on again leaves email first.
void CommunicationCampaignsScreen::toggleChannel(CommunicationChannel channel, bool on) {
    std::erase(channels_, channel);
    if (on) channels_.push_back(channel);
    renderChips();
}

// Works as toggleChannel does: an earlier entry goes first, then the role is added at the end if
// it is on.
void CommunicationCampaignsScreen::toggleRole(const QString& role, bool on) {
    roles_.removeAll(role);
    if (on) roles_ << role;
    renderChips();
}

// Sets every chip from the chosen lists, which are the source of truth. Checking a chip in code
// does not emit clicked, so this cannot call the toggles again.
void CommunicationCampaignsScreen::renderChips() {
    for (std::size_t at = 0; at < campaignChannelChips.size(); ++at)
        channelChips_[at]->setChecked(std::ranges::find(channels_, campaignChannelChips[at]) != channels_.end());
    for (qsizetype at = 0; at < audienceRoles.size(); ++at)
        roleChips_[static_cast<std::size_t>(at)]->setChecked(roles_.contains(audienceRoles[at]));
}

void CommunicationCampaignsScreen::renderSchedule() {
    scheduleLabel_->setText(scheduleText(scheduleAt_));
}

// Takes the provided clock where there is one, so the time can be set from outside, and the system
// time otherwise.
QDateTime CommunicationCampaignsScreen::now() const {
    const Clock* clock = container_.read(clockProvider);
    return clock ? clock->now() : QDateTime::currentDateTime();
}

// The school in effect wins over the signed-in user's own. The result is empty when there is
// neither, which includes nobody being signed in.
std::optional<QString> CommunicationCampaignsScreen::schoolId() const {
    if (std::optional<QString> effective = container_.read(effectiveSchoolIdProvider)) return effective;
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    return user ? user->schoolId : std::nullopt;
}

// First of two steps: an accepted day opens the time picker, and only an accepted time changes the
// schedule, so cancelling either one keeps the earlier choice.
DatePickerDialog* CommunicationCampaignsScreen::pickSchedule() {
    const QDateTime at = now();
    auto* picker =
        new DatePickerDialog(at.addSecs(3600).date(), this, at.date(), at.addSecs(schedulePickerRangeSeconds).date());
    // The dialog deletes itself once closed, so the returned pointer is good only while it is
    // open. The deletion is deferred, which is why the accepted handler can still read the chosen
    // day.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::accepted, this, [this, picker] { openTimePicker(picker->selectedDate()); });
    picker->open();
    return picker;
}

// The day is carried into the handler by value, since the date picker it came from is gone by the
// time a time is accepted.
void CommunicationCampaignsScreen::openTimePicker(const QDate& day) {
    auto* picker = new TimePickerDialog(now().time(), this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    timePicker_ = picker;
    connect(picker, &QDialog::accepted, this, [this, picker, day] {
        // Day and time are joined as local time, the zone the user picked them in.
        scheduleAt_ = QDateTime(day, picker->selectedTime(), Qt::LocalTime);
        renderSchedule();
    });
    picker->open();
}

TimePickerDialog* CommunicationCampaignsScreen::timePicker() const {
    return timePicker_;
}

// Collects the form into a new campaign that has no id yet; saving returns one. It only reads, so
// a failed save leaves the form as it was.
CommunicationCampaign CommunicationCampaignsScreen::campaignOf(CampaignStatus status) const {
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    CommunicationCampaign campaign;
    campaign.title = title_->text().trimmed();
    campaign.body = body_->text().trimmed();
    campaign.category = category_->value().value_or(CommunicationCategory::announcement);
    campaign.channels = channels_;
    campaign.status = status;
    campaign.createdAt = now();
    campaign.schoolId = schoolId();
    campaign.priority = priority_->value().value_or(priorities.front());
    campaign.audienceRoles = roles_;
    campaign.classIds = classes_->chosenIds();
    campaign.sectionIds = sections_->chosenIds();
    campaign.userIds = users_->chosenIds();
    // Only a scheduled campaign carries the picked time; a draft or a campaign sent at once leaves
    // it out even when one is shown in the form.
    if (status == CampaignStatus::scheduled) campaign.scheduledAt = scheduleAt_;
    if (user) campaign.createdBy = user->uid;
    return campaign;
}

// Checks the form, stores the campaign, and for a send dispatches it as well. Once saving is
// switched on, every way out has to switch it off again, here on a failed save and otherwise in
// finishSave.
void CommunicationCampaignsScreen::save(CampaignStatus status) {
    // A send stays open until its dispatch answers, so a second press in the meantime must not
    // store the campaign again.
    if (saving_) return;
    // Text of spaces alone counts as empty. The check comes before saving is switched on, so
    // returning here has nothing to undo.
    if (title_->text().trimmed().isEmpty() || body_->text().trimmed().isEmpty()) {
        showSnackBar(*this, QStringLiteral("Title and body required"));
        return;
    }
    setSaving(true);
    CommunicationCampaign campaign = campaignOf(status);
    const std::shared_ptr<CampaignRepository> repository = container_.read(campaignRepositoryProvider);
    // A missing repository becomes an ordinary failure, so both cases share the handling below.
    const FailureOr<QString> id =
        repository ? repository->save(campaign) : FailureOr<QString>(documentDatabaseUnavailable());
    if (!id) {
        // The title and body stay in place, so the user can press again without retyping.
        showSnackBar(*this, id.failure().message);
        setSaving(false);
        return;
    }
    // Drafts and scheduled campaigns are finished once stored; only a send goes on to the
    // dispatch.
    if (status != CampaignStatus::sending) return finishSave(status);
    // The dispatch has to refer to the campaign just stored, and the copy built from the form does
    // not have that id.
    campaign.id = *id;
    // The message tells how the sending ended, as the list then shows it: sent, or failed and why.
    repository->dispatch(campaign, [self = QPointer(this)](const FailureOr<CampaignDispatched>& dispatched) {
        // The answer may come after the screen has been closed, and the guarded pointer is null
        // then.
        if (!self) return;
        // Queued, not yet sent: the row follows its items as the queue sends them.
        if (dispatched) return self->finishSave(CampaignStatus::sending, dispatched->unreachableText());
        self->finishSave(CampaignStatus::failed, dispatched.failure().message);
    });
}

// The reason follows a colon when there is one: a status label "Failed" with the reason "no
// network" reads "Campaign failed: no network".
void CommunicationCampaignsScreen::finishSave(CampaignStatus status, const QString& reason) {
    const QString message = QStringLiteral("Campaign ") + campaignStatusLabel(status).toLower();
    showSnackBar(*this, reason.isEmpty() ? message : message + QStringLiteral(": ") + reason);
    // The campaign is stored by now, even when its dispatch failed, so the texts can go. Category,
    // priority, channels, audience and schedule stay as chosen for the next one.
    title_->setText({});
    body_->setText({});
    setSaving(false);
}

// The flag and the three buttons change together; the draft button shows the progress whichever
// button was pressed.
void CommunicationCampaignsScreen::setSaving(bool saving) {
    saving_ = saving;
    saveDraft_->setLoading(saving);
    schedule_->setEnabled(!saving);
    sendNow_->setEnabled(!saving);
}

void CommunicationCampaignsScreen::watchCampaigns() {
    // The old watch is let go before the list is emptied, so that a former school or repository no
    // longer feeds the new list.
    campaignsWatch_ = {};
    // No value means loading, which the render below shows as a busy indicator.
    campaigns_.reset();
    const std::shared_ptr<CampaignRepository> repository = container_.read(campaignRepositoryProvider);
    if (!repository) {
        campaigns_ = FailureOr<std::vector<CommunicationCampaign>>(documentDatabaseUnavailable());
        return renderCampaigns();
    }
    // Drawn before the watch starts, so that a list delivered at once is not covered by the busy
    // indicator.
    renderCampaigns();
    campaignsWatch_ = repository->watch(
        schoolId(), [self = QPointer(this)](const FailureOr<std::vector<CommunicationCampaign>>& list) {
            // Guards against a list that arrives after the screen is gone.
            if (!self) return;
            self->campaigns_ = list;
            self->renderCampaigns();
        });
}

// Rebuilds the whole column from the current state: a busy indicator, a message, or the rows.
void CommunicationCampaignsScreen::renderCampaigns() {
    clearCampaignLayout(*listColumn_);
    if (!campaigns_) {
        listColumn_->addWidget(centredBusyIndicator());
    } else if (const QString message = campaignListMessage(campaigns_); !message.isEmpty()) {
        listColumn_->addWidget(centredMessage(message));
    } else {
        bool first = true;
        for (const CommunicationCampaign& campaign : campaigns_->value()) {
            // Dividers go between rows only, so 3 campaigns have 2.
            if (!first) listColumn_->addWidget(themedDivider());
            first = false;
            listColumn_->addWidget(campaignRow(campaign));
        }
    }
    // Takes up the space left over, so that few rows stay at the top. The next clearing removes it
    // with the rest.
    listColumn_->addStretch(1);
}

QWidget* CommunicationCampaignsScreen::campaignRow(const CommunicationCampaign& campaign) {
    // Stays null for the other statuses, and their rows then have nothing at the end.
    QToolButton* send = nullptr;
    // A draft, or one that failed or is still sending: sending again queues only what did not go.
    if (campaign.status == CampaignStatus::draft || campaign.status == CampaignStatus::failed ||
        campaign.status == CampaignStatus::sending) {
        send = iconToolButton(QStringLiteral("send"), QStringLiteral("Send"), QStringLiteral("campaignSend"));
        // The campaign is copied into the handler, because the list it comes from may be replaced
        // before the click.
        connect(send, &QToolButton::clicked, this, [this, campaign] { dispatchFromRow(campaign); });
    }
    auto* row = new ListTile(
        {.title = campaign.title, .subtitle = campaignRowSubtitle(campaign), .trailing = send, .dense = true});
    row->setObjectName(QStringLiteral("campaignRow"));
    return row;
}

// Sends a campaign that is already stored, so unlike save it leaves the form and its saving state
// alone. Without a repository it does nothing.
void CommunicationCampaignsScreen::dispatchFromRow(const CommunicationCampaign& campaign) {
    const std::shared_ptr<CampaignRepository> repository = container_.read(campaignRepositoryProvider);
    // The row changes as the list hears the new status; a refused or failed dispatch shows there too.
    if (repository) repository->dispatch(campaign, [](const FailureOr<CampaignDispatched>&) {});
}

// Picks the rows out of the layout by type, in list order; dividers, messages and the stretch fail
// the cast and are skipped. Old rows awaiting deletion have already left the layout, so they are
// not returned.
std::vector<ListTile*> CommunicationCampaignsScreen::campaignRows() const {
    std::vector<ListTile*> rows;
    for (int at = 0; at < listColumn_->count(); ++at)
        if (auto* row = qobject_cast<ListTile*>(listColumn_->itemAt(at)->widget())) rows.push_back(row);
    return rows;
}

// Null for a row whose status offers no sending.
QToolButton* CommunicationCampaignsScreen::sendButtonOf(const ListTile& row) {
    return qobject_cast<QToolButton*>(row.trailing());
}

// Uses the same function as the drawing, so it returns the very text the pane shows; it is empty
// while loading and when there are rows.
QString CommunicationCampaignsScreen::listMessage() const {
    return campaignListMessage(campaigns_);
}

} // namespace morvik
