#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The periods of the school's first class and that class's first section, each with its subject, times,
// room and teacher by name.
class ClassTimetableScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ClassTimetableScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* contentSlot() const { return slot_; }

private:
    ConsumerScope scope_;
    ContentSlot* slot_;
};

} // namespace morvik
