#pragma once

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/homework/domain/homework.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include "morvik/platform/subscription.h"

#include <vector>

namespace morvik {

class MorvikTextField;
struct HomeworkListKey;

// The school's homework for those who set it: searchable by title and description, narrowed by class
// and subject, each with the ways to its submissions, its edit form and its deletion. Only for those
// who manage homework.
class TeacherHomeworkScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TeacherHomeworkScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* searchField() const { return search_; }
    // "All Classes", then the school's classes by name.
    AppDropdownField<QString>* classField() const { return class_; }
    AppDropdownField<QString>* subjectField() const { return subject_; }
    ContentSlot* listSlot() const { return slot_; }
    // The key of the list entry shown now.
    HomeworkListKey listKey() const;

private:
    void watchList();
    void showList();
    QWidget* cardOf(const Homework& homework);
    void remove(const QString& id);

    ProviderContainer& container_;
    ConsumerScope scope_;
    MorvikTextField* search_ = nullptr;
    AppDropdownField<QString>* class_ = nullptr;
    AppDropdownField<QString>* subject_ = nullptr;
    ContentSlot* slot_ = nullptr;
    QString searchText_;
    QString classFilter_;
    QString subjectFilter_;
    Subscription listWatch_;
};

// Homework whose title or description holds `search`, letter case ignored; all for an empty search.
std::vector<Homework> homeworkMatching(const std::vector<Homework>& homework, const QString& search);

// The grade and the teacher's remarks for one submission, both starting empty.
class HomeworkGradeDialog final : public QDialog {
    Q_OBJECT

public:
    explicit HomeworkGradeDialog(QWidget* parent = nullptr);

    MorvikTextField* gradeField() const { return grade_; }
    MorvikTextField* remarksField() const { return remarks_; }

private:
    MorvikTextField* grade_;
    MorvikTextField* remarks_;
};

// The submissions of one homework, each with its grading.
class TeacherSubmissionsScreen final : public QWidget {
    Q_OBJECT

public:
    TeacherSubmissionsScreen(ProviderContainer& container, Homework homework, QWidget* parent = nullptr);

    const Homework& homework() const { return homework_; }
    ContentSlot* listSlot() const { return slot_; }
    // Opens the grade dialog for the submission (what "Grade Submission" does); it closes by itself.
    HomeworkGradeDialog* openGradeDialog(const QString& submissionId);

private:
    void showList();
    QWidget* cardOf(const HomeworkSubmission& submission);

    ProviderContainer& container_;
    ConsumerScope scope_;
    Homework homework_;
    ContentSlot* slot_;
};

} // namespace morvik
