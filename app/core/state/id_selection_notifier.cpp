/*
 * Toggles an id in a copy of the list, then publishes that copy.
 */
#include "app/core/state/id_selection_notifier.h"

namespace morvik {

void IdSelectionNotifier::toggle(const QString& id) {
    QStringList next = state();
    if (!next.removeOne(id)) next.append(id);
    setState(std::move(next));
}

} // namespace morvik
