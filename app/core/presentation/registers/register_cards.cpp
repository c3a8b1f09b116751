/*
 * Shows a register's records as painted cards in one list view and turns clicks and keys on them
 * into the records' actions. The cache makes cards on demand, the model maps view rows to cache
 * indexes and remembers which cards are open, and the delegate works out where a card's parts lie.
 * Painting and hit testing share that geometry, and the row heights come from the same measures,
 * so a change to one margin or width must reach all of them. Opening a card changes its row's
 * height, so it must be followed by a new layout.
 */
#include "app/core/presentation/registers/register_cards.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/surface_effect.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QHash>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>

#include <array>
#include <limits>
#include <utility>

namespace morvik {

namespace {

constexpr int recordListMargin = 16;
constexpr int recordCardSpacing = 8;
// Left, top, right, bottom: the height calculation adds 24 in all to a card's content, the width
// calculation takes 32 off.
constexpr QMargins recordCardPadding{16, 12, 16, 12};
constexpr int recordCardGap = 16;
constexpr int recordCardLetterSize = 40;
constexpr int recordCardTextSpacing = 2;
constexpr int recordCardTitlePixels = 16;
// The detail below an open card: its distance from the card, its side margins and the space under it.
constexpr int recordCardDetailSpacing = 6;
constexpr int recordCardDetailMargin = 16;
constexpr int recordCardDetailBottom = 8;
constexpr int recordCardsPerLayoutTurn = 200;

} // namespace

// `made_` gets its length from the member `cards_`, which is declared first and so is already
// filled; the parameter has been moved from by then.
RecordCardCache::RecordCardCache(RecordCards cards) : cards_(std::move(cards)), made_(cards_.count) {}

// `at` must be below `size()`, as nothing checks it. The slots are never added or removed, so a
// returned reference stays good as long as the cache lives.
const RecordCard& RecordCardCache::card(std::size_t at) {
    std::optional<RecordCard>& made = made_[at];
    if (!made) made.emplace(cards_.cardAt(at));
    return *made;
}

// The first search with text makes all the cards, because their texts exist only once made; later
// searches reuse them. The indexes come back in ascending order, which keeps the list's order.
std::vector<std::size_t> RecordCardCache::holding(const QString& needle) {
    std::vector<std::size_t> rows;
    rows.reserve(size());
    for (std::size_t at = 0; at < size(); ++at) {
        if (needle.isEmpty()) {
            rows.push_back(at);
            continue;
        }
        const RecordCard& shown = card(at);
        if (shown.title.contains(needle, Qt::CaseInsensitive) || shown.subtitle.contains(needle, Qt::CaseInsensitive) ||
            shown.searchText.contains(needle, Qt::CaseInsensitive))
            rows.push_back(at);
    }
    return rows;
}

// The cards shown (those of `rows`, in order) and which of them are open.
class RecordCardModel final : public QAbstractListModel {
public:
    // `expanded_` takes its length from `rows_` after the move into it, so `rows_` has to stay
    // declared before it. Each card starts closed, and the flags go by view row, so a new model
    // does not carry over what was open.
    RecordCardModel(std::shared_ptr<RecordCardCache> cards, std::vector<std::size_t> rows, QObject* parent)
        : QAbstractListModel(parent), cards_(std::move(cards)), rows_(std::move(rows)), expanded_(rows_.size(), false) {
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        // The list is flat: an item has no children of its own.
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const RecordCard& shown = card(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return shown.title;
        case recordCardSubtitleRole:
            return shown.subtitle;
        case recordCardIconRole:
            return shown.icon.name;
        case recordCardLetterRole:
            // Keeps a card without an avatar (null) apart from one whose avatar has an empty
            // letter.
            return shown.letter ? QVariant(*shown.letter) : QVariant();
        case recordCardTrailingIconRole:
            return shown.trailingIcon.name;
        case recordCardTrailingButtonRole:
            return shown.trailingButton;
        case recordCardDetailRole:
            return shown.detail;
        case recordCardExpandedRole:
            return isExpanded(index.row());
        default:
            return {};
        }
    }

    // Translates a view row into a cache index: with `rows_` {2, 5}, row 1 shows card 5. The row
    // must be valid.
    const RecordCard& card(int row) const { return cards_->card(rows_[static_cast<std::size_t>(row)]); }
    bool isExpanded(int row) const { return expanded_[static_cast<std::size_t>(row)]; }
    // Only announces the new state; the changed row height takes effect with the layout that the
    // view schedules after this call.
    void toggleExpanded(int row) {
        expanded_[static_cast<std::size_t>(row)] = !isExpanded(row);
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed, {recordCardExpandedRole});
    }

private:
    std::shared_ptr<RecordCardCache> cards_;
    std::vector<std::size_t> rows_;
    std::vector<bool> expanded_;
};

// Where the parts of one card lie in its row.
struct RecordCardParts {
    // All in the coordinates of the row rectangle they are computed from. A part the card lacks
    // stays an empty rectangle, which painting and hit testing rely on.
    QRect card;
    QRect leading;
    QRect texts;
    QRect trailing;
    QRect detail;
};

QFont recordCardTitleFont(QFont font) {
    // A fixed pixel size, so the title follows the list font's family but not its size.
    font.setPixelSize(recordCardTitlePixels);
    font.setWeight(QFont::Medium);
    return font;
}

QColor recordCardIconColor(const RecordCardIcon& icon) {
    if (icon.color.isValid()) return icon.color;
    const AppThemeData& theme = ActiveTheme::data();
    return icon.primary ? theme.colors.primary : theme.mutedText();
}

// Paints each card as the common card widget looks (the theme's surface, outline and soft shadow) with
// the list tile's parts inside it, and lays them out for the view's clicks.
class RecordCardDelegate final : public QStyledItemDelegate {
public:
    explicit RecordCardDelegate(QListView& view) : QStyledItemDelegate(&view), view_(view) {
        // The button pictures carry the old theme's look and must go before the repaint; the other
        // colours are read afresh at each painting.
        connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
            buttons_.clear();
            view_.viewport()->update();
        });
    }

    // The width may be 0 because a single-column list stretches its rows to the viewport, the same
    // width the texts are measured for here. With a letter avatar (40) taller than the texts, a
    // closed card is 40 + 24 = 64 high; its row is 72 between other rows, 88 as the first of
    // several and 96 as the only one.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const RecordCard& card = modelOf(index).card(index.row());
        const int width = view_.viewport()->width();
        return {0, edges(index).top() + cardHeight(option.font, card, width) + detailHeight(option.font, index, width) +
                       edges(index).bottom()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const RecordCard& card = modelOf(index).card(index.row());
        const RecordCardParts parts = partsOf(option.rect, option.font, index);
        const AppThemeData& theme = ActiveTheme::data();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box(parts.card);
        // Painted before the surface, which then covers the part of the shadow under the card.
        shadowFor(box.size(), painter->device()->devicePixelRatioF())
            .paint(*painter, box, MorvikCard::radius, MorvikCard::shadow());
        QPainterPath shape;
        shape.addRoundedRect(box, MorvikCard::radius, MorvikCard::radius);
        painter->fillPath(shape, theme.colors.surface);
        // A one-pixel pen is centred on its path, so moving the path in by half a pixel keeps the
        // line sharp and within the card; the radius shrinks by the same half to follow the fill's
        // corners.
        const double half = 0.5;
        painter->setPen(QPen(MorvikCard::outlineColorFor(false), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box.adjusted(half, half, -half, -half), MorvikCard::radius - half,
                                 MorvikCard::radius - half);

        // A letter wins over an icon, and below a button over the trailing icon. The size
        // functions choose in the same order, or the parts would be painted into rectangles of the
        // wrong size.
        if (card.letter)
            paintLetterAvatar(*painter, QRectF(parts.leading), *card.letter);
        else if (!card.icon.name.isEmpty())
            MaterialIcons::paint(*painter, QRectF(parts.leading), card.icon.name, card.icon.size,
                                 recordCardIconColor(card.icon));
        if (!card.trailingButton.isEmpty())
            painter->drawPixmap(parts.trailing.topLeft(), buttonPixmap(card.trailingButton));
        else if (!card.trailingIcon.name.isEmpty())
            MaterialIcons::paint(*painter, QRectF(parts.trailing), card.trailingIcon.name, card.trailingIcon.size,
                                 recordCardIconColor(card.trailingIcon));
        paintTexts(*painter, option, card, parts.texts);
        // Empty while the card is closed, so this also stands for the open check.
        if (!parts.detail.isEmpty()) {
            painter->setFont(option.font);
            painter->setPen(option.palette.color(QPalette::WindowText));
            painter->drawText(parts.detail, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, card.detail);
        }
        painter->restore();
    }

    // `row` is the full row rectangle, margins included, and `font` must be the one the row was
    // measured with, or the parts no longer fit the row's height.
    RecordCardParts partsOf(const QRect& row, const QFont& font, const QModelIndex& index) const {
        const RecordCard& card = modelOf(index).card(index.row());
        RecordCardParts parts;
        const QMargins edge = edges(index);
        parts.card = QRect(row.left() + edge.left(), row.top() + edge.top(), row.width() - edge.left() - edge.right(),
                           cardHeight(font, card, row.width()));
        const QRect inside = parts.card.marginsRemoved(recordCardPadding);
        // The 1 makes up for `QRect::center()`, which rounds down from an inclusive bottom edge.
        // With `inside` from 12 and 40 high, the centre is 31, and a 24-pixel icon starts at 31 -
        // 12 + 1 = 20, leaving 8 pixels above and below.
        const auto centred = [&inside](int left, QSize size) {
            return QRect(QPoint(left, inside.center().y() - size.height() / 2 + 1), size);
        };
        int textLeft = inside.left();
        if (const QSize leading = leadingSize(card); !leading.isEmpty()) {
            parts.leading = centred(inside.left(), leading);
            // `right()` is the last pixel inside a `QRect`, so one more gives the edge; the same
            // holds for the other `+ 1` terms here.
            textLeft = parts.leading.right() + 1 + recordCardGap;
        }
        int textRight = inside.right() + 1;
        if (const QSize trailing = trailingSize(card); !trailing.isEmpty()) {
            parts.trailing = centred(inside.right() + 1 - trailing.width(), trailing);
            textRight = parts.trailing.left() - recordCardGap;
        }
        // A very narrow row leaves no room between the two elements; the width then stops at 0
        // instead of turning negative.
        parts.texts = QRect(textLeft, inside.top(), std::max(0, textRight - textLeft), inside.height());
        // This height includes the space above and below the text, which the rectangle leaves out
        // again.
        const int detail = detailHeight(font, index, row.width());
        if (detail > 0)
            parts.detail =
                QRect(parts.card.left() + recordCardDetailMargin, parts.card.bottom() + 1 + recordCardDetailSpacing,
                      parts.card.width() - 2 * recordCardDetailMargin,
                      detail - recordCardDetailSpacing - recordCardDetailBottom);
        return parts;
    }

    // The cast is unchecked: the index has to come directly from a `RecordCardModel`, so a proxy
    // model cannot be put between it and the view.
    static const RecordCardModel& modelOf(const QModelIndex& index) {
        return *static_cast<const RecordCardModel*>(index.model());
    }

private:
    // The space around a card in its row: the list's margins at its ends, the spacing between cards.
    static QMargins edges(const QModelIndex& index) {
        // The spacing belongs to the upper row alone, so the gap between two cards is 8 and not
        // twice that. A sole card is both first and last and gets the list margin on both sides.
        const bool last = index.row() + 1 == index.model()->rowCount();
        return {recordListMargin, index.row() == 0 ? recordListMargin : 0, recordListMargin,
                last ? recordListMargin : recordCardSpacing};
    }

    static QSize leadingSize(const RecordCard& card) {
        if (card.letter) return {recordCardLetterSize, recordCardLetterSize};
        if (card.icon.name.isEmpty()) return {};
        return {card.icon.size, card.icon.size};
    }

    QSize trailingSize(const RecordCard& card) const {
        // The picture has more pixels than the button on a scaled screen, so its logical size is
        // what counts for the layout.
        if (!card.trailingButton.isEmpty()) return buttonPixmap(card.trailingButton).deviceIndependentSize().toSize();
        if (card.trailingIcon.name.isEmpty()) return {};
        return {card.trailingIcon.size, card.trailingIcon.size};
    }

    // The list font's measures, taken once for it: the title's and the subtitle's.
    struct TextMetrics {
        // The font the two measures were made from, compared on each use to tell whether they
        // still apply.
        QFont font;
        QFontMetrics title;
        QFontMetrics subtitle;
    };
    const TextMetrics& metricsOf(const QFont& font) const {
        // Measuring runs for every card, so the font metrics are rebuilt only when the list's font
        // differs from the last one.
        if (!metrics_ || metrics_->font != font) {
            const QFont title = recordCardTitleFont(font);
            metrics_.emplace(TextMetrics{font, QFontMetrics(title), QFontMetrics(font)});
        }
        return *metrics_;
    }

    // The title's and the subtitle's heights, each wrapped at word ends to `width` as the tile's labels are.
    struct TextHeights {
        int title = 0;
        int subtitle = 0;
        // Title 22 and subtitle 18 give 22 + 2 + 18 = 42; without a subtitle the spacing falls
        // away too.
        int total() const { return subtitle == 0 ? title : title + recordCardTextSpacing + subtitle; }
    };
    TextHeights textHeights(const QFont& font, const RecordCard& card, int width) const {
        const TextMetrics& metrics = metricsOf(font);
        // Practically unlimited in height so that long texts are measured in full; half the
        // integer range leaves headroom for sums on the rectangle's edges. The width is at least 1
        // to keep the rectangle from being empty.
        const QRect bound(0, 0, std::max(1, width), std::numeric_limits<int>::max() / 2);
        const auto wrapped = [&bound](const QFontMetrics& measure, const QString& text) {
            return measure.boundingRect(bound, Qt::AlignLeft | Qt::TextWordWrap, text).height();
        };
        return {wrapped(metrics.title, card.title),
                card.subtitle.isEmpty() ? 0 : wrapped(metrics.subtitle, card.subtitle)};
    }

    // The width the texts have between the leading and the trailing element in a row `rowWidth` wide.
    int textWidth(const RecordCard& card, int rowWidth) const {
        // Must come to the same width as the text rectangle in `partsOf`, or the texts would wrap
        // differently when painted than when measured. A row 400 wide leaves 400 - 32 - 32 = 336;
        // an avatar takes 40 + 16 and a 24-pixel icon 24 + 16, leaving 240.
        int width = rowWidth - 2 * recordListMargin - recordCardPadding.left() - recordCardPadding.right();
        if (const QSize leading = leadingSize(card); !leading.isEmpty()) width -= leading.width() + recordCardGap;
        if (const QSize trailing = trailingSize(card); !trailing.isEmpty()) width -= trailing.width() + recordCardGap;
        return std::max(0, width);
    }

    int cardHeight(const QFont& font, const RecordCard& card, int rowWidth) const {
        // The tallest of the three decides, so a card with one short line still has room for its
        // avatar or button.
        const int content = std::max({textHeights(font, card, textWidth(card, rowWidth)).total(),
                                      leadingSize(card).height(), trailingSize(card).height()});
        return content + recordCardPadding.top() + recordCardPadding.bottom();
    }

    // The open detail's height below the card, wrapped to the card's width; none while it is closed.
    static int detailHeight(const QFont& font, const QModelIndex& index, int rowWidth) {
        const RecordCardModel& model = modelOf(index);
        const RecordCard& card = model.card(index.row());
        // The 0 also tells `partsOf` to leave the detail's rectangle empty.
        if (card.detail.isEmpty() || !model.isExpanded(index.row())) return 0;
        // The width of the rectangle the detail is painted in: 400 gives 400 - 2 * (16 + 16) =
        // 336.
        const int width = std::max(1, rowWidth - 2 * (recordListMargin + recordCardDetailMargin));
        const QRect text =
            QFontMetrics(font).boundingRect(QRect(0, 0, width, 100000), Qt::AlignLeft | Qt::TextWordWrap, card.detail);
        return recordCardDetailSpacing + text.height() + recordCardDetailBottom;
    }

    // The title over the subtitle, wrapped; as in the tile's column of labels, a card taller than its texts
    // shares the room left between the two.
    void paintTexts(QPainter& painter, const QStyleOptionViewItem& option, const RecordCard& card,
                    const QRect& texts) const {
        const TextHeights heights = textHeights(option.font, card, texts.width());
        // With 50 pixels for a title of 22 and a subtitle of 18, the room is 50 - 42 = 8. The
        // title gets 22 + 4 = 26, the subtitle starts at 28 and has the remaining 22, and each is
        // centred in its share.
        const int room = std::max(0, texts.height() - heights.total());
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
        // A title alone gets the full height and is centred in it.
        const int titleHeight = heights.subtitle == 0 ? texts.height() : heights.title + room / 2;
        painter.setFont(recordCardTitleFont(option.font));
        painter.setPen(option.palette.color(QPalette::WindowText));
        painter.drawText(QRect(texts.left(), texts.top(), texts.width(), titleHeight), flags, card.title);
        if (heights.subtitle == 0) return;
        painter.setFont(option.font);
        painter.setPen(option.palette.color(QPalette::PlaceholderText));
        const int subtitleTop = texts.top() + titleHeight + recordCardTextSpacing;
        painter.drawText(QRect(texts.left(), subtitleTop, texts.width(), texts.bottom() + 1 - subtitleTop), flags,
                         card.subtitle);
    }

    // A push button as the theme styles it, rendered once per label and theme.
    const QPixmap& buttonPixmap(const QString& label) const {
        // The reference points into the hash, which may move its entries on the next insertion and
        // drops them on a theme change, so callers use it at once and do not keep it.
        auto found = buttons_.find(label);
        if (found != buttons_.end()) return *found;
        QPushButton button(label);
        // The style has to be applied before the size is asked for, since its padding and font
        // change the size hint.
        button.ensurePolished();
        button.resize(button.sizeHint());
        const qreal ratio = view_.devicePixelRatioF();
        // Device pixels: a button of 80 by 32 at a ratio of 2 gets 160 by 64, and the ratio set
        // next makes it paint at 80 by 32 again.
        QPixmap pixmap(button.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        // Leaves out the `DrawWindowBackground` flag, so the card's surface shows through around
        // the button's rounded corners.
        button.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
        return *buttons_.insert(label, pixmap);
    }

    // The shadow of a card this size, from the few sizes the list's cards come in.
    RoundedBoxShadow& shadowFor(const QSizeF& size, qreal ratio) const {
        // Size, radius, shadow and pixel ratio must all match for a stored shadow to be used
        // again.
        for (RoundedBoxShadow& shadow : shadows_)
            if (shadow.holds(size, MorvikCard::radius, MorvikCard::shadow(), ratio)) return shadow;
        RoundedBoxShadow& reused = shadows_[nextShadow_];
        // Without a match the slots are handed out in turn, 0, 1, 2, 3 and then 0 again, so the
        // array never grows.
        nextShadow_ = (nextShadow_ + 1) % shadows_.size();
        return reused;
    }

    QListView& view_;
    // Mutable because the delegate's measuring and painting are const; these caches change only
    // how fast an answer comes.
    mutable std::optional<TextMetrics> metrics_;
    mutable QHash<QString, QPixmap> buttons_;
    mutable std::array<RoundedBoxShadow, 4> shadows_;
    mutable std::size_t nextShadow_ = 0;
};

// Both the model and the delegate are children of the view and are deleted with it, so the raw
// pointers need no cleanup. The base class is built first, which lets both take the view as their
// parent.
RegisterCardView::RegisterCardView(std::shared_ptr<RecordCardCache> cards, std::vector<std::size_t> rows,
                                   QWidget* parent)
    : QListView(parent), model_(new RecordCardModel(std::move(cards), std::move(rows), this)),
      delegate_(new RecordCardDelegate(*this)) {
    setObjectName(QStringLiteral("recordListCards"));
    setFrameShape(QFrame::NoFrame);
    // Nothing is highlighted, yet the view still has a current index, which is what the keys act
    // on.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Cards differ in height and may be tall, so scrolling by whole items would jump.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Row heights depend on the width the texts wrap to, so a resize has to lay the rows out
    // again.
    setResizeMode(QListView::Adjust);
    // Cards wrap their texts, so each has its own height: a long list is measured a batch a turn.
    setLayoutMode(QListView::Batched);
    // A list of 450 cards is laid out in batches of 200, 200 and 50, with the event loop running
    // in between.
    setBatchSize(recordCardsPerLayoutTurn);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets whatever lies behind the list show between the cards.
    viewport()->setAutoFillBackground(false);
    setModel(model_);
    setItemDelegate(delegate_);
}

RecordCardParts RegisterCardView::partsOf(int row) const {
    // An invalid row gives an invalid index, and so the empty rectangles returned below.
    const QModelIndex at = model_->index(row);
    if (!at.isValid()) return {};
    // `visualRect` is relative to the viewport, so the parts move with scrolling and can be
    // compared with mouse positions directly.
    return delegate_->partsOf(visualRect(at), font(), at);
}

QRect RegisterCardView::cardRect(int row) const {
    return partsOf(row).card;
}

QRect RegisterCardView::trailingRect(int row) const {
    return partsOf(row).trailing;
}

// Shadows reach past their rows, so every scroll paints the whole view anew.
void RegisterCardView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    viewport()->update();
}

void RegisterCardView::mousePressEvent(QMouseEvent* event) {
    QListView::mousePressEvent(event);
    // Only remembers where the press fell; another button or a press outside the cards clears it,
    // so the release does nothing.
    pressed_ = event->button() == Qt::LeftButton ? hitAt(event->position().toPoint()) : Hit{};
}

void RegisterCardView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    // Taken and cleared in one step before anything can return or run, so a press counts for one
    // release at most.
    const Hit pressed = std::exchange(pressed_, Hit{});
    if (event->button() != Qt::LeftButton || pressed.row < 0) return;
    const Hit released = hitAt(event->position().toPoint());
    // Both ends must lie on the same part of the same card. Pressing on a card and letting go on
    // its trailing button, or on another card, does nothing.
    if (released.row == pressed.row && released.trailing == pressed.trailing) act(released.row, released.trailing);
}

void RegisterCardView::keyPressEvent(QKeyEvent* event) {
    const bool activates =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Other keys, such as the arrows that move the current card, keep the list view's own
    // handling.
    if (!activates || !currentIndex().isValid()) {
        QListView::keyPressEvent(event);
        return;
    }
    const RecordCard& card = model_->card(currentIndex().row());
    // A card that offers neither a tap nor a detail still answers the keyboard through its
    // trailing action; otherwise the keys do what a click on the card's body does.
    const bool tapless = !card.onTap && card.detail.isEmpty();
    act(currentIndex().row(), tapless && card.onTrailing);
}

RegisterCardView::Hit RegisterCardView::hitAt(const QPoint& point) const {
    const QModelIndex at = indexAt(point);
    if (!at.isValid()) return {};
    const RecordCardParts parts = partsOf(at.row());
    // The row also covers the margins around the card and an open detail below it. A click there
    // is no hit, so a click on the detail text does not close it.
    if (!parts.card.contains(point)) return {};
    // A trailing icon without an action of its own, such as a chevron, counts as part of the card,
    // so a click on it runs the tap.
    const bool trailing = model_->card(at.row()).onTrailing && parts.trailing.contains(point);
    return {at.row(), trailing};
}

// Runs last, since the action may close the screen and this view with it.
void RegisterCardView::act(int row, bool trailing) {
    const RecordCard& card = model_->card(row);
    if (trailing) {
        // Copied first because the action may destroy the view, and the cached card holding the
        // function with it. No member may be touched after the call.
        const auto action = card.onTrailing;
        action();
        return;
    }
    // The detail comes before the tap: a card that has both opens and closes, and its `onTap` does
    // not run.
    if (!card.detail.isEmpty()) {
        model_->toggleExpanded(row);
        // The toggle changed the row's height, which moves all rows below it; the layout is put
        // off until control returns to the event loop.
        scheduleDelayedItemsLayout();
        return;
    }
    if (card.onTap) {
        const auto action = card.onTap;
        action();
    }
}

} // namespace morvik
