#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/homework/domain/homework.h"

#include <QtCore/QDate>
#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class KpiCard;

// The school's homework in figures: every homework, those due on `today`, those still open (due today
// or later) and those whose due day has passed.
struct HomeworkFigures {
    int total = 0;
    int dueToday = 0;
    int pending = 0;
    int completed = 0;

    bool operator==(const HomeworkFigures&) const = default;
};
HomeworkFigures homeworkFiguresOf(const std::vector<Homework>& homework, const QDate& today);

// The homework module's start page: the ways to the teacher, student, parent and report pages, the
// school's homework figures and the integration chips. Those who manage homework also get "Create
// Homework" and a "Teacher Attachment Upload" chip, both opening the new homework's form (where its files
// are attached); others see neither.
class HomeworkDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString attachmentLabel = QStringLiteral("Teacher Attachment Upload");
    static inline const QStringList integrationLabels{QStringLiteral("PDF Assignment Upload"),
                                                      QStringLiteral("Image Upload"),
                                                      QStringLiteral("Video Assignment"),
                                                      QStringLiteral("Audio Submission"),
                                                      attachmentLabel,
                                                      QStringLiteral("Student File Upload"),
                                                      QStringLiteral("AI Homework Evaluation"),
                                                      QStringLiteral("Plagiarism Detection"),
                                                      QStringLiteral("Auto PDF Export")};

    explicit HomeworkDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void showFigures();

    ConsumerScope scope_;
    std::vector<KpiCard*> figures_;
};

} // namespace morvik
