#pragma once

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/state/consumer_scope.h"
#include "app/core/utils/json.h"
#include "app/features/examination/domain/examination.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace morvik {

class ClassSectionChoice;
class ContentSlot;
class ExaminationResultService;
struct ResultRun;
class MorvikTextField;

// The examination manager's console for result processing: choose an examination, a class and a
// section by name, rebuild their report cards with ranks, lock or unlock the marks of a subject and load the
// examination's analytics from its stored cards. One call runs at a time; its outcome shows in a banner.
class ExaminationResultHubScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ExaminationResultHubScreen(ProviderContainer& container, QWidget* parent = nullptr);

    AppDropdownField<QString>* examinationField() const { return examination_; }
    ClassSectionChoice* classSectionChoice() const { return classSection_; }
    MorvikTextField* subjectField() const { return subject_; }
    QPushButton* processButton() const { return process_; }
    QPushButton* lockButton() const { return lock_; }
    QPushButton* unlockButton() const { return unlock_; }
    QPushButton* analyticsButton() const { return analytics_; }
    // The banner's message; empty while the banner is hidden.
    QString message() const { return message_; }
    QWidget* banner() const { return banner_; }
    ContentSlot* analyticsSlot() const { return analyticsSlot_; }

private:
    void showExaminations();
    void setMessage(const QString& message);
    void setBusy(bool busy);
    // Runs `call` on the next turn (the busy state shows first) unless the screen has closed.
    void run(std::function<void(ExaminationResultService&)> call);
    // Processes the chosen class; where some of its cards are published, only once the user confirms.
    void process();
    void processNow(ExaminationResultService& service, const QString& classId, const QString& sectionId,
                    const QString& examId, const QString& school);
    void setLock(bool locked);
    void loadAnalytics();
    void showAnalytics();
    QString schoolId() const;

    ProviderContainer& container_;
    ConsumerScope scope_;
    QWidget* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QWidget* examinationSlot_ = nullptr;
    AppDropdownField<QString>* examination_ = nullptr;
    ClassSectionChoice* classSection_ = nullptr;
    MorvikTextField* subject_ = nullptr;
    QPushButton* process_ = nullptr;
    QPushButton* lock_ = nullptr;
    QPushButton* unlock_ = nullptr;
    QPushButton* analytics_ = nullptr;
    ContentSlot* analyticsSlot_ = nullptr;

    std::vector<Examination> examinations_;
    std::optional<Examination> selected_;
    bool busy_ = false;
    QString message_;
    std::optional<Json> analyticsMap_;
};

// A number of the analytics as the hub shows it: an integer without a fraction, a real in its shortest
// exact form with one ("0.0", "385.5", "66.66666666666667").
QString analyticsNumberText(const Json& value);
// A percentage of the analytics to one decimal ("33.3"); 0.0 when it is no number.
QString analyticsPercentText(const Json& value);
// What a run of the result processing says: the cards it wrote and each subject some students have no
// marks in.
QString resultRunMessage(const ResultRun& run);
// What the hub asks before processing a class again that has `published` published cards.
QString reprocessQuestion(qint64 published);

} // namespace morvik
