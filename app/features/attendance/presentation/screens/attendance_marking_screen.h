#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/attendance/domain/attendance_record.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>

#include <limits>
#include <optional>
#include <vector>

class QComboBox;
class QPushButton;

namespace morvik {

class ClassSectionChoice;
class ContentSlot;
class DatePickerDialog;
class MorvikTextField;

// One person a marking screen lists.
struct AttendancePerson {
    QString id;
    QString firstName;
    QString fullName;
    // "Roll No: 12" for a student, the job role for a staff member.
    QString secondLine;
};

// The id of the one record of a person on a day: "att_", the epoch milliseconds of the day's local
// midnight, "_" and the person's id, so every marking of that person and day, on any device, addresses
// the same document.
QString attendanceDayRecordId(const QDate& day, const QString& personId);

// The day's status of every person listed, saved the moment a status is picked (by users who manage
// attendance). The student and staff screens give the people and the texts.
class AttendanceMarkingScreen : public QWidget {
    Q_OBJECT

public:
    // The first day the date picker offers.
    static inline const QDate firstPickableDay{2020, 1, 1};

    QDateTime selectedDate() const { return selectedDate_; }
    // The query both the shown list and the saves go through.
    AttendanceQueryParams attendanceQuery() const;
    QPushButton* dateButton() const { return dateButton_; }
    MorvikTextField* searchField() const { return search_; }
    // The class and section whose students are listed; null on the staff screen.
    ClassSectionChoice* classSectionChoice() const { return classSection_; }
    // The people listed now, in the fetched order.
    const std::vector<AttendancePerson>& people() const { return people_; }
    // The status selector of a listed person, null when none shows.
    QComboBox* statusSelectorOf(const QString& personId) const;
    // Opens the date picker on the selected date (what the date button does).
    DatePickerDialog* openDatePicker();

protected:
    struct Texts {
        QString targetType;
        QString searchHint;
        QString emptyText;
        bool classAndSection = false;
    };

    AttendanceMarkingScreen(ProviderContainer& container, Texts texts, QWidget* parent);
    // Watches the day's records and fetches the people; the twin screens call it once they are built.
    void start();

    // A class or the staff is marked whole: the people lists ask for more than any school holds.
    static constexpr qint64 everyPerson = std::numeric_limits<int>::max();

    // The people of the screen for the filters as they stand.
    virtual FailureOr<std::vector<AttendancePerson>> fetch() = 0;
    ProviderContainer& container() const { return scope_.container(); }
    QString searchText() const;
    // The chosen class and section, none on the staff screen.
    std::optional<QString> classId() const;
    std::optional<QString> sectionId() const;

private:
    void fetchPeople();
    void watchEntry();
    void render();
    QWidget* buildCards(const std::vector<AttendanceRecord>& records);
    void mark(const AttendancePerson& person, const std::optional<AttendanceRecord>& record, AttendanceStatus status);
    void pickDate(const QDate& day);
    bool mayManage() const;

    Texts texts_;
    ConsumerScope scope_;
    Subscription entry_;
    QDateTime selectedDate_;
    std::optional<std::vector<AttendancePerson>> fetched_;
    std::vector<AttendancePerson> people_;
    std::optional<QString> error_;
    MorvikTextField* search_ = nullptr;
    ClassSectionChoice* classSection_ = nullptr;
    QPushButton* dateButton_ = nullptr;
    ContentSlot* body_ = nullptr;
};

} // namespace morvik
