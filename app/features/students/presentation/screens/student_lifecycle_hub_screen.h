#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/students/domain/student.h"
#include "app/features/students/domain/transfer_certificate_offer.h"
#include "app/features/students/presentation/widgets/student_departure_dialog.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace morvik {

class ContentSlot;
class MorvikTextField;
struct PromotionResult;

// The one screen of the student lifecycle: promotion of a class and section (or of the students chosen
// on the student list) into a target year, class and section; a student's transfer, withdrawal or
// migration, found by name among the whole school; an academic session's states; and class teacher
// assignments. Years, classes and sections are chosen by name. Every outcome shows in the banner under
// the tab bar until it is dismissed or replaced; after a transfer the banner offers to open the child's
// transfer certificate for printing. While a call runs, the promotion button, the session buttons and the
// transfer menus are disabled.
class StudentLifecycleHubScreen final : public QWidget {
    Q_OBJECT

public:
    explicit StudentLifecycleHubScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QTabBar* tabBar() const { return tabs_; }
    QWidget* banner() const { return banner_; }
    // The banner's text, empty when no message is set.
    QString message() const { return message_.value_or(QString()); }
    QPushButton* dismissButton() const { return dismiss_; }
    // "Print Transfer Certificate", shown in the banner after a transfer.
    QPushButton* certificateButton() const { return certificate_; }
    bool isBusy() const { return busy_; }

    QComboBox* sourceClassChoice() const { return sourceClass_; }
    QComboBox* sourceSectionChoice() const { return sourceSection_; }
    // Shown while students chosen on the student list are the ones offered.
    QLabel* chosenOnListNote() const { return chosenNote_; }
    QPushButton* chooseClassInsteadButton() const { return chooseClass_; }
    QComboBox* targetYearChoice() const { return targetYear_; }
    QComboBox* targetClassChoice() const { return targetClass_; }
    QComboBox* targetSectionChoice() const { return targetSection_; }
    MorvikTextField* reasonField() const { return reason_; }
    // One tick box per student offered, in the roster's order; the student's id is its "studentId".
    std::vector<QCheckBox*> rosterChecks() const;
    QPushButton* promoteButton() const { return promote_; }

    MorvikTextField* transferSearchField() const { return transferSearch_; }
    // The menu buttons of the transfer rows, in list order.
    std::vector<QToolButton*> transferMenus() const;

    QComboBox* sessionYearChoice() const { return sessionYear_; }
    // The button of a session action ("open", "set_current", "lock", "unlock", "close", "archive").
    QPushButton* sessionButton(const QString& action) const;

    MorvikTextField* teacherField() const { return teacher_; }
    QComboBox* assignmentYearChoice() const { return assignmentYear_; }
    QComboBox* assignmentClassChoice() const { return assignmentClass_; }
    QPushButton* assignButton() const { return assign_; }

private:
    QWidget* appBar();
    QWidget* promotionPage();
    QWidget* transferPage();
    QWidget* sessionPage();
    QWidget* assignmentsPage();

    void applyTheme();
    void render();
    void renderPromotion();
    void renderRoster();
    void renderTransfers();
    void searchTransfers(const QString& text);
    QWidget* rosterRows(const std::vector<Student>& students);
    QWidget* transferRows(const std::vector<Student>& students);

    // The structure lists as choices; each keeps what was chosen while it is still offered.
    void renderChoices();
    void offerSourceSections();
    void offerTargetClasses();
    void offerTargetSections();
    void offerAssignmentClasses();
    void chooseSource();

    // Asks to confirm the promotion of the students in view, with their count and where they go.
    void promote();
    void runPromotion(const QString& school, const QStringList& ids, const QHash<QString, QString>& names);
    void finishPromotion(const FailureOr<PromotionResult>& run, const QHash<QString, QString>& names);
    QString promotionMessage(const PromotionResult& run, const QHash<QString, QString>& names) const;
    // Records the departure the dialog confirmed.
    void depart(const Student& student, const QString& type, const StudentDeparture& departure);
    void mutateSession(const QString& action);
    void assignClassTeacher();
    void setMessage(std::optional<QString> message, std::optional<TransferCertificateOffer> offer = std::nullopt);

    ProviderContainer& container_;
    ConsumerScope scope_;
    AsyncValue<std::vector<Student>> roster_;
    AsyncValue<std::vector<Student>> candidates_;
    // The roster's students whose tick was taken off.
    QSet<QString> leftOut_;
    bool busy_ = false;
    std::optional<QString> message_;
    std::optional<TransferCertificateOffer> offer_;

    QTabBar* tabs_ = nullptr;
    QWidget* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QPushButton* dismiss_ = nullptr;
    QPushButton* certificate_ = nullptr;
    QStackedWidget* pages_ = nullptr;

    QComboBox* sourceClass_ = nullptr;
    QComboBox* sourceSection_ = nullptr;
    QLabel* chosenNote_ = nullptr;
    QPushButton* chooseClass_ = nullptr;
    QComboBox* targetYear_ = nullptr;
    QComboBox* targetClass_ = nullptr;
    QComboBox* targetSection_ = nullptr;
    MorvikTextField* reason_ = nullptr;
    QProgressBar* rosterLoading_ = nullptr;
    QLabel* rosterError_ = nullptr;
    ContentSlot* rosterSlot_ = nullptr;
    QPushButton* promote_ = nullptr;

    MorvikTextField* transferSearch_ = nullptr;
    ContentSlot* transfers_ = nullptr;

    QComboBox* sessionYear_ = nullptr;
    std::vector<QPushButton*> sessionButtons_;

    MorvikTextField* teacher_ = nullptr;
    QComboBox* assignmentYear_ = nullptr;
    QComboBox* assignmentClass_ = nullptr;
    QPushButton* assign_ = nullptr;
};

} // namespace morvik
