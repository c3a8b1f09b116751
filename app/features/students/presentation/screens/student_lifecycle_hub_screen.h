#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/students/domain/student.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace morvik {

class ContentSlot;
class MorvikTextField;

// The one screen of the student lifecycle: bulk promotion, a student's transfer, withdrawal or
// migration, an academic session's states, and class teacher assignments, all by ids typed by hand.
// Every outcome shows in the banner under the tab bar until it is dismissed or replaced. While a call
// runs, the promotion button, the session buttons and the transfer menus are disabled.
class StudentLifecycleHubScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int promotionLimit = 50;

    explicit StudentLifecycleHubScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QTabBar* tabBar() const { return tabs_; }
    QWidget* banner() const { return banner_; }
    // The banner's text, empty when no message is set.
    QString message() const { return message_.value_or(QString()); }
    QPushButton* dismissButton() const { return dismiss_; }
    bool isBusy() const { return busy_; }

    MorvikTextField* targetClassField() const { return targetClass_; }
    MorvikTextField* targetSectionField() const { return targetSection_; }
    MorvikTextField* targetYearField() const { return targetYear_; }
    MorvikTextField* reasonField() const { return reason_; }
    QPushButton* promoteButton() const { return promote_; }

    // The menu buttons of the transfer rows, in list order.
    std::vector<QToolButton*> transferMenus() const;

    MorvikTextField* sessionYearField() const { return sessionYear_; }
    // The button of a session action ("open", "set_current", "lock", "unlock", "close", "archive").
    QPushButton* sessionButton(const QString& action) const;

    MorvikTextField* teacherField() const { return teacher_; }
    MorvikTextField* assignmentClassField() const { return assignmentClass_; }
    MorvikTextField* assignmentYearField() const { return assignmentYear_; }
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
    void renderTransfers();
    QWidget* transferRows(const std::vector<Student>& students);

    void promote();
    void depart(const Student& student, const QString& type);
    void mutateSession(const QString& action);
    void assignClassTeacher();
    void setMessage(std::optional<QString> message);

    ProviderContainer& container_;
    ConsumerScope scope_;
    AsyncValue<std::vector<Student>> students_;
    bool busy_ = false;
    std::optional<QString> message_;

    QTabBar* tabs_ = nullptr;
    QWidget* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QPushButton* dismiss_ = nullptr;
    QStackedWidget* pages_ = nullptr;

    MorvikTextField* targetClass_ = nullptr;
    MorvikTextField* targetSection_ = nullptr;
    MorvikTextField* targetYear_ = nullptr;
    MorvikTextField* reason_ = nullptr;
    QProgressBar* promotionLoading_ = nullptr;
    QLabel* promotionError_ = nullptr;
    QPushButton* promote_ = nullptr;

    ContentSlot* transfers_ = nullptr;

    MorvikTextField* sessionYear_ = nullptr;
    std::vector<QPushButton*> sessionButtons_;

    MorvikTextField* teacher_ = nullptr;
    MorvikTextField* assignmentClass_ = nullptr;
    MorvikTextField* assignmentYear_ = nullptr;
    QPushButton* assign_ = nullptr;
};

} // namespace morvik
