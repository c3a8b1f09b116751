#pragma once

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/record_form_screen.h"
#include "app/features/homework/domain/homework.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>

class QProgressBar;
class QPushButton;

namespace morvik {

class ClassSectionChoice;
class DateRow;
class MorvikTextField;

// A new homework, or the change of the homework with the id: its texts, subject, due day and the files
// attached to it, which are uploaded as they are chosen. Only for those who manage homework.
class HomeworkFormScreen final : public RecordFormScreen {
    Q_OBJECT

public:
    static inline const QStringList subjects{QStringLiteral("Math"), QStringLiteral("Science"),
                                             QStringLiteral("English")};
    // The last day the due-date picker offers (earlier unless an edited homework is due later).
    static inline const QDate lastDueDay{2030, 1, 1};

    HomeworkFormScreen(ProviderContainer& container, std::optional<QString> homeworkId, QWidget* parent = nullptr);

    const QString& subject() const { return subject_; }
    const QDateTime& dueDate() const { return dueDate_; }
    const QStringList& attachments() const { return attachments_; }
    bool isUploading() const { return uploading_; }

    // The class and section the homework is set for, chosen by name.
    ClassSectionChoice* classSectionChoice() const { return classSection_; }
    AppDropdownField<QString>* subjectField() const { return subjectField_; }
    DateRow* dueDateRow() const { return dueDateRow_; }
    QPushButton* addAttachmentButton() const { return addAttachment_; }
    QProgressBar* uploadProgress() const { return progress_; }
    QWidget* attachmentChips() const { return chips_; }

    // Picks one file and uploads it as an attachment (what "Add Attachment" does).
    void pickAndUploadFile();

protected:
    FailureOr<void> loadRecord(const QString& id) override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override;
    void save() override;

private:
    void showAttachments();
    void setUploading(bool uploading);
    QDateTime now() const;

    std::optional<Homework> edited_;
    QString subject_ = subjects.front();
    QDateTime dueDate_;
    QStringList attachments_;
    bool uploading_ = false;

    MorvikTextField* title_ = nullptr;
    MorvikTextField* description_ = nullptr;
    ClassSectionChoice* classSection_ = nullptr;
    AppDropdownField<QString>* subjectField_ = nullptr;
    DateRow* dueDateRow_ = nullptr;
    QWidget* chips_ = nullptr;
    QPushButton* addAttachment_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

} // namespace morvik
