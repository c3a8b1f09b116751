#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// A staff member's own attendance: one row per record naming their uid (their staff record's id), the
// day and the status; "No attendance records found." without any, or the read's error.
class MyAttendanceRecordScreen final : public QWidget {
    Q_OBJECT

public:
    explicit MyAttendanceRecordScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ContentSlot* body() const { return slot_; }

private:
    void render();

    ProviderContainer& container_;
    ConsumerScope scope_;
    ContentSlot* slot_;
};

} // namespace morvik
