#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The periods the signed-in user teaches, each with its times, class, section and room as stored.
class TeacherTimetableScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TeacherTimetableScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* contentSlot() const { return slot_; }

private:
    ConsumerScope scope_;
    ContentSlot* slot_;
};

} // namespace morvik
