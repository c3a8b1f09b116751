#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

// The timetable pages still to come: each is one centred line saying what will be there.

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

} // namespace morvik
