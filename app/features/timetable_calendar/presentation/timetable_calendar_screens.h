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

// The periods of the school's first class and that class's first section, each with its times, room and
// teacher as stored.
class ClassTimetableScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ClassTimetableScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* contentSlot() const { return slot_; }

private:
    ConsumerScope scope_;
    ContentSlot* slot_;
};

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

// Where students and parents will see their class timetable.
class StudentTimetableScreen final : public QWidget {
    Q_OBJECT

public:
    explicit StudentTimetableScreen(QWidget* parent = nullptr);
};

// Where timetables will be built.
class TimetableBuilderScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TimetableBuilderScreen(QWidget* parent = nullptr);
};

// The timetable reports to come; each row leads back to the calendar start page.
class TimetableReportsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TimetableReportsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
