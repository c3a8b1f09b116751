#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The timetable of one examination: one card per subject with its day and times.
class ExamScheduleScreen final : public QWidget {
    Q_OBJECT

public:
    ExamScheduleScreen(ProviderContainer& container, QString examId, QWidget* parent = nullptr);

    const QString& examId() const { return examId_; }

private:
    void render();

    ConsumerScope scope_;
    QString examId_;
    ContentSlot* slot_;
};

} // namespace morvik
