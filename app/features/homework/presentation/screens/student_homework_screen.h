#pragma once

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/homework/domain/homework.h"

#include <QtWidgets/QWidget>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace morvik {

class CollapsibleCard;
class MorvikTextField;
struct HomeworkListKey;

// Homework whose title holds `search` (letter case ignored) and whose subject is `subject` exactly;
// every subject for an empty one.
std::vector<Homework> studentHomeworkMatching(const std::vector<Homework>& homework, const QString& search,
                                              const QString& subject);

// A student's homework of the class and section: each card folds out the teacher's files, the
// description and the student's side: files and remarks to hand in, or what was handed in and its grade.
// Without a student id, the signed-in user's own.
class StudentHomeworkScreen final : public QWidget {
    Q_OBJECT

public:
    StudentHomeworkScreen(ProviderContainer& container, std::optional<QString> studentId = std::nullopt,
                          std::optional<QString> classId = std::nullopt,
                          std::optional<QString> sectionId = std::nullopt, QWidget* parent = nullptr);

    const QString& studentId() const { return studentId_; }
    MorvikTextField* searchField() const { return search_; }
    AppDropdownField<QString>* subjectField() const { return subject_; }
    ContentSlot* listSlot() const { return slot_; }
    // The card of the homework shown now, or null.
    CollapsibleCard* cardOf(const QString& homeworkId) const;
    bool isUploading(const QString& homeworkId) const { return uploading_.contains(homeworkId); }
    QStringList pendingFiles(const QString& homeworkId) const;

    // Picks one file and uploads it for the homework (what its "Attach File" does).
    void pickAndUploadFile(const QString& homeworkId);

private:
    HomeworkListKey listKey() const;
    void showList();
    QWidget* cardFor(const Homework& homework, const std::optional<HomeworkSubmission>& submission);
    QWidget* bodyFor(const Homework& homework, const std::optional<HomeworkSubmission>& submission);
    QWidget* openPart(const Homework& homework);
    QWidget* submittedPart(const HomeworkSubmission& submission);
    void mark(const QString& homeworkId, const QString& status, const QStringList& attachments, const QString& remarks);

    ProviderContainer& container_;
    ConsumerScope scope_;
    bool signedIn_ = false;
    QString studentId_;
    std::optional<QString> classId_;
    std::optional<QString> sectionId_;
    QString searchText_;
    QString subjectFilter_;
    std::map<QString, QStringList> pendingFiles_;
    std::set<QString> uploading_;
    // The remarks typed per homework, kept while the screen lives (the cards are made afresh).
    std::map<QString, QString> remarks_;
    std::set<QString> expanded_;
    MorvikTextField* search_ = nullptr;
    AppDropdownField<QString>* subject_ = nullptr;
    ContentSlot* slot_ = nullptr;
};

} // namespace morvik
