#pragma once

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/examination/domain/examination.h"
#include "app/features/students/domain/student.h"

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QPushButton;

namespace morvik {

class ClassSectionChoice;
class ContentSlot;
class FilledIconButton;

// The marks of one subject of one examination for the students of a class and section: choose the
// examination, the class and section by name, and one of the examination's subjects (the school's
// when it names none), load the students in roll order with their stored marks, edit marks and absence
// and save them together. Marks are whole or to two decimals within 0 to the examination's maximum;
// anything else is refused under the student's field before anything is saved, and an empty field is a
// mark not entered (not saved). Online the marks shown are the cloud's; offline the screen says they
// are this desk's copy.
class MarksEntryScreen final : public QWidget {
    Q_OBJECT

public:
    explicit MarksEntryScreen(ProviderContainer& container, QWidget* parent = nullptr);

    AppDropdownField<QString>* examinationField() const { return examination_; }
    ClassSectionChoice* classSectionChoice() const { return classSection_; }
    AppDropdownField<QString>* subjectField() const { return subject_; }
    QPushButton* loadButton() const { return load_; }
    // Present only while students are loaded.
    FilledIconButton* saveButton() const { return save_; }
    ContentSlot* body() const { return body_; }
    const std::vector<StudentMark>& marks() const { return marks_; }

private:
    void showExaminations();
    void chooseExamination(const QString& id);
    void loadStudents();
    void finishLoad();
    void saveMarks();
    void finishSave(const std::vector<StudentMark>& entered);
    void setLoading(bool loading);
    void showBody();
    QWidget* cardOf(std::size_t index);
    QString schoolId() const;

    ProviderContainer& container_;
    ConsumerScope scope_;
    QWidget* examinationSlot_ = nullptr;
    AppDropdownField<QString>* examination_ = nullptr;
    ClassSectionChoice* classSection_ = nullptr;
    AppDropdownField<QString>* subject_ = nullptr;
    QPushButton* load_ = nullptr;
    FilledIconButton* save_ = nullptr;
    ContentSlot* body_ = nullptr;

    std::vector<Examination> examinations_;
    std::optional<Examination> selected_;
    QString subjectChoice_;
    bool loading_ = false;
    // What the shown marks were loaded for.
    std::optional<Examination> loadedFor_;
    QString loadedSubject_;
    std::vector<Student> students_;
    // One per student, in the order of `students_`: the stored mark, else a new one of 0.
    std::vector<StudentMark> marks_;
    // The text of each student's marks field; empty for marks not entered.
    std::vector<QString> typed_;
    // Why each student's typed marks were refused; empty when they were not.
    std::vector<QString> refusals_;
    // Whether the marks shown are this desk's copy alone (read offline).
    bool deskCopyOnly_ = false;
};

} // namespace morvik
