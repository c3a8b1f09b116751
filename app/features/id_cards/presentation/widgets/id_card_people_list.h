#pragma once

#include "app/features/id_cards/domain/id_card_person.h"

#include <QtCore/QAbstractListModel>
#include <QtWidgets/QStyledItemDelegate>

#include <vector>

class QListView;

namespace morvik {

// The people the generator lists, one row each: the name, and "ID: " with the person's number.
class IdCardPeopleModel final : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int subtitleRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    void setPeople(std::vector<IdCardPerson> people);
    const std::vector<IdCardPerson>& people() const { return people_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<IdCardPerson> people_;
};

// Paints a row: a round avatar with a person icon, the name over its "ID: " line and the "Generate Single"
// button at the end (its print icon alone in a narrow row, with the text as its tip), which a click asks for;
// a chosen row on the primary container colour.
class IdCardPersonDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 64;
    static inline const QString generateText = QStringLiteral("Generate Single");

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where a row's "Generate Single" button is drawn.
    static QRect generateButtonRect(const QRect& row);
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    void generateRequested(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

// A frameless list of such rows over `model`, repainted when the theme changes, in which a click chooses a
// row or leaves it again; the delegate is its own.
QListView* idCardPeopleListView(IdCardPeopleModel* model, IdCardPersonDelegate* delegate);

} // namespace morvik
