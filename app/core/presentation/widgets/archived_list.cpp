/*
 * Builds one tile per archived record, wiring its restore button, tap and long press to the
 * callbacks in the options. The selection is read once, in the constructor, and toggling only
 * reports an id outward, so showing a changed selection takes a new list. The selection bar is
 * built separately and shares no state with the list.
 */
#include "app/core/presentation/widgets/archived_list.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/selection_bar.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {
const char* const restoreName = "restoreButton";
} // namespace

ArchivedList::ArchivedList(ArchivedListOptions options, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("archivedList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const ColorScheme& colors = ActiveTheme::data().colors;
    const bool selecting = !options.selected.isEmpty();
    for (const ArchivedRecord& record : options.records) {
        QToolButton* restore = iconToolButton(QStringLiteral("restore"), QStringLiteral("Restore"),
                                              QString::fromLatin1(restoreName), colors.primary);
        // The callback and the record are captured by value, since the options are a constructor
        // parameter and are gone by the time of a click.
        connect(restore, &QToolButton::clicked, this, [run = options.onRestore, record] {
            if (run) run(record);
        });
        const auto toggle = [run = options.onToggle, id = record.id] {
            if (run) run(id);
        };
        // With nothing chosen, the tap gets a callable that does nothing, which is still a
        // non-empty std::function. The long press always toggles, which is how a selection begins.
        auto* tile = new ListTile({.leading = iconLabel(QStringLiteral("archive"), 24),
                                   .title = record.title,
                                   .subtitle = record.subtitle,
                                   .trailing = restore,
                                   .onTap = selecting ? std::function<void()>(toggle) : std::function<void()>([] {})});
        tile->setObjectName(QStringLiteral("archivedCard"));
        tile->card()->setOnLongPress(toggle);
        tile->card()->setHighlighted(options.selected.contains(record.id));
        cards_.push_back(tile);
        column->addWidget(tile);
    }
    // Takes up the spare height, so a few cards stay together at the top.
    column->addStretch();
}

// Finds the button by the object name given in the constructor, so both must use the same
// constant. The result is null if the tile has no such descendant.
QAbstractButton* ArchivedList::restoreButtonOf(ListTile& card) {
    return card.findChild<QAbstractButton*>(QString::fromLatin1(restoreName));
}

SelectionBar* archivedSelectionBar(int count, ArchivedSelectionActions actions) {
    return new SelectionBar(count,
                            {{.label = QStringLiteral("Restore"),
                              .icon = QStringLiteral("restore"),
                              .onPressed = std::move(actions.restore)},
                             {.label = QStringLiteral("Delete"),
                              .icon = QStringLiteral("delete"),
                              .destructive = true,
                              .onPressed = std::move(actions.remove)}},
                            std::move(actions.close));
}

} // namespace morvik
