/*
 * Shows the synchroniser's summary above a list of the changes that still need attention, with
 * buttons to retry or discard them. Two watched providers feed the screen: one fills the summary
 * card, the other rebuilds the list. Between reloads a status subscription keeps the summary
 * current, with bursts of events drawn once. Retry and discard go to the repository, report in a
 * snack bar and then invalidate both providers, so the new state comes back through the same
 * watches.
 */
#include "app/features/offline/presentation/offline_sync_dashboard_screen.h"

#include "app/core/async/future_outcome.h"
#include "app/core/offline/queue/sync_field_change.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/progress_ring.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/theme/material_icons.h"
#include "app/features/offline/presentation/offline_sync_providers.h"
#include "app/features/offline/presentation/sync_download_progress_view.h"
#include "app/core/presentation/widgets/content_slot.h"

#include <QtCore/QTimer>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QColor pendingColor(0xF5, 0x7C, 0x00); // orange: not yet synchronised

QString timeText(const std::optional<QDateTime>& at) {
    return at ? at->toString(QStringLiteral("dd MMM yyyy HH:mm:ss")) : QStringLiteral("Never");
}

// There is no default case, so a compiler can warn when an enumerator is added; the empty return
// is reached only by a value outside the enumeration.
QString networkText(HybridNetworkState state) {
    switch (state) {
    case HybridNetworkState::online:
        return QStringLiteral("Online");
    case HybridNetworkState::offline:
        return QStringLiteral("Offline");
    case HybridNetworkState::syncing:
        return QStringLiteral("Syncing");
    }
    return {};
}

struct StatusLook {
    QString label;
    ErpBadgeStatus badge;
};

// The label for a paused change is the general one; itemCard replaces it when the author to wait
// for is known.
StatusLook statusLook(SyncOperationStatus status) {
    switch (status) {
    case SyncOperationStatus::pending:
        return {QStringLiteral("Pending"), ErpBadgeStatus::info};
    case SyncOperationStatus::inProgress:
        return {QStringLiteral("Uploading"), ErpBadgeStatus::info};
    case SyncOperationStatus::failed:
        return {QStringLiteral("Failed"), ErpBadgeStatus::warning};
    case SyncOperationStatus::paused:
        return {QStringLiteral("Waiting for sign-in"), ErpBadgeStatus::warning};
    case SyncOperationStatus::deadLetter:
        return {QStringLiteral("Gave up"), ErpBadgeStatus::error};
    case SyncOperationStatus::completed:
        return {QStringLiteral("Sent"), ErpBadgeStatus::success};
    case SyncOperationStatus::cancelled:
        return {QStringLiteral("Cancelled"), ErpBadgeStatus::neutral};
    }
    return {};
}

// "3 changes waiting for a@school.test to sign in", one line per author, in the order first met.
QStringList waitingForSignInLines(const std::vector<SyncQueueItem>& items) {
    // The two lists run in parallel, counts[i] belonging to authors[i], so they must grow
    // together. Items waiting for a, b, nobody and a give authors a, b and counts 2, 1, which read
    // "2 changes waiting for a to sign in" and "1 change waiting for b to sign in".
    QStringList authors;
    QList<int> counts;
    for (const SyncQueueItem& item : items) {
        if (!item.waitingFor) continue;
        const auto at = authors.indexOf(*item.waitingFor);
        if (at >= 0) {
            ++counts[at];
            continue;
        }
        authors << *item.waitingFor;
        counts << 1;
    }
    QStringList lines;
    // The word and the author are filled in by one arg call, which replaces both places in a
    // single pass; an author text containing something like "%3" is therefore not taken for a
    // placeholder.
    for (qsizetype i = 0; i < authors.size(); ++i)
        lines << QStringLiteral("%1 %2 waiting for %3 to sign in")
                     .arg(counts[i])
                     .arg(counts[i] == 1 ? QStringLiteral("change") : QStringLiteral("changes"), authors[i]);
    return lines;
}

// The stretches above and below centre the content vertically. The holder is returned without a
// parent, so the caller has to place it.
QWidget* centred(QWidget* content) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->addStretch();
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch();
    return holder;
}

QLabel* centredText(const QString& text, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

OfflineSyncDashboardScreen::OfflineSyncDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), overviewText_(new QLabel), downloadView_(new SyncDownloadProgressView),
      itemsSlot_(new ContentSlot) {
    overviewText_->setObjectName(QStringLiteral("syncOverview"));
    overviewText_->setWordWrap(true);
    auto* overview = new QWidget;
    auto* overviewColumn = new QVBoxLayout(overview);
    overviewColumn->setContentsMargins(0, 0, 0, 0);
    overviewColumn->setSpacing(12);
    overviewColumn->addWidget(overviewText_);
    overviewColumn->addWidget(downloadView_);
    overviewCard_ = new MorvikCard(overview);
    // Hidden until showOverview has something to put in it.
    overviewCard_->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(overviewCard_);
    column->addWidget(itemsSlot_, 1);

    // The watches come after the layout because their handlers use the summary card and the list
    // slot, and the card is created only in this constructor's body.
    scope_.watch(offlineSyncOverviewProvider,
                 [this](const AsyncValue<OfflineSyncOverview>& overview) { renderOverview(overview); });
    scope_.watch(pendingSyncItemsProvider,
                 [this](const AsyncValue<std::vector<SyncQueueItem>>& items) { renderItems(items); });
    // The present values are drawn by hand, so the screen does not depend on a later change to be
    // filled.
    renderOverview(container.read(offlineSyncOverviewProvider));
    renderItems(container.read(pendingSyncItemsProvider));
}

void OfflineSyncDashboardScreen::renderOverview(const AsyncValue<OfflineSyncOverview>& value) {
    // The list below says why the stack cannot be read; the summary only shows what is known.
    if (!value.hasValue() || value.hasError()) {
        // Dropping the overview also stops followStatus and a redraw still queued by it, since
        // both return when there is none. Otherwise that redraw would bring the hidden card back.
        overview_.reset();
        overviewCard_->hide();
        return;
    }
    overview_ = value.value();
    // The subscription waits for the first overview because watchStatus gives an empty one while
    // the stack is not ready. The check keeps later reloads from adding a second listener.
    if (!statusWatch_.isActive())
        statusWatch_ =
            scope_.container().read(offlineSyncRepositoryProvider)->watchStatus([this](const HybridSyncStatus& status) {
                followStatus(status);
            });
    showOverview();
}

// Replaces the status only; the run statistics stay as they were until the next reload.
void OfflineSyncDashboardScreen::followStatus(const HybridSyncStatus& status) {
    if (!overview_) return;
    overview_->status = status;
    // At most one redraw is queued at a time. If five statuses arrive before the timer fires, the
    // first queues the redraw and the text is drawn once, from the fifth.
    if (overviewDue_) return;
    overviewDue_ = true;
    // Passing the screen as the context drops the redraw if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        overviewDue_ = false;
        showOverview();
    });
}

void OfflineSyncDashboardScreen::showOverview() {
    if (!overview_) return;
    const HybridSyncStatus& status = overview_->status;
    const SyncStatistics& statistics = overview_->statistics;
    QStringList lines{
        QStringLiteral("Network: %1 | Pending: %2 | Last sync: %3")
            .arg(networkText(status.networkState), QString::number(status.pendingCount), timeText(status.lastSyncAt)),
        QStringLiteral("Sync runs: %1 (%2 succeeded, %3 failed) | Gave up: %4")
            .arg(statistics.totalSyncRuns)
            .arg(statistics.successfulSyncRuns)
            .arg(statistics.failedSyncRuns)
            .arg(statistics.lifetime.deadLetterCount)};
    if (status.lastError) lines << QStringLiteral("Last sync error: ") + *status.lastError;
    overviewText_->setText(lines.join('\n'));
    downloadView_->setProgress(status.download, status.isRunning);
    overviewCard_->show();
}

// Each state replaces the slot's whole content, so cards are never updated in place. This is also
// how a button disabled by a click becomes usable again: the reload builds a new one.
void OfflineSyncDashboardScreen::renderItems(const AsyncValue<std::vector<SyncQueueItem>>& value) {
    value.when([this] { itemsSlot_->setContent(centred(new ProgressRing(36, 3, pendingColor))); },
               [this](const Failure& failure) {
                   itemsSlot_->setContent(
                       centred(centredText(QStringLiteral("Error: ") + failure.message, QStringLiteral("syncError"))));
               },
               [this](const std::vector<SyncQueueItem>& items) {
                   if (items.empty()) {
                       itemsSlot_->setContent(centred(
                           centredText(QString::fromUtf8(synchronizedText), QStringLiteral("synchronizedMessage"))));
                       return;
                   }
                   auto* list = new QWidget;
                   list->setObjectName(QStringLiteral("syncQueueItems"));
                   auto* column = new QVBoxLayout(list);
                   column->setContentsMargins(0, 0, 0, 0);
                   column->setSpacing(8);
                   for (const QString& line : waitingForSignInLines(items)) {
                       auto* waiting = new QLabel(line);
                       waiting->setObjectName(QStringLiteral("waitingForSignIn"));
                       column->addWidget(waiting);
                   }
                   for (const SyncQueueItem& item : items)
                       column->addWidget(itemCard(item));
                   // Takes up the spare height, so that a few cards stay at the top instead of
                   // being spread out.
                   column->addStretch();
                   itemsSlot_->setContent(makePlainScrollArea(list));
               });
}

QWidget* OfflineSyncDashboardScreen::itemCard(const SyncQueueItem& item) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto* icon = new QLabel;
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("cloud_off"), 24, pendingColor, devicePixelRatioF()));
    layout->addWidget(icon);

    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(item.operation + ' ' + item.entityType);
    title->setObjectName(QStringLiteral("itemTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* subtitle = new QLabel(QStringLiteral("Queued: ") + item.createdAt.toString(QStringLiteral("HH:mm:ss")) +
                                QStringLiteral("\nRetries: ") + QString::number(item.retryCount) +
                                QStringLiteral(" | Error: ") + item.lastError.value_or(QStringLiteral("None")));
    subtitle->setObjectName(QStringLiteral("itemSubtitle"));
    subtitle->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    // A change given up keeps what it holds in view, so that it can be typed again if discarded.
    if (item.status == SyncOperationStatus::deadLetter) {
        // Parsing with exceptions turned off gives a discarded value for malformed text instead of
        // throwing. The object check is needed because erasing by key throws on other kinds of
        // value. The key is removed from this copy only; the stored change keeps it.
        Json data = Json::parse(item.payloadJson.toStdString(), nullptr, false);
        if (data.is_object()) data.erase(syncFieldChangeKey);
        auto* shown = new QLabel(QStringLiteral("Data: ") + QString::fromStdString(data.dump()));
        shown->setObjectName(QStringLiteral("itemData"));
        shown->setWordWrap(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(shown);
    }
    layout->addLayout(texts, 1);

    StatusLook look = statusLook(item.status);
    // A known author takes precedence over the status, so even a pending or failed change shows
    // who has to sign in.
    if (item.waitingFor)
        look = {QStringLiteral("Waiting for %1 to sign in").arg(*item.waitingFor), ErpBadgeStatus::warning};
    layout->addWidget(new ErpStatusBadge(look.label, look.badge));

    auto* retry = actionButton(QStringLiteral("retry:") + item.id, QStringLiteral("Retry"), QStringLiteral("refresh"));
    // The id is copied because the item is only a reference into a list that may be gone when the
    // button is clicked. Disabling the button first keeps a second click from queueing another
    // sync for the same change. The method needs "this->" because the local button has the same
    // name.
    connect(retry, &QToolButton::clicked, this, [this, retry, id = item.id] {
        retry->setEnabled(false);
        this->retry(id);
    });
    layout->addWidget(retry);
    // Matches the rule in discardOperation, which refuses a change in any other status.
    if (item.status == SyncOperationStatus::deadLetter) {
        auto* discard =
            actionButton(QStringLiteral("discard:") + item.id, QStringLiteral("Discard"), QStringLiteral("delete"));
        connect(discard, &QToolButton::clicked, this, [this, discard, id = item.id] {
            discard->setEnabled(false);
            this->discard(id);
        });
        layout->addWidget(discard);
    }

    auto* card = new MorvikCard(row);
    card->setObjectName(QStringLiteral("item:") + item.id);
    return card;
}

QToolButton* OfflineSyncDashboardScreen::actionButton(const QString& name, const QString& tip, const QString& icon) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // The separate disabled colour lets the icon show that a click has been taken while the action
    // runs.
    button->setIcon(MaterialIcons::icon(icon, 24, palette().color(QPalette::ButtonText),
                                        palette().color(QPalette::Disabled, QPalette::ButtonText)));
    button->setIconSize(QSize(24, 24));
    return button;
}

// The repository answers directly here, without a future. The list is reloaded after a failure
// too, since the change may have altered in the meantime.
void OfflineSyncDashboardScreen::discard(const QString& id) {
    const FailureOr<void> outcome = scope_.container().read(offlineSyncRepositoryProvider)->discardOperation(id);
    SnackBar::showOn(*this, {.message = outcome ? QStringLiteral("Change discarded.") : outcome.failure().message});
    reload();
}

void OfflineSyncDashboardScreen::retry(const QString& id) {
    const auto repository = scope_.container().read(offlineSyncRepositoryProvider);
    // The answer can come much later, after other runs and retries. The handler is tied to this
    // screen, and it captures the repository without using it because a repository dropped before
    // the answer would take the answer with it.
    whenFinished<FailureOr<void>>(
        repository->retryOperation(id), this, [this, repository](const QFuture<FailureOr<void>>& attempt) {
            const FailureOr<void> outcome = futureOutcome(attempt);
            SnackBar::showOn(*this, {.message = outcome ? QStringLiteral("Change sent.") : outcome.failure().message});
            reload();
        });
}

// Both are invalidated because a retry or a discard can change the list as well as the counts in
// the summary.
void OfflineSyncDashboardScreen::reload() {
    scope_.container().invalidate(pendingSyncItemsProvider);
    scope_.container().invalidate(offlineSyncOverviewProvider);
}

// The name prefix given in itemCard is what tells retry buttons from discard buttons, so the two
// places must agree.
std::vector<QToolButton*> OfflineSyncDashboardScreen::retryButtons() const {
    std::vector<QToolButton*> buttons;
    for (QToolButton* button : itemsSlot_->findChildren<QToolButton*>()) {
        if (button->objectName().startsWith(QStringLiteral("retry:"))) buttons.push_back(button);
    }
    return buttons;
}

} // namespace morvik
