/*
 * Searches the notices and the delivery logs at once and shows the matches as two sections in one
 * scrolling column. Both sources are watched with fixed keys, and typing or choosing a channel
 * only filters again what the providers already hold. The search text narrows both sections, the
 * channel only the logs. Each section has a slot for its busy, error or no-match content and a
 * list for its matches, and its render method shows one of the two. A click on a result opens the
 * notices or the logs screen.
 */
#include "app/features/communication/presentation/screens/communication_search_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/filter_chip.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/communication/domain/notice_search.h"
#include "app/features/communication/presentation/communication_log_providers.h"
#include "app/features/communication/presentation/communication_repository_providers.h"
#include "app/features/communication/presentation/communication_screen_school.h"
#include "app/features/communication/presentation/widgets/communication_list_view.h"
#include "app/features/communication/presentation/widgets/communication_log_models.h"
#include "app/features/communication/presentation/widgets/notice_search_model.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// channelChips_ is filled in this order and looked up by the same position, so whatsapp, at 1,
// belongs to channelChips_[1].
constexpr CommunicationChannel searchChannels[] = {CommunicationChannel::fcm, CommunicationChannel::whatsapp,
                                                   CommunicationChannel::email, CommunicationChannel::sms};

QPushButton* searchChannelChip(const QString& text) {
    return filterChip(text, QStringLiteral("searchChannelChip"));
}

// What a section shows in place of its list: a line across the column, wrapped when it is long (an error).
QLabel* searchSectionText(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("searchSectionText"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Lets the user select and copy the text, which helps with an error message.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setContentsMargins(0, 16, 0, 16);
    return label;
}

// A list inside the screen's scrolling column: as tall as its rows, so the column scrolls, not the list.
void fitSearchList(QListView& list, int rows, int rowHeight) {
    // Three rows of 80 pixels, for example, make a list 240 high. rowHeight has to match what the
    // delegate draws: the lists have their scroll bars off, so rows beyond this height would be
    // cut off. No rows give height 0 and a hidden list.
    list.setFixedHeight(rows * rowHeight);
    list.setVisible(rows > 0);
}

} // namespace

// logFeed_ is set once, with the school and the limit but neither channel nor text. The watch and
// the later reads all use it as the key, so they refer to the same feed, and a search finds only
// entries which that feed holds.
CommunicationSearchScreen::CommunicationSearchScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container), logFeed_{.schoolId = communicationScreenSchool(container), .limit = searchedLogEntries},
      search_(new MorvikTextField({.label = QStringLiteral("Search communications"),
                                   .prefixIcon = QStringLiteral("search"),
                                   .onChanged = [this](const QString& text) { search(text); }})),
      allChannels_(searchChannelChip(QStringLiteral("All channels"))), noticeSlot_(new ContentSlot),
      noticeList_(communicationListView(noticeRowHeight)), noticeModel_(new NoticeSearchModel(this)),
      logSlot_(new ContentSlot), logList_(communicationListView(logRowHeight)),
      logModel_(new CommunicationLogListModel(this)), scope_(container) {
    setObjectName(QStringLiteral("communicationSearchScreen"));
    search_->setObjectName(QStringLiteral("communicationSearch"));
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
    chipFlow->setContentsMargins(0, 0, 0, 0);
    chipFlow->addWidget(allChannels_);
    connect(allChannels_, &QPushButton::clicked, this, [this] { chooseChannel(std::nullopt); });
    for (const CommunicationChannel channel : searchChannels) {
        QPushButton* chip = searchChannelChip(communicationChannelLabel(channel));
        connect(chip, &QPushButton::clicked, this, [this, channel] { chooseChannel(channel); });
        channelChips_.push_back(chip);
        chipFlow->addWidget(chip);
    }
    controlColumn->addWidget(chipRow);
    column->addWidget(controls);

    auto* results = new QWidget;
    auto* resultColumn = new QVBoxLayout(results);
    resultColumn->setContentsMargins(16, 8, 16, 16);
    resultColumn->setSpacing(8);
    resultColumn->addWidget(sectionHeading(QStringLiteral("Notices")));
    resultColumn->addWidget(noticeSlot_);
    noticeList_->setObjectName(QStringLiteral("noticeResults"));
    noticeList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    noticeList_->setModel(noticeModel_);
    // The route names no notice, so whichever tile is tapped, the whole notices screen opens.
    connect(communicationTileDelegateOf(*noticeList_), &CommunicationTileDelegate::tapped, this,
            [this] { container_.read(appRouterProvider)->go(QStringLiteral("/dashboard/communications/notices")); });
    resultColumn->addWidget(noticeList_);
    resultColumn->addSpacing(16);
    resultColumn->addWidget(sectionHeading(QStringLiteral("Delivery Logs")));
    resultColumn->addWidget(logSlot_);
    logList_->setObjectName(QStringLiteral("logResults"));
    logList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This replaces the delegate the list was created with, which is why the taps below come from
    // the view's own clicked signal and not from a tile delegate. The list is the parent because a
    // view does not own its delegate.
    logList_->setItemDelegate(new CommunicationLogDelegate(logRowHeight, logList_));
    logModel_->setDetail(CommunicationLogListModel::Detail::status);
    logList_->setModel(logModel_);
    connect(logList_, &QListView::clicked, this,
            [this] { container_.read(appRouterProvider)->go(QStringLiteral("/dashboard/communications/logs")); });
    resultColumn->addWidget(logList_);
    resultColumn->addStretch(1);
    // Only the results scroll; the search field and the chips are outside this area and stay in
    // place.
    column->addWidget(makePlainScrollArea(results), 1);

    // Each source redraws just its own section, so one can show matches while the other is loading
    // or has failed.
    scope_.watch(noticeListProvider, [this](const auto&) { renderNotices(); });
    scope_.watch(communicationLogsProvider(logFeed_), [this](const auto&) { renderLogs(); });
    renderChips();
    renderNotices();
    renderLogs();
}

CommunicationSearchScreen::~CommunicationSearchScreen() = default;

// Null for a channel that has no chip.
QPushButton* CommunicationSearchScreen::channelChip(CommunicationChannel channel) const {
    for (std::size_t at = 0; at < std::size(searchChannels); ++at)
        if (searchChannels[at] == channel) return channelChips_[at];
    return nullptr;
}

// Null while matches show, and also while the screen is hidden, since isVisible takes the parents
// into account.
QWidget* CommunicationSearchScreen::noticeState() const {
    return noticeSlot_->isVisible() ? noticeSlot_->content() : nullptr;
}

QWidget* CommunicationSearchScreen::logState() const {
    return logSlot_->isVisible() ? logSlot_->content() : nullptr;
}

// True while at least one of the two sources is loading.
bool CommunicationSearchScreen::isLoading() const {
    return container_.read(noticeListProvider).isLoading() ||
           container_.read(communicationLogsProvider(logFeed_)).isLoading();
}

void CommunicationSearchScreen::search(const QString& text) {
    // Spaces at the ends do not count: "  fees " searches for "fees", and blanks alone become an
    // empty text.
    searchText_ = text.trimmed();
    renderNotices();
    renderLogs();
}

// Notices have no part in the channel choice, so only the logs are drawn again.
void CommunicationSearchScreen::chooseChannel(std::optional<CommunicationChannel> channel) {
    channel_ = channel;
    renderChips();
    renderLogs();
}

void CommunicationSearchScreen::renderChips() {
    allChannels_->setChecked(!channel_);
    for (std::size_t at = 0; at < std::size(searchChannels); ++at)
        channelChips_[at]->setChecked(channel_ == searchChannels[at]);
}

// matches is filled only when the notices have loaded. Loading and failure leave it empty, so the
// steps after the branches show the slot and hide the list for them, just as for a search without
// a match.
void CommunicationSearchScreen::renderNotices() {
    std::vector<Notice> matches;
    container_.read(noticeListProvider)
        .when([this] { noticeSlot_->setContent(centredBusyIndicator()); },
              [this](const Failure& failure) {
                  noticeSlot_->setContent(searchSectionText(QStringLiteral("Notices error: ") + failure.toString()));
              },
              [this, &matches](const std::vector<Notice>& notices) {
                  matches = matchingNotices(notices, searchText_, shownNotices);
                  noticeSlot_->setContent(matches.empty() ? searchSectionText(QStringLiteral("No matching notices"))
                                                          : nullptr);
              });
    noticeSlot_->setVisible(matches.empty());
    fitSearchList(*noticeList_, int(matches.size()), noticeRowHeight);
    // Has to come last, because the move gives the vector away and the lines above still need its
    // size.
    noticeModel_->setNotices(std::move(matches));
}

void CommunicationSearchScreen::renderLogs() {
    std::vector<CommunicationLog> found;
    container_.read(communicationLogsProvider(logFeed_))
        .when([this] { logSlot_->setContent(centredBusyIndicator()); },
              [this](const Failure& failure) {
                  logSlot_->setContent(searchSectionText(QStringLiteral("Logs error: ") + failure.toString()));
              },
              [this, &found](const std::vector<CommunicationLog>& entries) {
                  // School and limit stay unset here, since the entries come from a feed that was
                  // already requested with both.
                  found = filterCommunicationLogs(entries, {.channel = channel_, .searchText = searchText_});
                  logSlot_->setContent(found.empty() ? searchSectionText(QStringLiteral("No matching delivery logs"))
                                                     : nullptr);
              });
    // An empty result covers loading, failure and no match alike; the slot already holds the
    // content for whichever it was.
    logSlot_->setVisible(found.empty());
    fitSearchList(*logList_, int(found.size()), logRowHeight);
    // Also runs with an empty vector, which clears the rows of an earlier search.
    logModel_->setEntries(std::move(found));
}

} // namespace morvik
