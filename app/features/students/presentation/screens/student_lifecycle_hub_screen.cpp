#include "app/features/students/presentation/screens/student_lifecycle_hub_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/session/session_providers.h"
#include "app/features/students/presentation/student_lifecycle_providers.h"
#include "app/features/students/presentation/student_providers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Each session action under the words a school uses for it.
struct SessionActionButton {
    const char* action;
    const char* label;
};
const SessionActionButton sessionActions[] = {{"open", "Open"},   {"set_current", "Make Current"},
                                              {"lock", "Lock"},   {"unlock", "Unlock"},
                                              {"close", "Close"}, {"archive", "Archive"}};

struct DepartureKind {
    const char* label;
    const char* type;
};
const DepartureKind departureKinds[] = {
    {"Transfer", "transfer"}, {"Withdraw", "withdrawal"}, {"Migration", "migration"}};

QString flagText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool stillEnrolled(const Student& student) {
    return student.active && !student.archived;
}

MorvikTextField* idField(const QString& label, const QString& name) {
    auto* field = new MorvikTextField({.label = label});
    field->setObjectName(name);
    return field;
}

QLabel* noteLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("lifecycleNote"));
    label->setWordWrap(true);
    return label;
}

} // namespace

StudentLifecycleHubScreen::StudentLifecycleHubScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container),
      students_(AsyncValue<std::vector<Student>>::loading()) {
    setObjectName(QStringLiteral("studentLifecycleHubScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar());

    banner_ = new QWidget;
    banner_->setObjectName(QStringLiteral("lifecycleBanner"));
    banner_->setAttribute(Qt::WA_StyledBackground, true);
    auto* bannerRow = new QHBoxLayout(banner_);
    bannerRow->setContentsMargins(16, 8, 16, 8);
    bannerText_ = new QLabel;
    bannerText_->setObjectName(QStringLiteral("lifecycleBannerText"));
    bannerText_->setWordWrap(true);
    bannerText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dismiss_ = new QPushButton(QStringLiteral("Dismiss"));
    dismiss_->setObjectName(QStringLiteral("lifecycleDismiss"));
    dismiss_->setProperty("buttonStyle", QStringLiteral("text"));
    connect(dismiss_, &QPushButton::clicked, this, [this] { setMessage(std::nullopt); });
    bannerRow->addWidget(bannerText_, 1);
    bannerRow->addWidget(dismiss_);
    layout->addWidget(banner_);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &StudentLifecycleHubScreen::applyTheme);
    applyTheme();

    pages_ = new QStackedWidget;
    pages_->addWidget(promotionPage());
    pages_->addWidget(transferPage());
    pages_->addWidget(sessionPage());
    pages_->addWidget(assignmentsPage());
    layout->addWidget(pages_, 1);
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);

    scope_.watch(studentListProvider, [this](const AsyncValue<std::vector<Student>>& list) {
        students_ = list;
        renderTransfers();
        render();
    });
    students_ = container_.read(studentListProvider);
    renderTransfers();
    render();
}

QWidget* StudentLifecycleHubScreen::appBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("lifecycleAppBar"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(8);
    QLabel* title = sectionHeading(QStringLiteral("Student & Academic Lifecycle"), 20);
    title->setObjectName(QStringLiteral("lifecycleTitle"));
    column->addWidget(title);
    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("lifecycleTabs"));
    tabs_->setUsesScrollButtons(true);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    for (const char* tab : {"Promotion", "Transfer / Withdraw", "Session", "Assignments"})
        tabs_->addTab(QString::fromUtf8(tab));
    column->addWidget(tabs_);
    return bar;
}

QWidget* StudentLifecycleHubScreen::promotionPage() {
    auto* scaffold = new ScreenScaffold;
    scaffold->setObjectName(QStringLiteral("lifecyclePromotionPage"));
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    column->addWidget(noteLabel(
        QStringLiteral("Bulk promotion reuses StudentRepository.updateStudent \u2014 no second student store.")));
    targetClass_ = idField(QStringLiteral("Target class ID"), QStringLiteral("targetClassId"));
    targetSection_ = idField(QStringLiteral("Target section ID"), QStringLiteral("targetSectionId"));
    targetYear_ = idField(QStringLiteral("Target academic year ID"), QStringLiteral("targetAcademicYearId"));
    reason_ = idField(QStringLiteral("Reason / audit note"), QStringLiteral("promotionReason"));
    reason_->setText(QStringLiteral("Annual promotion"));
    for (MorvikTextField* field : {targetClass_, targetSection_, targetYear_, reason_})
        column->addWidget(field);
    promotionLoading_ = thinProgressBar();
    promotionError_ = new QLabel;
    promotionError_->setObjectName(QStringLiteral("lifecyclePromotionError"));
    promotionError_->setWordWrap(true);
    promote_ = new QPushButton;
    promote_->setObjectName(QStringLiteral("lifecyclePromote"));
    promote_->setProperty("buttonStyle", QStringLiteral("filled"));
    connect(promote_, &QPushButton::clicked, this, &StudentLifecycleHubScreen::promote);
    column->addWidget(promotionLoading_);
    column->addWidget(promotionError_);
    column->addWidget(promote_, 0, Qt::AlignLeft);
    column->addStretch();
    return scaffold;
}

QWidget* StudentLifecycleHubScreen::transferPage() {
    transfers_ = new ContentSlot;
    transfers_->setObjectName(QStringLiteral("lifecycleTransferPage"));
    return transfers_;
}

QWidget* StudentLifecycleHubScreen::sessionPage() {
    auto* scaffold = new ScreenScaffold;
    scaffold->setObjectName(QStringLiteral("lifecycleSessionPage"));
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    column->addWidget(
        noteLabel(QStringLiteral("Session open/close/lock extends Academic Year masters without replacing them.")));
    sessionYear_ = idField(QStringLiteral("Academic year ID"), QStringLiteral("sessionAcademicYearId"));
    column->addWidget(sessionYear_);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (const SessionActionButton& action : sessionActions) {
        const QString name = QString::fromLatin1(action.action);
        auto* button = new QPushButton(QString::fromLatin1(action.label));
        button->setObjectName(QStringLiteral("lifecycleSession_") + name);
        connect(button, &QPushButton::clicked, this, [this, name] { mutateSession(name); });
        sessionButtons_.push_back(button);
        row->addWidget(button);
    }
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    return scaffold;
}

QWidget* StudentLifecycleHubScreen::assignmentsPage() {
    auto* scaffold = new ScreenScaffold;
    scaffold->setObjectName(QStringLiteral("lifecycleAssignmentsPage"));
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    column->addWidget(
        noteLabel(QStringLiteral("Class / subject teacher assignment (timetable remains source of period schedule).")));
    teacher_ = idField(QStringLiteral("Teacher ID"), QStringLiteral("assignmentTeacherId"));
    assignmentClass_ = idField(QStringLiteral("Class ID"), QStringLiteral("assignmentClassId"));
    assignmentYear_ = idField(QStringLiteral("Academic year ID"), QStringLiteral("assignmentAcademicYearId"));
    for (MorvikTextField* field : {teacher_, assignmentClass_, assignmentYear_})
        column->addWidget(field);
    assign_ = new QPushButton(QStringLiteral("Assign class teacher"));
    assign_->setObjectName(QStringLiteral("lifecycleAssign"));
    connect(assign_, &QPushButton::clicked, this, &StudentLifecycleHubScreen::assignClassTeacher);
    column->addWidget(assign_, 0, Qt::AlignLeft);
    column->addStretch();
    return scaffold;
}

std::vector<QToolButton*> StudentLifecycleHubScreen::transferMenus() const {
    std::vector<QToolButton*> menus;
    if (QWidget* rows = transfers_->content())
        for (QToolButton* menu :
             rows->findChildren<QToolButton*>(QStringLiteral("lifecycleTransferMenu"), Qt::FindChildrenRecursively))
            menus.push_back(menu);
    return menus;
}

QPushButton* StudentLifecycleHubScreen::sessionButton(const QString& action) const {
    for (QPushButton* button : sessionButtons_)
        if (button->objectName() == QStringLiteral("lifecycleSession_") + action) return button;
    return nullptr;
}

void StudentLifecycleHubScreen::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    banner_->setStyleSheet(QStringLiteral("#lifecycleBanner { background: %1; }"
                                          "#lifecycleBannerText { color: %2; }")
                               .arg(theme.colors.secondaryContainer.name(), theme.colors.onSecondaryContainer.name()));
}

void StudentLifecycleHubScreen::render() {
    banner_->setVisible(message_.has_value());
    bannerText_->setText(message_.value_or(QString()));
    renderPromotion();
    for (QPushButton* button : sessionButtons_)
        button->setEnabled(!busy_);
    for (QToolButton* menu : transferMenus())
        menu->setEnabled(!busy_);
    // The assignment fields are the page's own: every redraw starts them again.
    for (MorvikTextField* field : {teacher_, assignmentClass_, assignmentYear_})
        field->setText(QString());
}

void StudentLifecycleHubScreen::renderPromotion() {
    const bool loading = students_.isLoading();
    const bool failed = !loading && students_.hasError();
    promotionLoading_->setVisible(loading);
    promotionError_->setVisible(failed);
    promotionError_->setText(failed ? failureText(students_.failure()) : QString());
    promote_->setVisible(!loading && !failed);
    promote_->setEnabled(!busy_);
    if (busy_) {
        promote_->setText(QStringLiteral("Working\u2026"));
        return;
    }
    qsizetype active = 0;
    if (students_.hasValue())
        for (const Student& student : students_.value())
            if (student.active) ++active;
    promote_->setText(QStringLiteral("Promote selected / first 50 active (%1 active)").arg(active));
}

void StudentLifecycleHubScreen::renderTransfers() {
    students_.when([this] { transfers_->setContent(centredBusyIndicator()); },
                   [this](const Failure& failure) { transfers_->setContent(centredMessage(failureText(failure))); },
                   [this](const std::vector<Student>& students) { transfers_->setContent(transferRows(students)); });
}

QWidget* StudentLifecycleHubScreen::transferRows(const std::vector<Student>& students) {
    auto* scaffold = new ScreenScaffold;
    scaffold->setObjectName(QStringLiteral("lifecycleTransferRows"));
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(4);
    for (const Student& student : students) {
        if (!stillEnrolled(student)) continue;
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("lifecycleTransferRow"));
        row->setProperty("studentId", student.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new QLabel(student.fullName());
        name->setObjectName(QStringLiteral("lifecycleTransferName"));
        auto* detail = new QLabel(student.admissionNumber + QStringLiteral(" \u00b7 ") + student.classId +
                                  QLatin1Char('/') + student.sectionId);
        detail->setObjectName(QStringLiteral("lifecycleTransferDetail"));
        detail->setProperty("mutedText", true);
        texts->addWidget(name);
        texts->addWidget(detail);
        line->addLayout(texts, 1);
        auto* menuButton = new QToolButton;
        menuButton->setObjectName(QStringLiteral("lifecycleTransferMenu"));
        menuButton->setText(QStringLiteral("\u22ee"));
        menuButton->setPopupMode(QToolButton::InstantPopup);
        menuButton->setEnabled(!busy_);
        auto* menu = new QMenu(menuButton);
        for (const DepartureKind& kind : departureKinds) {
            QAction* action = menu->addAction(QString::fromLatin1(kind.label));
            action->setData(QString::fromLatin1(kind.type));
            const QString type = QString::fromLatin1(kind.type);
            connect(action, &QAction::triggered, this, [this, student, type] { depart(student, type); });
        }
        menuButton->setMenu(menu);
        line->addWidget(menuButton);
        column->addWidget(row);
    }
    column->addStretch();
    return scaffold;
}

void StudentLifecycleHubScreen::setMessage(std::optional<QString> message) {
    message_ = std::move(message);
    render();
}

void StudentLifecycleHubScreen::promote() {
    if (busy_) return;
    const std::optional<QString> school = container_.read(effectiveSchoolIdProvider);
    if (!school || school->isEmpty()) return;
    QStringList ids = container_.read(selectedStudentsProvider);
    if (ids.isEmpty() && students_.hasValue())
        for (const Student& student : students_.value()) {
            if (ids.size() == promotionLimit) break;
            if (stillEnrolled(student)) ids << student.id;
        }
    if (ids.isEmpty()) {
        setMessage(QStringLiteral("No students selected"));
        return;
    }
    busy_ = true;
    setMessage(std::nullopt);
    const QPointer<StudentLifecycleHubScreen> self(this);
    const std::shared_ptr<StudentLifecycleRepository> repository = container_.read(studentLifecycleRepositoryProvider);
    const FailureOr<PromotionResult> run =
        repository ? repository->promoteStudents(reason_->text().trimmed(), *school, ids, targetYear_->text().trimmed(),
                                                 targetClass_->text().trimmed(), targetSection_->text().trimmed())
                   : FailureOr<PromotionResult>(documentDatabaseUnavailable());
    if (!self) return;
    busy_ = false;
    if (!run) {
        setMessage(run.failure().message);
        return;
    }
    container_.invalidate(studentListProvider);
    if (!self) return;
    setMessage(QStringLiteral("Run %1: promoted %2, detained %3, failed %4")
                   .arg(run->runId)
                   .arg(run->promoted.size())
                   .arg(run->detained.size())
                   .arg(run->failed.size()));
}

void StudentLifecycleHubScreen::depart(const Student& student, const QString& type) {
    // One call at a time: a second choice while one runs would give the student a second certificate.
    if (busy_) return;
    busy_ = true;
    render();
    const QPointer<StudentLifecycleHubScreen> self(this);
    const std::optional<QString> destination = type == u"transfer" ? std::optional<QString>(QString()) : std::nullopt;
    const std::shared_ptr<StudentLifecycleRepository> repository = container_.read(studentLifecycleRepositoryProvider);
    const FailureOr<TransferRecord> recorded =
        repository ? repository->transferOrWithdraw(destination, QStringLiteral("Parent request"), student, type)
                   : FailureOr<TransferRecord>(documentDatabaseUnavailable());
    if (!self) return;
    busy_ = false;
    if (!recorded) {
        setMessage(recorded.failure().message);
        return;
    }
    container_.invalidate(studentListProvider);
    if (!self) return;
    setMessage(type + QStringLiteral(" complete TC=") + recorded->tcNumber);
}

void StudentLifecycleHubScreen::mutateSession(const QString& action) {
    if (busy_) return;
    const std::optional<QString> school = container_.read(effectiveSchoolIdProvider);
    const QString academicYearId = sessionYear_->text().trimmed();
    if (!school || academicYearId.isEmpty()) {
        setMessage(QStringLiteral("School / academic year id required"));
        return;
    }
    busy_ = true;
    render();
    const QPointer<StudentLifecycleHubScreen> self(this);
    const std::shared_ptr<StudentLifecycleRepository> repository = container_.read(studentLifecycleRepositoryProvider);
    const FailureOr<AcademicSessionState> state = repository
                                                      ? repository->mutateSession(academicYearId, action, *school)
                                                      : FailureOr<AcademicSessionState>(documentDatabaseUnavailable());
    if (!self) return;
    busy_ = false;
    if (!state) {
        setMessage(state.failure().message);
        return;
    }
    setMessage(
        QStringLiteral("Session %1: current=%2 locked=%3 closed=%4")
            .arg(academicYearId, flagText(state->isCurrent), flagText(state->isLocked), flagText(state->isClosed)));
}

void StudentLifecycleHubScreen::assignClassTeacher() {
    const std::optional<QString> school = container_.read(effectiveSchoolIdProvider);
    if (!school) return;
    TeacherAssignment assignment;
    assignment.schoolId = *school;
    assignment.teacherId = teacher_->text().trimmed();
    assignment.academicYearId = assignmentYear_->text().trimmed();
    assignment.classId = assignmentClass_->text().trimmed();
    assignment.role = AcademicRole::classTeacher;
    assignment.active = true;
    const QPointer<StudentLifecycleHubScreen> self(this);
    const std::shared_ptr<StudentLifecycleRepository> repository = container_.read(studentLifecycleRepositoryProvider);
    const FailureOr<TeacherAssignment> saved = repository ? repository->saveTeacherAssignment(assignment)
                                                          : FailureOr<TeacherAssignment>(documentDatabaseUnavailable());
    if (!self) return;
    setMessage(saved ? QStringLiteral("Assigned class teacher ") + saved->teacherId : saved.failure().message);
}

} // namespace morvik
