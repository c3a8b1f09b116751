/*
 * Shows archived records in two stacked slots, a selection bar above the rows. Subclasses feed it
 * through setRecords and watchSelection; both lead to showState, which fills the two slots from
 * the last records given and from what the option callbacks report at that moment. The selection
 * itself lives behind those callbacks, so a change to it shows only after showState runs again.
 */
#include "app/core/presentation/registers/archived_records_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/selection_bar.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

ArchivedRecordsScreen::ArchivedRecordsScreen(ProviderContainer& container, ArchivedRecordsOptions options,
                                             QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), options_(std::move(options)),
      records_(AsyncValue<std::vector<ArchivedRecord>>::loading()), bar_(new ContentSlot), slot_(new ContentSlot) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(bar_);
    // The stretch of 1 gives the list the spare height; the bar keeps its own.
    scaffold->column()->addWidget(slot_, 1);
}

SelectionBar* ArchivedRecordsScreen::selectionBar() const {
    return qobject_cast<SelectionBar*>(bar_->content());
}

ArchivedList* ArchivedRecordsScreen::list() const {
    return qobject_cast<ArchivedList*>(slot_->content());
}

void ArchivedRecordsScreen::setRecords(AsyncValue<std::vector<ArchivedRecord>> records) {
    records_ = std::move(records);
    showState();
}

void ArchivedRecordsScreen::showState() {
    // Without the right to choose, chosen() is not asked and onToggle stays unset, so ids left in
    // the selection neither raise the bar nor mark a row.
    const bool choosing = options_.mayChoose();
    const QStringList selected = choosing ? options_.chosen() : QStringList();
    bar_->setContent(selected.isEmpty() ? nullptr
                                        : archivedSelectionBar(int(selected.size()),
                                                               {.restore = [this] { options_.restoreChosen(*this); },
                                                                .remove = [this] { options_.deleteChosen(*this); },
                                                                .close = options_.clear}));
    ArchivedListOptions list;
    list.selected = selected;
    if (choosing) list.onToggle = options_.toggle;
    list.onRestore = [this](const ArchivedRecord& record) { options_.restore(*this, record); };
    showArchivedRecords(*slot_, records_, options_.emptyText, std::move(list),
                        [](const ArchivedRecord& record) { return record; });
}

} // namespace morvik
