/*
 * Shows a busy indicator, a message or a scrolled column of cards in one slot. Cards arrive as
 * builder functions and are made in batches: the first at once, later ones from a zero timer that
 * is set after a batch or when the scroll bar's value or range changes. A batch is added only
 * while little is left to scroll or the list is not visible. Whatever is shown next calls
 * stopFilling() first, so that a timer set for an earlier list adds nothing.
 */
#include "app/core/presentation/widgets/record_list_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/widgets/icon_push_button.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// A turn's cards. Laid out at a width, the page keeps its height there (until its own cards change), so
// that a page added below lays out its own cards and not every page above it.
class RecordCardPage final : public QWidget {
public:
    // Makes the outer column go by sizeHint() and its kept height, instead of asking for a height
    // at a width on each layout.
    bool hasHeightForWidth() const override { return false; }

    QSize sizeHint() const override {
        // The width the column will give this page: a parent 800 wide leaves 768 between the two
        // margins of 16. showCards() must use the same margin, or the height is measured at a
        // wrong width.
        const int width = parentWidget() ? parentWidget()->contentsRect().width() - recordListMargin * 2 : 0;
        if (width != heightWidth_) {
            heightWidth_ = width;
            height_ = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                    : layout()->totalSizeHint().height();
        }
        return {width, height_};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int recordListMargin = 16;

protected:
    bool event(QEvent* event) override {
        // Arrives when the page's own cards change size or number. The -1 marks the kept height as
        // stale, and updateGeometry() has the outer column ask again.
        if (event->type() == QEvent::LayoutRequest) {
            heightWidth_ = -1;
            updateGeometry();
        }
        return QWidget::event(event);
    }

private:
    mutable int heightWidth_ = -1;
    mutable int height_ = 0;
};

} // namespace

QString entryFormUnavailableText() {
    return QStringLiteral("Entry form not available yet; nothing was saved.");
}

QString actionUnavailableText() {
    return QStringLiteral("This action is not available yet; nothing was changed.");
}

RecordListScreen::RecordListScreen(std::optional<RecordListTopRow> topRow, QWidget* parent)
    : QWidget(parent), slot_(new ContentSlot) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (topRow) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 16, 16, 0);
        row->setSpacing(12);
        searchField_ = new MorvikTextField({.label = topRow->searchLabel,
                                            .prefixIcon = QStringLiteral("search"),
                                            .onChanged = topRow->onSearchChanged});
        searchField_->setObjectName(QStringLiteral("recordListSearch"));
        row->addWidget(searchField_, 1);
        addButton_ = new IconPushButton(ButtonKind::filled, QStringLiteral("add"), topRow->addLabel, topRow->onAdd);
        addButton_->setObjectName(QStringLiteral("recordListAdd"));
        row->addWidget(addButton_);
        layout->addLayout(row);
    }
    layout->addWidget(slot_, 1);
}

// Flattens the pages into one list in display order. It holds only the cards built so far; the
// column's closing stretch has no widget and is skipped.
std::vector<QWidget*> RecordListScreen::cards() const {
    std::vector<QWidget*> shown;
    if (!column_) return shown;
    for (int page = 0; page < column_->count(); ++page) {
        const QWidget* holder = column_->itemAt(page)->widget();
        if (!holder) continue;
        const QLayout* cards = holder->layout();
        for (int i = 0; i < cards->count(); ++i)
            shown.push_back(cards->itemAt(i)->widget());
    }
    return shown;
}

// Must run before the slot's content is replaced: column_ and scroll_ point into the old content,
// and the new shownList_ number disowns timers already set.
void RecordListScreen::stopFilling() {
    ++shownList_;
    pending_.clear();
    next_ = 0;
    column_ = nullptr;
    scroll_ = nullptr;
}

void RecordListScreen::showBusy() {
    stopFilling();
    slot_->setContent(centredBusyIndicator());
}

void RecordListScreen::showFailure(const Failure& failure, FailureDisplay display) {
    stopFilling();
    slot_->setContent(centredMessage(failureDisplayText(failure, display)));
}

void RecordListScreen::showCards(std::vector<std::function<QWidget*()>> cards, const QString& emptyText) {
    stopFilling();
    if (cards.empty()) {
        slot_->setContent(centredMessage(emptyText));
        Q_EMIT filled();
        return;
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(RecordCardPage::recordListMargin, RecordCardPage::recordListMargin,
                               RecordCardPage::recordListMargin, RecordCardPage::recordListMargin);
    column->setSpacing(8);
    // The stretch stays the last item, keeping a short list at the top; pages are inserted before
    // it.
    column->addStretch();
    column_ = column;
    pending_ = std::move(cards);
    scroll_ = makePlainScrollArea(content);
    const QScrollBar* bar = scroll_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { scheduleTurn(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { scheduleTurn(); });
    slot_->setContent(scroll_);
    addTurnOfCards();
}

// Asks for more while less than two viewport heights remain below. With a viewport of 600 and a
// maximum of 3000, value 1500 leaves 1500 and waits, value 1900 leaves 1100 and adds. A list that
// is not visible goes on filling without a look at the bar.
bool RecordListScreen::wantsMoreCards() const {
    if (!isFilling() || !scroll_) return false;
    if (!scroll_->isVisible()) return true;
    const QScrollBar* bar = scroll_->verticalScrollBar();
    return bar->maximum() - bar->value() < 2 * scroll_->viewport()->height();
}

void RecordListScreen::scheduleTurn() {
    // One layout can fire several scroll bar signals; the flag folds them into a single timer.
    if (turnScheduled_ || !isFilling()) return;
    turnScheduled_ = true;
    // On the next turn the cards added last are laid out, so the scroll range is theirs.
    QTimer::singleShot(0, this, [this, list = shownList_] {
        turnScheduled_ = false;
        if (list == shownList_ && wantsMoreCards()) addTurnOfCards();
    });
}

void RecordListScreen::addTurnOfCards() {
    if (!column_) return;
    // Each turn's cards go in a holder of their own, so that a turn lays out its own cards and not all before.
    auto* holder = new RecordCardPage;
    auto* cards = new QVBoxLayout(holder);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(column_->spacing());
    const std::size_t end = std::min(pending_.size(), next_ + cardsPerTurn);
    for (; next_ < end; ++next_)
        cards->addWidget(pending_[next_]());
    // Just before the stretch: the first page goes in at index 0, the second at 1.
    column_->insertWidget(column_->count() - 1, holder);
    if (isFilling()) {
        scheduleTurn();
        return;
    }
    // Each builder has run, so dropping them frees what they captured. The signal comes last, when
    // the state is already reset, as a slot may show another list straight away.
    pending_.clear();
    next_ = 0;
    Q_EMIT filled();
}

} // namespace morvik
