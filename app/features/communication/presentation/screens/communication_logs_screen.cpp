/*
 * Shows the school's communication logs under a search field, channel chips and a "Failed" chip,
 * with the outbound queue in a foldable box above them. Each control stores its choice in a member
 * and calls watchLogs, which subscribes to the provider for the resulting filter and renders at
 * once. The queue comes from one fixed provider, watched for the screen's whole life. Both lists
 * work alike: a slot holds the busy, error or empty content, the list holds the rows, and each
 * render shows exactly one of the two.
 */
#include "app/features/communication/presentation/screens/communication_logs_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/filter_chip.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/features/communication/presentation/communication_log_providers.h"
#include "app/features/communication/presentation/communication_queue_providers.h"
#include "app/features/communication/presentation/communication_screen_school.h"
#include "app/features/communication/presentation/widgets/communication_list_view.h"
#include "app/features/communication/presentation/widgets/communication_log_models.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Both the list view and its delegate are given this height, so the two have to change together.
constexpr int logRowHeight = 84;
// The order here is the order of the chips and of channelChips_, which is filled from this array.
// Code that looks up a chip relies on equal positions: email is at 2, so its chip is
// channelChips_[2].
constexpr CommunicationChannel logChannels[] = {CommunicationChannel::fcm, CommunicationChannel::whatsapp,
                                                CommunicationChannel::email, CommunicationChannel::sms};

// These chips share one object name, so the accessors tell them apart, not a lookup by name.
QPushButton* logFilterChip(const QString& text) {
    return filterChip(text, QStringLiteral("logFilterChip"));
}

} // namespace

// The child widgets are created without a parent and get one when the layouts take them in, while
// the two models belong to the screen from the start because a view does not own its model.
// queueSectionOpen_ keeps the value passed in; queueExpanded_ starts from it and then follows the
// header button.
CommunicationLogsScreen::CommunicationLogsScreen(ProviderContainer& container, QString title, bool queueSectionOpen,
                                                 QWidget* parent)
    : QWidget(parent), container_(container), title_(std::move(title)), queueSectionOpen_(queueSectionOpen),
      queueExpanded_(queueSectionOpen), search_(new MorvikTextField({.label = QStringLiteral("Search logs"),
                                                                     .prefixIcon = QStringLiteral("search"),
                                                                     .onChanged =
                                                                         [this](const QString& text) {
                                                                             // The text must be stored first, since watchLogs
                                                                             // builds its filter from the member.
                                                                             searchText_ = text;
                                                                             watchLogs();
                                                                         }})),
      allChannels_(logFilterChip(QStringLiteral("All channels"))), failed_(logFilterChip(QStringLiteral("Failed"))),
      queueHeader_(new QToolButton), queueSubtitle_(new QLabel(QStringLiteral("\u2026"))), queueBox_(new QWidget),
      queueSlot_(new ContentSlot), queueList_(new QListView), queueModel_(new QueuedMessageListModel(this)),
      logSlot_(new ContentSlot), logList_(communicationListView(logRowHeight)),
      logModel_(new CommunicationLogListModel(this)), scope_(container) {
    setObjectName(QStringLiteral("communicationLogsScreen"));
    search_->setObjectName(QStringLiteral("logSearch"));
    const AppThemeData& theme = ActiveTheme::data();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* controls = new QWidget;
    auto* controlColumn = new QVBoxLayout(controls);
    controlColumn->setContentsMargins(16, 16, 16, 8);
    controlColumn->setSpacing(8);
    controlColumn->addWidget(search_);
    auto* chipRow = new QWidget;
    auto* chipFlow = new FlowLayout(8, chipRow);
    chipFlow->addWidget(allChannels_);
    connect(allChannels_, &QPushButton::clicked, this, [this] { chooseChannel(std::nullopt); });
    for (const CommunicationChannel channel : logChannels) {
        QPushButton* chip = logFilterChip(communicationChannelLabel(channel));
        connect(chip, &QPushButton::clicked, this, [this, channel] { chooseChannel(channel); });
        channelChips_.push_back(chip);
        chipFlow->addWidget(chip);
    }
    chipFlow->addWidget(failed_);
    // The click passes the chip's new checked state: on sets the status to failed, off clears it.
    // The channel choice is left alone, so both narrow the log together.
    connect(failed_, &QPushButton::clicked, this, [this](bool on) {
        status_ = on ? std::optional(DeliveryStatus::failed) : std::nullopt;
        renderChips();
        watchLogs();
    });
    controlColumn->addWidget(chipRow);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    queueHeader_->setObjectName(QStringLiteral("queueHeader"));
    queueHeader_->setText(QStringLiteral("Outbound Queue"));
    queueHeader_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    queueHeader_->setAutoRaise(true);
    queueHeader_->setFont(theme.font(TextRole::titleMedium));
    connect(queueHeader_, &QToolButton::clicked, this, [this] { setQueueExpanded(!queueExpanded_); });
    queueSubtitle_->setObjectName(QStringLiteral("queueSubtitle"));
    QPalette muted = queueSubtitle_->palette();
    muted.setColor(QPalette::WindowText, theme.mutedText());
    queueSubtitle_->setPalette(muted);
    headerRow->addWidget(queueHeader_);
    headerRow->addWidget(queueSubtitle_);
    headerRow->addStretch(1);
    controlColumn->addWidget(header);

    queueBox_->setObjectName(QStringLiteral("queueBox"));
    // The height is fixed so that the log below does not move when the queue changes between its
    // message and its rows.
    queueBox_->setFixedHeight(queueBoxHeight);
    auto* boxColumn = new QVBoxLayout(queueBox_);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    boxColumn->addWidget(queueSlot_, 1);
    queueList_->setObjectName(QStringLiteral("queueList"));
    queueList_->setFrameShape(QFrame::NoFrame);
    queueList_->setSelectionMode(QAbstractItemView::NoSelection);
    queueList_->setSpacing(3);
    // Dense rows on the screen's own background, as the log list below.
    queueList_->viewport()->setAutoFillBackground(false);
    queueList_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    queueList_->setModel(queueModel_);
    boxColumn->addWidget(queueList_, 1);
    controlColumn->addWidget(queueBox_);
    column->addWidget(controls);
    column->addWidget(themedDivider());

    // Slot and list have the same stretch and only one is visible at a time, so whichever shows
    // takes all the room under the divider.
    column->addWidget(logSlot_, 1);
    logList_->setObjectName(QStringLiteral("logList"));
    // A view does not take ownership of its delegate, so the list is made its parent.
    logList_->setItemDelegate(new CommunicationLogDelegate(logRowHeight, logList_));
    logList_->setModel(logModel_);
    column->addWidget(logList_, 1);

    // The queue's provider does not depend on the filter, so it is watched once through scope_,
    // while the log subscription is replaced by watchLogs. The direct calls below draw the first
    // state without waiting for a change.
    scope_.watch(communicationQueueProvider, [this](const auto&) { renderQueue(); });
    setQueueExpanded(queueExpanded_);
    renderChips();
    renderQueue();
    watchLogs();
}

// scope_ and logs_ are declared last and so are destroyed first, and all members go before the
// QWidget base deletes the child widgets that the callbacks use.
CommunicationLogsScreen::~CommunicationLogsScreen() = default;

QPushButton* CommunicationLogsScreen::channelChip(CommunicationChannel channel) const {
    for (std::size_t at = 0; at < std::size(logChannels); ++at)
        if (logChannels[at] == channel) return channelChips_[at];
    return nullptr;
}

// Only the box is hidden; the queue is still watched and rendered while folded, so the count
// beside the header stays current.
void CommunicationLogsScreen::setQueueExpanded(bool expanded) {
    queueExpanded_ = expanded;
    queueHeader_->setIcon(MaterialIcons::icon(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                              20, ActiveTheme::data().textColor, ActiveTheme::data().mutedText()));
    queueBox_->setVisible(expanded);
}

// Built anew from the current choices at each call. Whoever changes channel_, status_ or
// searchText_ has to call watchLogs afterwards, or the subscription stays on the old filter.
CommunicationLogFilter CommunicationLogsScreen::filter() const {
    return {.channel = channel_,
            .status = status_,
            .schoolId = communicationScreenSchool(container_),
            .searchText = searchText_,
            .limit = logLimit};
}

// isVisible is also false while the screen itself is hidden, so this gives null until the screen
// is shown.
QWidget* CommunicationLogsScreen::logState() const {
    return logSlot_->isVisible() ? logSlot_->content() : nullptr;
}

// Null as well while the queue section is folded, because the slot sits inside the hidden box.
QWidget* CommunicationLogsScreen::queueState() const {
    return queueSlot_->isVisible() ? queueSlot_->content() : nullptr;
}

QToolButton* CommunicationLogsScreen::retryButton(int row) const {
    const QWidget* holder = queueList_->indexWidget(queueModel_->index(row));
    return holder ? holder->findChild<QToolButton*>(QStringLiteral("queueRetry")) : nullptr;
}

// An empty channel stands for all channels.
void CommunicationLogsScreen::chooseChannel(std::optional<CommunicationChannel> channel) {
    channel_ = channel;
    renderChips();
    watchLogs();
}

// Sets every chip from the stored choice, so a click on the channel already chosen leaves it
// chosen.
void CommunicationLogsScreen::renderChips() {
    allChannels_->setChecked(!channel_);
    for (std::size_t at = 0; at < std::size(logChannels); ++at)
        channelChips_[at]->setChecked(channel_ == logChannels[at]);
    failed_->setChecked(status_.has_value());
}

void CommunicationLogsScreen::watchLogs() {
    // The filter's own stream; the previous one ends here, so its late answers reach nobody.
    logs_ = container_.watch(communicationLogsProvider(filter()), [this](const auto&) { renderLogs(); });
    // Draws the new filter's present state at once, so rows of the previous filter do not stay
    // until the next change.
    renderLogs();
}

// Only a non-empty result sets listed; loading, failure and an empty result each put their own
// content in the slot and leave it false. The code after the branches then settles the model and
// the visibility for all cases.
void CommunicationLogsScreen::renderLogs() {
    const AsyncValue<std::vector<CommunicationLog>> shown = container_.read(communicationLogsProvider(filter()));
    bool listed = false;
    shown.when([this] { logSlot_->setContent(centredBusyIndicator()); },
               [this](const Failure& failure) {
                   logSlot_->setContent(centredMessage(QStringLiteral("Error: ") + failure.toString()));
               },
               [this, &listed](const std::vector<CommunicationLog>& entries) {
                   logModel_->setEntries(entries);
                   if (!entries.empty()) {
                       listed = true;
                       logSlot_->setContent(nullptr);
                       return;
                   }
                   logSlot_->setContent(
                       new ErpEmptyState({.icon = QStringLiteral("receipt_long"),
                                          .title = QStringLiteral("No communication logs"),
                                          .message = QStringLiteral("Outbound messages will appear here.")}));
               });
    // Drops the rows of an earlier result, so the model is empty whenever its list is hidden.
    if (!listed) logModel_->setEntries({});
    logSlot_->setVisible(!listed);
    logList_->setVisible(listed);
}

// Runs on each change of the queue and refreshes the subtitle, the slot or rows, and then the
// retry buttons.
void CommunicationLogsScreen::renderQueue() {
    const AsyncValue<std::vector<QueuedMessage>> queue = container_.read(communicationQueueProvider);
    const std::vector<QueuedMessage>* items = queue.valueOrNull();
    // A count needs a value that is neither loading nor failed; otherwise the ellipsis shows. An
    // empty queue that has loaded reads "0 items".
    const bool counted = items && !queue.isLoading() && !queue.hasError();
    queueSubtitle_->setText(counted ? QStringLiteral("%1 items").arg(items->size()) : QStringLiteral("\u2026"));
    bool listed = false;
    queue.when([this] { queueSlot_->setContent(centredBusyIndicator()); },
               [this](const Failure& failure) { queueSlot_->setContent(centredMessage(failure.toString())); },
               [this, &listed](const std::vector<QueuedMessage>& shown) {
                   queueModel_->setItems(shown);
                   listed = !shown.empty();
                   queueSlot_->setContent(listed ? nullptr : centredMessage(QStringLiteral("Queue is empty")));
               });
    if (!listed) queueModel_->setItems({});
    queueSlot_->setVisible(!listed);
    queueList_->setVisible(listed);
    const AppThemeData& theme = ActiveTheme::data();
    // The buttons are attached to model indexes, so this has to follow setItems. With no items the
    // loop does nothing.
    for (int row = 0; row < queueModel_->rowCount(); ++row) {
        const QueuedMessage& item = queueModel_->item(row);
        if (!QueuedMessageListModel::retryable(item)) continue;
        auto* retry = new QToolButton;
        retry->setObjectName(QStringLiteral("queueRetry"));
        retry->setAutoRaise(true);
        retry->setToolTip(QStringLiteral("Retry"));
        retry->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, theme.colors.primary, theme.mutedText()));
        // The id is captured by value, so the click still means the same message after the rows
        // have changed.
        connect(retry, &QToolButton::clicked, this, [this, id = item.id] {
            // The row changes as the queue stream reports the item's new status.
            if (const auto queue = container_.read(communicationQueueServiceProvider)) (void)queue->retryNow(id);
        });
        auto* holder = new QWidget;
        auto* holderRow = new QHBoxLayout(holder);
        holderRow->setContentsMargins(0, 0, 8, 0);
        holderRow->addStretch(1);
        holderRow->addWidget(retry);
        queueList_->setIndexWidget(queueModel_->index(row), holder);
    }
}

} // namespace morvik
