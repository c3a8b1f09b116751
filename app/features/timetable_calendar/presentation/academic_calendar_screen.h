#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The school's academic events, each with its type and the local days it spans. Its delete and add
// buttons open the events calendar, where events are kept; nothing is deleted here.
class AcademicCalendarScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AcademicCalendarScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* contentSlot() const { return slot_; }

private:
    ConsumerScope scope_;
    ContentSlot* slot_;
};

} // namespace morvik
