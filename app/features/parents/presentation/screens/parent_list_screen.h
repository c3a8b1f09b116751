#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/parents/domain/parent.h"

#include <QtWidgets/QWidget>

#include <vector>

class QAbstractButton;

namespace morvik {

class ContentSlot;
class ListRefresh;
class ListTile;
class MorvikTextField;
class SelectionBar;

// The active parents of the list provider with search on Enter and the refresh gesture (or F5), and, for
// holders of `parentManage`, selection (long press, Ctrl+click, tap while selecting) with bulk Archive.
class ParentListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ParentListScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* searchField() const { return search_; }
    // The bar while parents are chosen, or null.
    SelectionBar* selectionBar() const;
    ContentSlot* contentSlot() const { return slot_; }
    ListRefresh* refresh() const { return refresh_; }
    // The parents' cards shown now, in order (none while loading, after a failure or for an empty list).
    const std::vector<ListTile*>& cards() const { return cards_; }
    static QAbstractButton* editButtonOf(ListTile& card);

private:
    void search(const QString& text);
    void showState();
    QWidget* cardOf(const Parent& parent, const QStringList& selected, bool manage);

    ProviderContainer& container_;
    ConsumerScope scope_;
    ContentSlot* bar_;
    MorvikTextField* search_;
    ContentSlot* slot_;
    ListRefresh* refresh_;
    std::vector<ListTile*> cards_;
};

// The parameters both list screens ask with: the search and the archived flag, every other field at
// its default.
ParentQueryParams parentListParams(std::optional<QString> searchQuery, bool archived);

// A card's title: the father's and the mother's names joined by " & ".
QString parentPairName(const Parent& parent);

} // namespace morvik
