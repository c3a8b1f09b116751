#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstddef>
#include <optional>
#include <vector>

namespace morvik {

// A task a teacher sets for one class and section in one subject. `attachments` holds the download
// addresses of the teacher's files in the order they were added.
struct Homework {
    QString id;
    QString schoolId;
    QString classId;
    QString sectionId;
    QString subject;
    QString teacherId;
    QString title;
    QString description;
    PreciseDateTime assignedDate;
    PreciseDateTime dueDate;
    QStringList attachments;
    QString status = QStringLiteral("Active");
    PreciseDateTime createdAt;
    std::optional<PreciseDateTime> updatedAt;

    // "Homework(id: ..., schoolId: ..., ..., updatedAt: ...)", every field in order.
    QString toString() const;

    bool operator==(const Homework&) const = default;
};

// One student's answer to one homework: "pending" (withdrawn), "completed" (handed in) or "graded".
struct HomeworkSubmission {
    QString id;
    QString schoolId;
    QString homeworkId;
    QString studentId;
    QString status;
    std::optional<QString> studentRemarks;
    std::optional<QString> teacherRemarks;
    std::optional<QString> grade;
    QStringList studentAttachments;
    QStringList teacherAttachments;
    std::optional<PreciseDateTime> markedAt;

    QString toString() const;

    bool operator==(const HomeworkSubmission&) const = default;
};

namespace homeworkStatus {
inline const QString active = QStringLiteral("Active");
} // namespace homeworkStatus

namespace submissionStatus {
inline const QString pending = QStringLiteral("pending");
inline const QString completed = QStringLiteral("completed");
inline const QString graded = QStringLiteral("graded");
} // namespace submissionStatus

// Newest `createdAt` first; homework created at the same moment keep their order.
void sortNewestFirst(std::vector<Homework>& list);

// The one submission a student has for a homework: its id follows from the two.
QString submissionIdOf(const QString& homeworkId, const QString& studentId);

std::size_t qHash(const Homework& homework, std::size_t seed = 0);
std::size_t qHash(const HomeworkSubmission& submission, std::size_t seed = 0);

} // namespace morvik
