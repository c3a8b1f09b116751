#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/students/domain/student_repository.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ArchivedList;
class ContentSlot;
class SelectionBar;
struct StudentConfirmOptions;

// The archived students: restore one by its button, or choose several (long press, Ctrl+click, tap while
// choosing) for bulk Restore and Delete. No search, filters or refresh.
class ArchivedStudentsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ArchivedStudentsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The bar while students are chosen, or null.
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
