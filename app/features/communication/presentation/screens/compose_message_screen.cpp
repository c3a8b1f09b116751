/*
 * Builds a form that publishes one message as a notice and hands it to the outbound queue for the
 * chosen channels. A press runs send(), which validates, has deliver() write the notice and walk
 * the selected channels, then shows what came back; sendOver() settles for one channel whether to
 * keep, retry or queue anew. They share sendingKey_, noticeCreated_ and sent_, which carry a
 * message's progress from one press to the next. Chip clicks change selected_, and
 * renderChannels() derives the chips, recipient field and button text from it, so chips_ must be
 * filled before its first call.
 */
#include "app/features/communication/presentation/screens/compose_message_screen.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/filter_chip.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/utils/uuid.h"
#include "app/features/communication/presentation/communication_queue_providers.h"
#include "app/features/communication/presentation/communication_repository_providers.h"
#include "app/features/communication/presentation/widgets/communication_log_models.h"

#include "morvik/platform/clock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

// The chips in the order the screen offers them, with their icons.
struct ComposeChannelChip {
    CommunicationChannel channel;
    // Name of the Material icon, kept as a plain literal so that the table can be constexpr; the
    // constructor turns it into a QString.
    const char* icon;
};
// Position matters: chips_ is filled by walking this table, so chips_[at] belongs to
// composeChannelChips[at], and both channelChip() and renderChannels() index the two side by side.
// A channel without a row here gets no chip.
constexpr ComposeChannelChip composeChannelChips[] = {
    {CommunicationChannel::fcm, "notifications"},
    {CommunicationChannel::whatsapp, "chat"},
    {CommunicationChannel::email, "email"},
    {CommunicationChannel::sms, "sms"},
};

// Validator for the title and message fields: a returned text is the error to show, nullopt means
// the input is accepted.
std::optional<QString> composeRequired(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("Required");
    return std::nullopt;
}

// Uses each text both as the value and as the label, so what the user reads in a dropdown is
// exactly what gets stored in the notice and compared in composeAudience().
std::vector<DropdownItem<QString>> composeChoices(const QStringList& texts) {
    std::vector<DropdownItem<QString>> items;
    for (const QString& text : texts)
        items.push_back({text, text});
    return items;
}

// Matches the exact texts of ComposeMessageScreen::audiences. "All" has no branch of its own and
// reaches the last return, as would an entry renamed in the list but not here: "Students" changed
// to "Pupils" would silently address everybody.
CommunicationAudience composeAudience(const QString& audience) {
    if (audience == QLatin1String("Students")) return CommunicationAudience::student;
    if (audience == QLatin1String("Teachers")) return CommunicationAudience::teacher;
    if (audience == QLatin1String("Parents")) return CommunicationAudience::parent;
    if (audience == QLatin1String("Staff")) return CommunicationAudience::staff;
    return CommunicationAudience::all;
}

} // namespace

// The first entry is the dropdown's initial choice and deliver()'s fallback when the field has no
// value, so the list must not be empty and reordering it can change the default. The chosen text
// also serves as the message category when the constructor got none.
const QStringList ComposeMessageScreen::types{
    QStringLiteral("Notice"),       QStringLiteral("Circular"),      QStringLiteral("Announcement"),
    QStringLiteral("Broadcast"),    QStringLiteral("Homework"),      QStringLiteral("Attendance"),
    QStringLiteral("Fee Reminder"), QStringLiteral("Exam Reminder"), QStringLiteral("Emergency Notice")};
// The first entry is the default here too. The other texts are tied to the comparisons in
// composeAudience(), so both places have to change together.
const QStringList ComposeMessageScreen::audiences{QStringLiteral("All"), QStringLiteral("Students"),
                                                  QStringLiteral("Teachers"), QStringLiteral("Parents"),
                                                  QStringLiteral("Staff")};
// The chosen text goes unchanged into the notice and into the queued message's data; the first
// entry is the default.
const QStringList ComposeMessageScreen::priorities{QStringLiteral("Normal"), QStringLiteral("High"),
                                                   QStringLiteral("Emergency")};

std::optional<CommunicationChannel> ComposeMessageScreen::presetChannel(const std::optional<QString>& argument) {
    if (!argument) return std::nullopt;
    // Normalised once so that the comparisons below can be exact: " Push " becomes "push" and
    // selects fcm, while a blank argument becomes empty and matches nothing.
    const QString name = argument->trimmed().toLower();
    if (name == QLatin1String("whatsapp") || name == QLatin1String("wa")) return CommunicationChannel::whatsapp;
    if (name == QLatin1String("sms") || name == QLatin1String("text")) return CommunicationChannel::sms;
    if (name == QLatin1String("email") || name == QLatin1String("mail")) return CommunicationChannel::email;
    if (name == QLatin1String("fcm") || name == QLatin1String("push") || name == QLatin1String("notification"))
        return CommunicationChannel::fcm;
    return std::nullopt;
}

// The fields are created without a parent and get one when they are added to the column below, so
// a widget left out of the layout would have no owner. The send button's callback captures this
// but runs only on a press, after construction is complete.
ComposeMessageScreen::ComposeMessageScreen(ProviderContainer& container, std::optional<QString> channel,
                                           std::optional<QString> category, QWidget* parent)
    : QWidget(parent), container_(container), channelArgument_(std::move(channel)), category_(std::move(category)),
      title_(new MorvikTextField({.label = QStringLiteral("Subject / Title"), .validator = composeRequired})),
      type_(new AppDropdownField<QString>(
          {.label = QStringLiteral("Type"), .value = types.front(), .items = composeChoices(types)})),
      audience_(new AppDropdownField<QString>(
          {.label = QStringLiteral("Audience"), .value = audiences.front(), .items = composeChoices(audiences)})),
      priority_(new AppDropdownField<QString>(
          {.label = QStringLiteral("Priority"), .value = priorities.front(), .items = composeChoices(priorities)})),
      recipient_(new MorvikTextField(
          {.label = QStringLiteral("Recipient phone / email / user id"),
           .hint = QStringLiteral("+91 98765 43210 or parent@example.com (optional for Push to self)")})),
      message_(new MorvikTextField(
          {.label = QStringLiteral("Message Content"), .validator = composeRequired, .maxLines = 6})),
      send_(new MorvikPrimaryButton(QStringLiteral("Publish Notice"),
                                    {.onPressed = [this] { send(); }, .fullWidth = true})),
      logs_(new QPushButton(QStringLiteral("View Communication Logs"))), outcomes_(new QLabel) {
    setObjectName(QStringLiteral("composeMessageScreen"));
    title_->setObjectName(QStringLiteral("composeTitle"));
    type_->setObjectName(QStringLiteral("composeType"));
    audience_->setObjectName(QStringLiteral("composeAudience"));
    priority_->setObjectName(QStringLiteral("composePriority"));
    recipient_->setObjectName(QStringLiteral("composeRecipient"));
    message_->setObjectName(QStringLiteral("composeMessage"));
    send_->setObjectName(QStringLiteral("composeSend"));
    logs_->setObjectName(QStringLiteral("composeLogs"));

    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    column->addWidget(title_);
    column->addWidget(type_);
    column->addWidget(audience_);
    column->addWidget(priority_);
    column->addWidget(sectionHeading(QStringLiteral("Delivery Channels")));
    auto* note = new QLabel(QStringLiteral("Notice Board is always published. Select additional channels below."));
    note->setWordWrap(true);
    QPalette muted = note->palette();
    muted.setColor(QPalette::WindowText, ActiveTheme::data().mutedText());
    note->setPalette(muted);
    column->addWidget(note);
    auto* chipRow = new QWidget;
    auto* chipFlow = new FlowLayout(8, chipRow);
    const AppThemeData& theme = ActiveTheme::data();
    for (const ComposeChannelChip& entry : composeChannelChips) {
        QPushButton* chip = filterChip(communicationChannelLabel(entry.channel), QStringLiteral("composeChannelChip"));
        // A chip is reached by Tab; a click on it gives the keyboard back to the field being typed in
        // (`toggleChannel`).
        chip->setFocusPolicy(Qt::TabFocus);
        chip->setIcon(
            MaterialIcons::icon(QString::fromLatin1(entry.icon), 18, theme.colors.primary, theme.mutedText()));
        // The clicked signal carries the chip's new checked state and comes from user action;
        // setChecked() in renderChannels() does not emit it, so redrawing the chips cannot call
        // back into toggleChannel().
        connect(chip, &QPushButton::clicked, this,
                [this, channel = entry.channel](bool on) { toggleChannel(channel, on); });
        chips_.push_back(chip);
        chipFlow->addWidget(chip);
    }
    column->addWidget(chipRow);
    column->addWidget(recipient_);
    column->addWidget(message_);
    column->addWidget(send_);
    outcomes_->setObjectName(QStringLiteral("composeOutcomes"));
    outcomes_->setTextFormat(Qt::RichText);
    outcomes_->setWordWrap(true);
    // Stays hidden until renderOutcomes() has at least one line to show.
    outcomes_->hide();
    column->addWidget(outcomes_);
    logs_->setProperty("buttonStyle", QStringLiteral("text"));
    logs_->setIcon(MaterialIcons::icon(QStringLiteral("receipt_long"), 18, theme.colors.primary, theme.mutedText()));
    connect(logs_, &QPushButton::clicked, this,
            [this] { container_.read(appRouterProvider)->push(QStringLiteral("/dashboard/communications/logs")); });
    column->addWidget(logs_, 0, Qt::AlignLeft);
    column->addStretch(1);

    // Remembers the last of the three text editors to hold the focus. Focus moving to a chip, the
    // page or nowhere leaves typing_ as it is, which is what lets toggleChannel() find the way
    // back. The connection has this as its context, so it ends with the screen.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && (now == title_->editor() || now == message_->editor() || now == recipient_->editor())) typing_ = now;
    });

    // Goes straight into selected_ rather than through toggleChannel(), which would also move the
    // focus. The chips exist by now, so the renderChannels() call that follows can show the
    // preset.
    if (const std::optional<CommunicationChannel> preset = presetChannel(channelArgument_))
        selected_.push_back(*preset);
    renderChannels();
}

// Looks up the channel's row in the table and returns the chip at the same position; null for a
// channel the table does not offer.
QPushButton* ComposeMessageScreen::channelChip(CommunicationChannel channel) const {
    for (std::size_t at = 0; at < std::size(composeChannelChips); ++at)
        if (composeChannelChips[at].channel == channel) return chips_[at];
    return nullptr;
}

void ComposeMessageScreen::toggleChannel(CommunicationChannel channel, bool on) {
    // Removing first keeps a channel from being listed twice and sends a channel chosen again to
    // the end. With whatsapp and email selected, switching whatsapp off and on leaves email,
    // whatsapp, and deliver() works in that order.
    std::erase(selected_, channel);
    if (on) selected_.push_back(channel);
    renderChannels();
    // A click hands the focus to the scrolling page, so that the next keys (and Tab, to the recipient field
    // the chip brings) would leave the message; they go on in the field typed in. A chip reached by Tab
    // keeps it.
    const bool onChip = std::ranges::find(chips_, QApplication::focusWidget()) != chips_.end();
    // The visibility check matters when the recipient was the field typed in: deselecting the last
    // channel has just hidden it in renderChannels(), and a hidden field should not be given the
    // focus.
    if (!onChip && typing_ && typing_->isVisible()) typing_->setFocus(Qt::OtherFocusReason);
}

// Brings the widgets in line with selected_, which is the single source for them; whatever changes
// selected_ has to call this afterwards.
void ComposeMessageScreen::renderChannels() {
    for (std::size_t at = 0; at < std::size(composeChannelChips); ++at)
        chips_[at]->setChecked(std::ranges::find(selected_, composeChannelChips[at].channel) != selected_.end());
    const bool toEmail = std::ranges::find(selected_, CommunicationChannel::email) != selected_.end();
    // Without a channel the recipient has no use, since deliver() reads it only for the channels
    // in selected_. Hiding the field does not clear it, so an address typed earlier is back when a
    // channel is chosen again.
    recipient_->setVisible(!selected_.empty());
    recipient_->setLabel(toEmail ? QStringLiteral("Recipient (email / phone / user id)")
                                 : QStringLiteral("Recipient phone / email / user id"));
    send_->setText(selected_.empty() ? QStringLiteral("Publish Notice") : QStringLiteral("Send via Notice + Channels"));
}

bool ComposeMessageScreen::DeliveryReport::allSent() const {
    // With no channel chosen the outcomes are empty and all_of is true, so a plain notice counts
    // as fully sent as long as it raised no problem.
    return problems.isEmpty() &&
           std::ranges::all_of(outcomes, [](const ChannelSend& send) { return send.outcome.sent(); });
}

void ComposeMessageScreen::send() {
    // Both fields are validated before the test, because joining the calls with && would skip the
    // message check, and its error display, whenever the title fails.
    const bool titleGiven = title_->validate();
    const bool messageGiven = message_->validate();
    if (!titleGiven || !messageGiven) return;
    send_->setLoading(true);
    // Trimmed before deliver() builds its key from them, so an added trailing space does not turn
    // the same message into a new one.
    const QString title = title_->text().trimmed();
    const QString body = message_->text().trimmed();
    const QString recipient = recipient_->text().trimmed();
    // Guards against this screen being destroyed during deliver(); no member may be touched after
    // that call until the pointer has been checked.
    QPointer<ComposeMessageScreen> self(this);
    const DeliveryReport report = deliver(title, body, recipient);
    // The screen may have gone while the writes ran; what they did stands, the screen has nothing to show.
    if (!self) return;
    send_->setLoading(false);
    // Tests the kept flag, not just this press, so the list is also read again when only the
    // channels were left to complete.
    if (noticeCreated_) container_.invalidate(noticeListProvider);
    renderOutcomes(report.outcomes);
    // On anything short of full success the screen stays open with its fields untouched. The
    // message lists the problems first, then a line for each reported channel that did not send.
    if (!report.allSent()) {
        QStringList lines = report.problems;
        for (const ChannelSend& channel : report.outcomes)
            if (!channel.outcome.sent())
                lines << communicationChannelLabel(channel.channel) + QStringLiteral(": ") +
                             deliveryOutcomeText(channel.outcome);
        showSnackBar(*this, lines.join(QLatin1Char('\n')));
        return;
    }
    QStringList labels;
    for (const CommunicationChannel channel : selected_)
        labels << communicationChannelLabel(channel);
    // On the window, so the message outlasts this screen.
    showSnackBar(*this, labels.isEmpty() ? QStringLiteral("Notice published")
                                         : QStringLiteral("Sent via Notice + ") + labels.join(QStringLiteral(", ")));
    // Leaving comes last, as navigation may remove this screen. When pop() returns false, the
    // communications page is opened instead.
    AppRouter& router = *container_.read(appRouterProvider);
    if (!router.pop()) router.go(QStringLiteral("/dashboard/communications"));
}

// Replaces the lines of the previous press; an empty list hides the label again.
void ComposeMessageScreen::renderOutcomes(const std::vector<ChannelSend>& outcomes) {
    QStringList lines;
    for (const ChannelSend& channel : outcomes) {
        const QColor color = ErpStatusBadge::colorsFor(deliveryOutcomeBadgeStatus(channel.outcome)).text;
        // The label renders rich text, so the outcome text is escaped before it is put into the
        // span. Passing both values to one arg() call fills the places together, so a "%1" inside
        // an outcome text is not taken for a placeholder.
        lines << QStringLiteral("<span style=\"color:%1\">%2</span>")
                     .arg(color.name(), (communicationChannelLabel(channel.channel) + QStringLiteral(": ") +
                                         deliveryOutcomeText(channel.outcome))
                                            .toHtmlEscaped());
    }
    outcomes_->setText(lines.join(QStringLiteral("<br>")));
    outcomes_->setVisible(!lines.isEmpty());
}

ComposeMessageScreen::DeliveryReport ComposeMessageScreen::deliver(const QString& title, const QString& body,
                                                                   const QString& recipient) {
    DeliveryReport report;
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    std::optional<QString> schoolId = container_.read(effectiveSchoolIdProvider);
    // The effective school wins; the user's own school is used only when there is none, and
    // without a user the message goes out with no school id.
    if (!schoolId && user) schoolId = user->schoolId;
    const QString type = type_->value().value_or(types.front());
    const QString audience = audience_->value().value_or(audiences.front());
    const QString priority = priority_->value().value_or(priorities.front());

    // Another message is another send; the same message pressed again completes the kept one.
    const QString key = QStringList{title, body, type, audience, priority}.join(QChar(0x1F));
    // The recipient and the channels are left out of the key on purpose, as they may be corrected
    // between presses. If the notice was written but email lacked an address, typing one and
    // pressing again gives the same key, so only email is sent. Changing the priority from Normal
    // to High gives a new key, hence a new notice and an empty sent_.
    if (key != sendingKey_) {
        sendingKey_ = key;
        noticeCreated_ = false;
        sent_.clear();
    }

    if (!noticeCreated_) {
        const Clock* clock = container_.read(clockProvider);
        const Notice notice{.id = newUuidV4(),
                            .title = title,
                            .content = body,
                            .date = PreciseDateTime(clock ? clock->now() : QDateTime::currentDateTime()),
                            .priority = priority,
                            .audience = audience,
                            .type = type,
                            .attachments = {},
                            .readReceipts = {}};
        const std::shared_ptr<CommunicationRepository> notices = container_.read(communicationRepositoryProvider);
        // A missing repository becomes an ordinary failure here, so both cases share the handling
        // below. The failure does not stop the channels: they are still tried, and the next press
        // tries the notice again because noticeCreated_ stays false.
        const FailureOr<Notice> created =
            notices ? notices->createNotice(notice) : FailureOr<Notice>(documentDatabaseUnavailable());
        noticeCreated_ = bool(created);
        if (!created) report.problems << QStringLiteral("Notice: ") + created.failure().message;
    }

    const std::optional<QString> userId = user ? std::optional(user->uid) : std::nullopt;
    for (const CommunicationChannel channel : selected_) {
        // A push reaches the user the recipient names, or the sender when none is typed; it goes through
        // the queue alone, so that user gets it once.
        const bool push = channel == CommunicationChannel::fcm;
        const std::optional<QString> address = !recipient.isEmpty() ? std::optional(recipient)
                                               : push               ? userId
                                                                    : std::nullopt;
        // Only this channel is skipped; the loop goes on with the others. With sms and push chosen
        // and no recipient typed, sms is reported here while push goes to the signed-in user.
        if (!push && !address) {
            report.problems << communicationChannelLabel(channel) + QStringLiteral(": recipient required");
            continue;
        }
        // For a push, userId is the person to reach; for the other channels it is the signed-in
        // user and recipientAddress holds the target. If u7 types u42, a push carries u42 in both
        // fields, while an sms carries userId u7 and address u42.
        OutboundMessage message{
            .channel = channel,
            .category = communicationCategoryFromString(category_.value_or(type)),
            .title = title,
            .body = body,
            .schoolId = schoolId,
            .userId = push ? address : userId,
            .recipientAddress = address,
            .audience = composeAudience(audience),
            .data =
                Json{{"type", type.toStdString()}, {"priority", priority.toStdString()}, {"source", "compose_message"}},
            .priority = 0,
            .maxRetries = 3,
        };
        const ChannelSend done = sendOver(channel, address.value_or(QString()), std::move(message), report.problems);
        // Replaces the channel's earlier entry, so sent_ holds at most one for each channel, which
        // the lookup in sendOver() relies on. A channel that has since been deselected keeps its
        // entry.
        std::erase_if(sent_, [channel](const ChannelSend& kept) { return kept.channel == channel; });
        sent_.push_back(done);
        // A channel that never got a queue item is left out here, because sendOver() has already
        // put its reason among the problems.
        if (done.itemId && done.outcome.status != DeliveryStatus::queued) report.outcomes.push_back(done);
    }
    return report;
}

// Works through the channel's kept entry in a fixed order: a finished item is returned as it is,
// an unfinished one with the same address is retried, one with another address is cancelled and
// replaced, and without an item the message is queued afresh. It only reads sent_ and returns
// copies; deliver() stores the result.
ComposeMessageScreen::ChannelSend ComposeMessageScreen::sendOver(CommunicationChannel channel, const QString& address,
                                                                 OutboundMessage message, QStringList& problems) {
    const QString label = communicationChannelLabel(channel);
    const auto kept = std::ranges::find(sent_, channel, &ChannelSend::channel);
    // What went stays gone: a second press does not send it again.
    if (kept != sent_.end() && kept->itemId && kept->outcome.done()) return *kept;
    const std::shared_ptr<CommunicationQueueService> queue = container_.read(communicationQueueServiceProvider);
    if (!queue) {
        problems << label + QStringLiteral(": ") + documentDatabaseUnavailable().message;
        // Keeps the earlier entry, item id included, so that a later press can still retry that
        // item instead of queueing a second one.
        return kept != sent_.end() ? *kept : ChannelSend{channel, address, std::nullopt, {}};
    }
    // The same item again where the recipient stayed; a new one for a new recipient, the old one taken out
    // of the queue so that nothing sends it later.
    if (kept != sent_.end() && kept->itemId && kept->address == address) {
        ChannelSend again = *kept;
        // The queue's own runs may have sent it meanwhile.
        if (const FailureOr<DeliveryOutcome> now = queue->outcomeOf(*kept->itemId); now && now->done()) {
            again.outcome = *now;
            return again;
        }
        // Also reached when the status could not be read. If the retry itself fails, the entry
        // keeps its previous outcome and the reason goes to the problems.
        const FailureOr<DeliveryOutcome> outcome = queue->retryNow(*kept->itemId);
        if (outcome)
            again.outcome = *outcome;
        else
            problems << label + QStringLiteral(": ") + outcome.failure().message;
        return again;
    }
    if (kept != sent_.end() && kept->itemId) (void)queue->cancel(*kept->itemId);
    ChannelSend fresh{channel, address, std::nullopt, {}};
    const FailureOr<QString> queued = queue->enqueue(message);
    if (!queued) {
        problems << label + QStringLiteral(": ") + queued.failure().message;
        // Returned without an item id, which makes the next press skip the retry branch and
        // enqueue again.
        return fresh;
    }
    // Set before processing, so the id is kept even if process() fails; the next press with the
    // same address then retries this item rather than adding another.
    fresh.itemId = *queued;
    const FailureOr<DeliveryOutcome> outcome = queue->process(*queued);
    if (outcome)
        fresh.outcome = *outcome;
    else
        problems << label + QStringLiteral(": ") + outcome.failure().message;
    return fresh;
}

} // namespace morvik
