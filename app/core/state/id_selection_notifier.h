#pragma once

#include "app/core/state/notifier.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik {

// The record ids chosen on a register's list screens for a bulk action, in the order they were chosen,
// starting empty. Each change sets a new list.
class IdSelectionNotifier : public Notifier<QStringList> {
public:
    // Removes the id when it is chosen, else adds it at the end.
    void toggle(const QString& id);
    void clear() { setState({}); }

protected:
    QStringList build(Ref&) override { return {}; }
};

} // namespace morvik
