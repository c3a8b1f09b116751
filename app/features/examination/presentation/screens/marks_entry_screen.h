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
// and save them together. Marks outside 0 to the examination's maximum are refused before anything is
// saved.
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
    void finishSave();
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
    // One per student, in the order of `students_`.
    std::vector<StudentMark> marks_;
};

} // namespace morvik
