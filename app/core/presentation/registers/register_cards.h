#pragma once

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtWidgets/QListView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// A Material icon on a card: `size` logical pixels in `color`, or while that is invalid in the theme's
// muted text colour (its primary colour when `primary`).
struct RecordCardIcon {
    QString name{};
    int size = 24;
    QColor color{};
    bool primary = false;
};

// One record's card: a leading icon or letter avatar, the title over its subtitle, and a trailing icon
// (a chevron, a check mark, an edit action) or a labelled button. A card with a detail opens on a click
// to show it below, and closes on the next.
struct RecordCard {
    RecordCardIcon icon{};
    // A circle with this letter (an empty one too) in place of the icon.
    std::optional<QString> letter{};
    QString title{};
    QString subtitle{}; // may hold line breaks
    RecordCardIcon trailingIcon{};
    QString trailingButton{}; // the label of a button in place of the trailing icon
    // A click on the trailing button or icon.
    std::function<void()> onTrailing{};
    // A click anywhere else on the card.
    std::function<void()> onTap{};
    QString detail{};
    // What a search finds the card by beside its title and subtitle (a date it does not show).
    QString searchText{};
};

// A list's cards, each made when it is first needed: `count` of them, the one at an index by `cardAt`.
struct RecordCards {
    std::size_t count = 0;
    std::function<RecordCard(std::size_t)> cardAt;
};

// What the list's model holds for each card beside its title (Qt::DisplayRole), for screens and tests
// that read a card as a person sees it.
enum RecordCardRole {
    recordCardSubtitleRole = Qt::UserRole + 1,
    recordCardIconRole,           // the leading icon's name
    recordCardLetterRole,         // the avatar's letter, null without one
    recordCardTrailingIconRole,   // the trailing icon's name
    recordCardTrailingButtonRole, // the trailing button's label
    recordCardDetailRole,
    recordCardExpandedRole, // whether the card shows its detail
};

// The cards of a shown list, each made once, when first asked for.
class RecordCardCache {
public:
    explicit RecordCardCache(RecordCards cards);

    std::size_t size() const { return cards_.count; }
    const RecordCard& card(std::size_t at);
    // The indexes of the cards whose title, subtitle or search text holds `needle`, case aside; all for an empty one
    // (without making a card: the view makes each as it measures it).
    std::vector<std::size_t> holding(const QString& needle);

private:
    RecordCards cards_;
    std::vector<std::optional<RecordCard>> made_;
};

class RecordCardDelegate;
class RecordCardModel;
struct RecordCardParts;

// The painted look of a register's list: the cards of `rows` as painted rows of one list view, painted as
// they scroll into view, so that a register of thousands costs a turn no more than a short one. A click on
// a card's trailing element runs its trailing action, elsewhere on the card its tap (or opens and closes
// its detail); Return or Space on the current card does the same. Its model's rows are the cards shown.
class RegisterCardView final : public QListView {
public:
    RegisterCardView(std::shared_ptr<RecordCardCache> cards, std::vector<std::size_t> rows, QWidget* parent = nullptr);

    // Where the card of `row` and its trailing element lie in the viewport (empty without one).
    QRect cardRect(int row) const;
    QRect trailingRect(int row) const;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Hit {
        int row = -1;
        bool trailing = false;
    };

    RecordCardParts partsOf(int row) const;
    Hit hitAt(const QPoint& point) const;
    void act(int row, bool trailing);

    RecordCardModel* model_;
    RecordCardDelegate* delegate_;
    Hit pressed_;
};

} // namespace morvik
