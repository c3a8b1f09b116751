/*
 * Loads a combined inbox in small steps on the event loop and shows the items that pass the chosen
 * chip. reload starts a read, showLoaded takes its result and choose changes the filter; each
 * calls render, which sets the widgets from items_, filter_, loading_ and errorText_. Filtering
 * uses the items already loaded, so a chip starts no read. generation_ numbers the reads, so that
 * a superseded one is dropped instead of overwriting a newer result.
 */
#include "app/features/communication/presentation/screens/unified_inbox_screen.h"

#include "app/core/async/step_per_turn.h"
#include "app/core/presentation/widgets/filter_chip.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/features/communication/presentation/communication_platform_providers.h"
#include "app/features/communication/presentation/widgets/communication_list_view.h"
#include "app/features/communication/presentation/widgets/unified_inbox_model.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int inboxRowHeight = 96;

// Names other than "all" and "unread" are compared with the name of the item's kind, so their
// spelling has to match inboxItemKindName. A name no kind has lets nothing through.
bool inboxFilterPasses(const QString& filter, const UnifiedInboxItem& item) {
    if (filter == QLatin1String("all")) return true;
    if (filter == QLatin1String("unread")) return !item.isRead;
    return inboxItemKindName(item.kind) == filter;
}

} // namespace

// The order matters beyond the layout: chips_ is filled in the same order, and chip() and render()
// pair a chip with its filter by position. Each name is also the chip's label and the end of its
// object name.
const QStringList UnifiedInboxScreen::filters{QStringLiteral("all"),          QStringLiteral("unread"),
                                              QStringLiteral("notice"),       QStringLiteral("circular"),
                                              QStringLiteral("notification"), QStringLiteral("broadcast")};

UnifiedInboxScreen::UnifiedInboxScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), progress_(thinProgressBar()), error_(new QLabel),
      empty_(new QLabel(QStringLiteral("Inbox is empty"))), list_(communicationListView(inboxRowHeight)),
      model_(new UnifiedInboxModel(this)), refresh_(new ListRefresh(*this, [this] { reload(); })) {
    setObjectName(QStringLiteral("unifiedInboxScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget;
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(24, 12, 16, 4);
    QLabel* title = sectionHeading(QStringLiteral("Communication Inbox"), 20);
    title->setObjectName(QStringLiteral("inboxTitle"));
    barRow->addWidget(title, 1);
    barRow->addWidget(refresh_->makeButton());
    column->addWidget(bar);

    auto* chipStrip = new QWidget;
    auto* chipRow = new QHBoxLayout(chipStrip);
    chipRow->setContentsMargins(24, 8, 24, 8);
    chipRow->setSpacing(8);
    for (const QString& name : filters) {
        QPushButton* chip = filterChip(name, QStringLiteral("inboxChip_") + name);
        connect(chip, &QPushButton::clicked, this, [this, name] { choose(name); });
        chips_.push_back(chip);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch();
    auto* chipScroll = new QScrollArea;
    chipScroll->setObjectName(QStringLiteral("inboxChips"));
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    chipScroll->setWidget(chipStrip);
    // Taken from the strip's size hint, so it has to follow the adding of the chips: a hint of 44
    // pixels gives a height of 48.
    chipScroll->setFixedHeight(chipStrip->sizeHint().height() + 4);
    chipScroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    column->addWidget(chipScroll);

    progress_->setObjectName(QStringLiteral("inboxProgress"));
    column->addWidget(progress_);
    error_->setObjectName(QStringLiteral("inboxError"));
    error_->setWordWrap(true);
    error_->setContentsMargins(24, 4, 24, 4);
    column->addWidget(error_);
    empty_->setObjectName(QStringLiteral("inboxEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    column->addWidget(empty_, 1);
    list_->setObjectName(QStringLiteral("inboxList"));
    list_->setModel(model_);
    column->addWidget(list_, 1);
    refresh_->watch(*list_);
    connect(communicationTileDelegateOf(*list_), &CommunicationTileDelegate::tapped, this, &UnifiedInboxScreen::open);

    // Style sheets hold the colours as plain text, so they are written again at each theme change.
    // The call below sets them the first time, as the signal reports only later changes.
    auto applyTheme = [this] {
        error_->setStyleSheet(QStringLiteral("color: %1;").arg(ActiveTheme::data().colors.error.name()));
        empty_->setStyleSheet(QStringLiteral("color: %1;").arg(ActiveTheme::data().mutedText().name()));
    };
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, applyTheme);
    applyTheme();
    // Comes last because it renders at once, and render needs the chips, the model and the labels
    // in place.
    reload();
}

// An unknown filter gives null; otherwise its position in the filters is the chip's position too.
QPushButton* UnifiedInboxScreen::chip(const QString& filter) const {
    const qsizetype at = filters.indexOf(filter);
    return at < 0 ? nullptr : chips_[std::size_t(at)];
}

// The name is not checked: one outside the filters leaves all chips unchecked. Rendering also
// restores the check of the active chip when it is clicked again.
void UnifiedInboxScreen::choose(const QString& filter) {
    filter_ = filter;
    render();
}

void UnifiedInboxScreen::reload() {
    // Only the error is cleared. The items stay, so the old rows remain in view under the progress
    // bar.
    loading_ = true;
    errorText_.clear();
    render();
    // A reload supersedes the read still running, which stops at its next step.
    const int generation = ++generation_;
    const std::shared_ptr<CommunicationPlatformService> service = container_.read(communicationPlatformServiceProvider);
    // Without a service the failure still goes through the step runner, with a step that is
    // finished at once, so it reaches showLoaded on a later turn like an ordinary result.
    if (!service) {
        runStepPerTurn(
            this, [] { return true; }, [this] { showLoaded(documentDatabaseUnavailable()); });
        return;
    }
    // A step per turn of the event loop, on the screen: a screen closed meanwhile reads and changes nothing.
    std::shared_ptr<CommunicationPlatformService::NoticeRead> read = service->unifiedInboxRead();
    // A step returns true when there is nothing more to do. If the first reload has generation 1
    // and a second raises generation_ to 2, the first one's next step ends without reading and its
    // result is ignored. The captured pointers keep the service and the read alive between turns.
    runStepPerTurn(
        this, [this, generation, service, read] { return generation != generation_ || read->step(); },
        [this, generation, read] {
            if (generation == generation_) showLoaded(read->inbox());
        });
}

// A failure leaves items_ untouched and sets only the message; on success the message is already
// empty, cleared by reload.
void UnifiedInboxScreen::showLoaded(FailureOr<std::vector<UnifiedInboxItem>> loaded) {
    loading_ = false;
    if (loaded)
        items_ = std::move(*loaded);
    else
        errorText_ = loaded.failure().message;
    render();
}

void UnifiedInboxScreen::render() {
    for (std::size_t at = 0; at < chips_.size(); ++at)
        chips_[at]->setChecked(filters[qsizetype(at)] == filter_);
    progress_->setVisible(loading_);
    error_->setText(errorText_);
    error_->setVisible(!errorText_.isEmpty());
    // The passing items are copied, because items_ has to stay complete for the next choice of
    // filter.
    std::vector<UnifiedInboxItem> shown;
    shown.reserve(items_.size());
    for (const UnifiedInboxItem& item : items_)
        if (inboxFilterPasses(filter_, item)) shown.push_back(item);
    // Noted before the move below, after which the vector can no longer be asked.
    const bool nothing = shown.empty();
    model_->setItems(std::move(shown));
    // Judged by the filtered rows: with items loaded but none of the chosen kind, the text shows.
    // While loading with no rows, both the text and the list are hidden.
    empty_->setVisible(nothing && !loading_);
    list_->setVisible(!nothing);
}

// An item without a deep link ignores the tap.
void UnifiedInboxScreen::open(const QModelIndex& index) {
    const QString link = model_->item(index).deepLink;
    if (!link.isEmpty()) container_.read(appRouterProvider)->go(link);
}

} // namespace morvik
