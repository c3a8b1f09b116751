#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;
class ListTile;

// The school's events as cards that cannot be tapped: the title over the type and span, then the
// description.
class EventListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit EventListScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* contentSlot() const { return slot_; }
    // The cards shown now, in order (none while loading, after a failure or for an empty list).
    std::vector<ListTile*> cards() const;

private:
    ConsumerScope scope_;
    ContentSlot* slot_;
};

} // namespace morvik
