#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ArchivedList;
class ContentSlot;
class SelectionBar;

// The archived parents: restore one by its button, or choose several (long press, Ctrl+click, tap while
// choosing) for bulk Restore and Delete. No search and no refresh; no card opens the details.
class ArchivedParentsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ArchivedParentsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The bar while parents are chosen, or null.
    SelectionBar* selectionBar() const;
    ContentSlot* contentSlot() const { return slot_; }
    // The list of cards, or null while loading, after a failure or for an empty list.
    ArchivedList* list() const;

private:
    void showState();

    ProviderContainer& container_;
    ConsumerScope scope_;
    ContentSlot* bar_;
    ContentSlot* slot_;
};

} // namespace morvik
