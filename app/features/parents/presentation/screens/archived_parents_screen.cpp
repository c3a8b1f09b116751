#include "app/features/parents/presentation/screens/archived_parents_screen.h"

#include "app/core/presentation/widgets/archived_list.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/selection_bar.h"
#include "app/features/parents/presentation/parent_providers.h"
#include "app/features/parents/presentation/screens/parent_bulk_actions.h"
#include "app/features/parents/presentation/screens/parent_list_screen.h"

#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

ArchivedParentsScreen::ArchivedParentsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), bar_(new ContentSlot), slot_(new ContentSlot) {
    setObjectName(QStringLiteral("archivedParentsScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(bar_);
    scaffold->column()->addWidget(slot_, 1);
    scope_.watch(parentListProvider, [this](const auto&) { showState(); });
    scope_.watch(selectedParentsProvider, [this](const auto&) { showState(); });
    showState();
    // The active list shares the parameters; coming from it this list asks for the archived parents.
    QTimer::singleShot(0, this, [this] {
        const ParentQueryParams params = container_.read(parentQueryParamsProvider);
        if (params.archived) return;
        container_.notifier(parentQueryParamsProvider).setParams(parentListParams(params.searchQuery, true));
    });
}

SelectionBar* ArchivedParentsScreen::selectionBar() const {
    return qobject_cast<SelectionBar*>(bar_->content());
}

ArchivedList* ArchivedParentsScreen::list() const {
    return qobject_cast<ArchivedList*>(slot_->content());
}

void ArchivedParentsScreen::showState() {
    // The route admits holders of `parentManage` only; the check keeps choosing theirs wherever the
    // screen is shown.
    const bool manage = mayManageParents(container_);
    const QStringList selected = manage ? container_.read(selectedParentsProvider) : QStringList();
    if (selected.isEmpty()) {
        bar_->setContent(nullptr);
    } else {
        bar_->setContent(archivedSelectionBar(
            int(selected.size()), {.restore =
                                       [this] {
                                           runParentBulkAction(*this, container_,
                                                               {.title = QStringLiteral("Bulk Restore"),
                                                                .message = QStringLiteral("Restore selected parents?")},
                                                               &ParentRepository::bulkRestore);
                                       },
                                   .remove =
                                       [this] {
                                           runParentBulkAction(
                                               *this, container_,
                                               {.title = QStringLiteral("Bulk Delete"),
                                                .message = QStringLiteral("Delete selected permanently?"),
                                                .destructive = true},
                                               &ParentRepository::bulkDelete);
                                       },
                                   .close = [this] { container_.notifier(selectedParentsProvider).clear(); }}));
    }
    ArchivedListOptions options;
    options.selected = selected;
    if (manage)
        options.onToggle = [this](const QString& id) { container_.notifier(selectedParentsProvider).toggle(id); };
    options.onRestore = [this](const QString& id) { restoreParentFrom(*this, container_, id); };
    showArchivedRecords(*slot_, container_.read(parentListProvider), QStringLiteral("No archived parents."),
                        std::move(options), [](const Parent& parent) -> ArchivedRecord {
                            return {parent.id, parentPairName(parent), QStringLiteral("ID: ") + parent.parentId};
                        });
}

} // namespace morvik
