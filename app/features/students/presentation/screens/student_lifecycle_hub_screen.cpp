/*
 * Builds a four-tab screen that promotes students to a new class, records departures, changes the
 * state of an academic session and makes a teacher a class teacher. Watched providers deliver the
 * promotion roster, the transfer candidates and the school structure; their callbacks store the
 * value and redraw the part that shows it. User actions go the other way: a handler collects the
 * chosen ids, calls the lifecycle repository and reports through setMessage, which fills the
 * banner and redraws. The shared busy_ flag keeps promotions, departures and session changes from
 * overlapping, and drop-downs are refilled with their signals blocked, so whatever depends on a
 * box must be refilled by an explicit call.
 */
#include "app/features/students/presentation/screens/student_lifecycle_hub_screen.h"

#include "app/core/async/step_per_turn.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"
#include "app/features/students/presentation/student_lifecycle_providers.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/students/presentation/widgets/student_departure_dialog.h"
#include "app/core/state/clock_provider.h"

#include "morvik/platform/clock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <map>

namespace morvik {

namespace {

// action is the string handed to the repository's mutateSession; label is just the text on the
// button.
struct LifecycleSessionAction {
    const char* action;
    const char* label;
};
// The buttons appear from left to right in this order. The action also ends the button's object
// name, so "lock" gives lifecycleSession_lock.
const LifecycleSessionAction lifecycleSessionActions[] = {{"open", "Open"},   {"set_current", "Set as current"},
                                                          {"lock", "Lock"},   {"unlock", "Unlock"},
                                                          {"close", "Close"}, {"archive", "Archive"}};

// label is shown in the row menu and passed to the departure dialog; type is what the repository
// receives and what starts the final message.
struct DepartureKind {
    const char* label;
    const char* type;
};
// The string "transfer" is compared again in depart, where it decides whether a certificate is
// offered, so the two places must change together.
const DepartureKind departureKinds[] = {
    {"Transfer", "transfer"}, {"Withdraw", "withdrawal"}, {"Migration", "migration"}};

// Where the filled transfer certificate of a recorded transfer is shown for printing.
const QString lifecycleTransferCertificateLocation = QStringLiteral("/dashboard/certificates/preview");

QString lifecycleYesNo(bool value) {
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// The label is returned without a parent; the layout it is added to gives it one, and with that an
// owner.
QLabel* noteLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("lifecycleNote"));
    label->setWordWrap(true);
    return label;
}

// A labelled drop-down added to `column`; its entries keep their ids as data.
QComboBox* addLifecycleChoice(QVBoxLayout* column, const QString& label, const QString& name,
                              const QString& placeholder) {
    // The column receives the labelled wrapper while the caller gets the inner combo box, which
    // therefore lives as long as the wrapper.
    auto* choice = new LabelledChoice(label);
    choice->comboBox()->setObjectName(name);
    choice->comboBox()->setPlaceholderText(placeholder);
    column->addWidget(choice);
    return choice->comboBox();
}

// An empty string stands for "nothing chosen" throughout this screen. The index is tested first
// because a box with entries can still have no current one.
QString lifecycleChosenId(const QComboBox* box) {
    return box->currentIndex() < 0 ? QString() : box->currentData().toString();
}

// Replaces the entries, keeping the one chosen while it is still offered (none while the list loads or
// fails). Its own signals stay quiet: the caller offers what depends on it.
void lifecycleOffer(QComboBox* box, const StructureChoices& choices) {
    // Read before clear(), which would drop the current entry and its id with it.
    const QString chosen = lifecycleChosenId(box);
    // clear(), addItem() and setCurrentIndex() would otherwise emit currentIndexChanged for
    // intermediate states, and the handlers would act on a half-filled box.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const NamedChoice& choice : choices.valueOr({}))
        box->addItem(choice.name, choice.id);
    // findData gives -1 for an id that is gone, which leaves the box without a choice. With "c2"
    // chosen and new entries c1 and c3, the placeholder shows again; with c1, c2 and c3, the index
    // becomes 1.
    box->setCurrentIndex(chosen.isEmpty() ? -1 : box->findData(chosen));
}

// The classes of the academic year chosen in `year`; none before one is chosen.
StructureChoices lifecycleClassesOfYear(ProviderContainer& container, const QComboBox* year) {
    // Without a year the answer is an empty list that counts as loaded, and classChoices is not
    // asked about an empty year id.
    const QString chosen = lifecycleChosenId(year);
    return chosen.isEmpty() ? StructureChoices::data({}) : classChoices(container, chosen);
}

// Where a student stands, by the names of their class and section.
class LifecyclePlaceNames {
public:
    // Reads the names once into two hash tables, asking for the sections of one class after
    // another. Lists that are loading or failed add no names. The object is a snapshot, so the row
    // builders make a new one per rebuild instead of looking names up for every student.
    explicit LifecyclePlaceNames(ProviderContainer& container) {
        for (const NamedChoice& entity : classChoices(container).valueOr({})) {
            classes_.insert(entity.id, entity.name);
            for (const NamedChoice& section : sectionChoices(container, entity.id).valueOr({}))
                sections_.insert(section.id, section.name);
        }
    }

    QString of(const Student& student) const {
        const QString unknown = QStringLiteral("\u2014");
        return classes_.value(student.classId, unknown) + QStringLiteral(" / ") +
               sections_.value(student.sectionId, unknown);
    }

private:
    QHash<QString, QString> classes_;
    QHash<QString, QString> sections_;
};

} // namespace

// The order matters: appBar() creates tabs_, the banner must exist before applyTheme(), and the
// page builders create the widgets that the render methods touch. The watches and first renders
// therefore come last. Both lists start as loading until they are read further down.
StudentLifecycleHubScreen::StudentLifecycleHubScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), roster_(AsyncValue<std::vector<Student>>::loading()),
      candidates_(AsyncValue<std::vector<Student>>::loading()) {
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
    certificate_ = new QPushButton(QStringLiteral("Print Transfer Certificate"));
    certificate_->setObjectName(QStringLiteral("lifecycleTransferCertificate"));
    certificate_->setProperty("buttonStyle", QStringLiteral("text"));
    connect(certificate_, &QPushButton::clicked, this, [this] {
        // The button is hidden while there is no offer, but offer_ is an optional and is tested
        // before it is dereferenced.
        if (offer_) container_.read(appRouterProvider)->push(lifecycleTransferCertificateLocation, *offer_);
    });
    bannerRow->addWidget(bannerText_, 1);
    bannerRow->addWidget(certificate_);
    bannerRow->addWidget(dismiss_);
    layout->addWidget(banner_);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &StudentLifecycleHubScreen::applyTheme);
    // The signal covers later theme changes, so the colours in force now are applied by hand once.
    applyTheme();

    // Pages are added in the order of the tab titles in appBar(), because the tab index is used
    // directly as the page index: tab 2, "Session", shows the third page. Moving one without the
    // other would show the wrong page.
    pages_ = new QStackedWidget;
    pages_->addWidget(promotionPage());
    pages_->addWidget(transferPage());
    pages_->addWidget(sessionPage());
    pages_->addWidget(assignmentsPage());
    layout->addWidget(pages_, 1);
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);

    watchStructureChoices(scope_, [this] { renderChoices(); });
    // A changed selection needs just the counter, the buttons and the enabled state of the source
    // boxes; the rows are replaced by the roster watch below.
    scope_.watch(selectedStudentsProvider, [this](const auto&) { render(); });
    // leftOut_ belongs to one roster, so it is emptied before the rows are built. Otherwise ids
    // from the old list would leave boxes unticked or falsify the count on the promote button.
    scope_.watch(promotionRosterProvider, [this](const AsyncValue<std::vector<Student>>& roster) {
        roster_ = roster;
        leftOut_.clear();
        renderRoster();
        render();
    });
    scope_.watch(transferCandidatesProvider, [this](const AsyncValue<std::vector<Student>>& candidates) {
        candidates_ = candidates;
        renderTransfers();
    });
    // Takes the current values for the first drawing. The watches are already in place, so a
    // roster that changes when renderChoices() sets the promotion source still reaches this
    // screen.
    roster_ = container_.read(promotionRosterProvider);
    candidates_ = container_.read(transferCandidatesProvider);
    renderChoices();
    renderRoster();
    renderTransfers();
    render();
}

// Creates tabs_, which the constructor connects to the page stack after this returns.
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

// Builds the source boxes, the note for a selection made on the student list, the target boxes and
// the roster area. Texts and visibility that depend on state are left to render() and
// renderPromotion().
QWidget* StudentLifecycleHubScreen::promotionPage() {
    auto* scaffold = new ScreenScaffold;
    scaffold->setObjectName(QStringLiteral("lifecyclePromotionPage"));
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    column->addWidget(noteLabel(QStringLiteral(
        "Promote the students of a class and section, or those chosen on the student list, into the class "
        "and section of the next academic year. Each student keeps their record and roll number.")));
    sourceClass_ = addLifecycleChoice(column, QStringLiteral("From class"), QStringLiteral("promotionSourceClass"),
                                      QStringLiteral("Choose a class"));
    sourceSection_ = addLifecycleChoice(column, QStringLiteral("From section"),
                                        QStringLiteral("promotionSourceSection"), QStringLiteral("Choose a section"));
    // Refilling the sections is silent, so chooseSource() is called here explicitly. It runs once,
    // after the refill, and so does not pair the new class with a section of the old one.
    connect(sourceClass_, &QComboBox::currentIndexChanged, this, [this] {
        offerSourceSections();
        chooseSource();
    });
    connect(sourceSection_, &QComboBox::currentIndexChanged, this, [this] { chooseSource(); });

    auto* chosenRow = new QHBoxLayout;
    chosenNote_ = new QLabel;
    chosenNote_->setObjectName(QStringLiteral("promotionChosenOnList"));
    chosenNote_->setWordWrap(true);
    chooseClass_ = new QPushButton(QStringLiteral("Choose a class instead"));
    chooseClass_->setObjectName(QStringLiteral("promotionChooseClass"));
    chooseClass_->setProperty("buttonStyle", QStringLiteral("text"));
    // Only the provider is changed; its watch calls render(), which hides this row and enables the
    // source boxes again.
    connect(chooseClass_, &QPushButton::clicked, this,
            [this] { container_.notifier(selectedStudentsProvider).clear(); });
    chosenRow->addWidget(chosenNote_, 1);
    chosenRow->addWidget(chooseClass_);
    column->addLayout(chosenRow);

    targetYear_ = addLifecycleChoice(column, QStringLiteral("To academic year"), QStringLiteral("promotionTargetYear"),
                                     QStringLiteral("Choose an academic year"));
    targetClass_ = addLifecycleChoice(column, QStringLiteral("To class"), QStringLiteral("promotionTargetClass"),
                                      QStringLiteral("Choose a class"));
    targetSection_ = addLifecycleChoice(column, QStringLiteral("To section"), QStringLiteral("promotionTargetSection"),
                                        QStringLiteral("Choose a section"));
    // The target boxes form a chain: a new year refills the classes, and that in turn refills the
    // sections.
    connect(targetYear_, &QComboBox::currentIndexChanged, this, [this] { offerTargetClasses(); });
    connect(targetClass_, &QComboBox::currentIndexChanged, this, [this] { offerTargetSections(); });
    reason_ = new MorvikTextField({.label = QStringLiteral("Reason / audit note")});
    reason_->setObjectName(QStringLiteral("promotionReason"));
    // A default that can be edited; runPromotion passes the trimmed text on as the reason for the
    // whole run.
    reason_->setText(QStringLiteral("Annual promotion"));
    column->addWidget(reason_);

    rosterLoading_ = thinProgressBar();
    rosterError_ = new QLabel;
    rosterError_->setObjectName(QStringLiteral("lifecyclePromotionError"));
    rosterError_->setWordWrap(true);
    rosterSlot_ = new ContentSlot;
    rosterSlot_->setObjectName(QStringLiteral("promotionRoster"));
    // Created without a text, since renderPromotion() writes the label with the current count or
    // the busy wording.
    promote_ = new QPushButton;
    promote_->setObjectName(QStringLiteral("lifecyclePromote"));
    promote_->setProperty("buttonStyle", QStringLiteral("filled"));
    connect(promote_, &QPushButton::clicked, this, &StudentLifecycleHubScreen::promote);
    column->addWidget(rosterLoading_);
    column->addWidget(rosterError_);
    column->addWidget(promote_, 0, Qt::AlignLeft);
    column->addWidget(rosterSlot_);
    column->addStretch();
    return scaffold;
}

// Return in the field and the Search button both end in searchTransfers. The results sit in a slot
// whose content renderTransfers() replaces as a whole.
QWidget* StudentLifecycleHubScreen::transferPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("lifecycleTransferPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(ScreenScaffold::padding, ScreenScaffold::padding, ScreenScaffold::padding, 0);
    auto* searchRow = new QHBoxLayout;
    transferSearch_ = new MorvikTextField({.label = QStringLiteral("Find a student by name"),
                                           .onSubmitted = [this](const QString& text) { searchTransfers(text); }});
    transferSearch_->setObjectName(QStringLiteral("transferSearch"));
    auto* search = new QPushButton(QStringLiteral("Search"));
    search->setObjectName(QStringLiteral("transferSearchButton"));
    connect(search, &QPushButton::clicked, this, [this] { searchTransfers(transferSearch_->text()); });
    searchRow->addWidget(transferSearch_, 1);
    searchRow->addWidget(search, 0, Qt::AlignBottom);
    column->addLayout(searchRow);
    transfers_ = new ContentSlot;
    transfers_->setObjectName(QStringLiteral("lifecycleTransferResults"));
    column->addWidget(transfers_, 1);
    return page;
}

QWidget* StudentLifecycleHubScreen::sessionPage() {
    auto* scaffold = new ScreenScaffold;
    scaffold->setObjectName(QStringLiteral("lifecycleSessionPage"));
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    column->addWidget(noteLabel(
        QStringLiteral("Open, lock, close or archive the session of an academic year, or make it the current one. "
                       "The academic year itself stays as it is.")));
    sessionYear_ = addLifecycleChoice(column, QStringLiteral("Academic year"), QStringLiteral("sessionAcademicYear"),
                                      QStringLiteral("Choose an academic year"));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (const LifecycleSessionAction& each : lifecycleSessionActions) {
        // A separate string per button, copied into the click handler; the property holds the same
        // value so that sessionButton() can find the button again.
        const QString action = QString::fromLatin1(each.action);
        auto* button = new QPushButton(QString::fromLatin1(each.label));
        button->setObjectName(QStringLiteral("lifecycleSession_") + action);
        button->setProperty("sessionAction", action);
        connect(button, &QPushButton::clicked, this, [this, action] { mutateSession(action); });
        // Kept so that render() can switch the whole row off while an operation runs.
        sessionButtons_.push_back(button);
        row->addWidget(button);
    }
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    return scaffold;
}

// The year and class boxes work as on the promotion page: the classes offered are those of the
// chosen year, refilled by offerAssignmentClasses().
QWidget* StudentLifecycleHubScreen::assignmentsPage() {
    auto* scaffold = new ScreenScaffold;
    scaffold->setObjectName(QStringLiteral("lifecycleAssignmentsPage"));
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    column->addWidget(noteLabel(QStringLiteral(
        "Make a teacher the class teacher of a class for an academic year. The timetable keeps the periods.")));
    teacher_ = new MorvikTextField({.label = QStringLiteral("Teacher ID")});
    teacher_->setObjectName(QStringLiteral("assignmentTeacherId"));
    column->addWidget(teacher_);
    assignmentYear_ =
        addLifecycleChoice(column, QStringLiteral("Academic year"), QStringLiteral("assignmentAcademicYear"),
                           QStringLiteral("Choose an academic year"));
    assignmentClass_ = addLifecycleChoice(column, QStringLiteral("Class"), QStringLiteral("assignmentClass"),
                                          QStringLiteral("Choose a class"));
    connect(assignmentYear_, &QComboBox::currentIndexChanged, this, [this] { offerAssignmentClasses(); });
    assign_ = new QPushButton(QStringLiteral("Assign class teacher"));
    assign_->setObjectName(QStringLiteral("lifecycleAssign"));
    connect(assign_, &QPushButton::clicked, this, &StudentLifecycleHubScreen::assignClassTeacher);
    column->addWidget(assign_, 0, Qt::AlignLeft);
    column->addStretch();
    return scaffold;
}

// The boxes are looked up by object name in the current rows instead of being stored, so no
// pointer to a replaced row is kept. The name must match the one set in rosterRows. The result is
// empty while the slot has no content.
std::vector<QCheckBox*> StudentLifecycleHubScreen::rosterChecks() const {
    std::vector<QCheckBox*> checks;
    if (QWidget* rows = rosterSlot_->content())
        for (QCheckBox* check : rows->findChildren<QCheckBox*>(QStringLiteral("promotionRosterStudent")))
            checks.push_back(check);
    return checks;
}

// Works like rosterChecks, using the name given in transferRows. When the slot holds a message
// instead of rows, the list is empty.
std::vector<QToolButton*> StudentLifecycleHubScreen::transferMenus() const {
    std::vector<QToolButton*> menus;
    if (QWidget* rows = transfers_->content())
        for (QToolButton* menu : rows->findChildren<QToolButton*>(QStringLiteral("lifecycleTransferMenu")))
            menus.push_back(menu);
    return menus;
}

// Gives nullptr for an action that has no button, so callers must test the result.
QPushButton* StudentLifecycleHubScreen::sessionButton(const QString& action) const {
    for (QPushButton* button : sessionButtons_)
        if (button->property("sessionAction").toString() == action) return button;
    return nullptr;
}

// The rules select by object name, which keeps the container colours off the two buttons inside
// the banner; the names must match those set in the constructor.
void StudentLifecycleHubScreen::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    banner_->setStyleSheet(QStringLiteral("#lifecycleBanner { background: %1; }"
                                          "#lifecycleBannerText { color: %2; }")
                               .arg(theme.colors.secondaryContainer.name(), theme.colors.onSecondaryContainer.name()));
}

// Each box is refilled before the one that depends on it: class before section, year before class.
// The refills emit no signals, so the dependent steps are called here in turn. A choice that is
// still offered survives.
void StudentLifecycleHubScreen::renderChoices() {
    lifecycleOffer(sourceClass_, classChoices(container_));
    offerSourceSections();
    chooseSource();
    const StructureChoices years = academicYearChoices(container_);
    lifecycleOffer(targetYear_, years);
    offerTargetClasses();
    lifecycleOffer(sessionYear_, years);
    lifecycleOffer(assignmentYear_, years);
    offerAssignmentClasses();
}

void StudentLifecycleHubScreen::offerSourceSections() {
    lifecycleOffer(sourceSection_, sectionChoices(container_, lifecycleChosenId(sourceClass_)));
}

// Refills the classes of the chosen year and then the sections. If the chosen class does not exist
// in the new year, its box becomes empty, and the sections are then asked for with an empty class
// id.
void StudentLifecycleHubScreen::offerTargetClasses() {
    lifecycleOffer(targetClass_, lifecycleClassesOfYear(container_, targetYear_));
    offerTargetSections();
}

void StudentLifecycleHubScreen::offerTargetSections() {
    lifecycleOffer(targetSection_, sectionChoices(container_, lifecycleChosenId(targetClass_)));
}

void StudentLifecycleHubScreen::offerAssignmentClasses() {
    lifecycleOffer(assignmentClass_, lifecycleClassesOfYear(container_, assignmentYear_));
}

// Publishes the two source ids as one value. Nothing is set when they are unchanged, because
// renderChoices() also comes through here on a mere refresh, and a needlessly reloaded roster
// would discard the boxes the user has unticked.
void StudentLifecycleHubScreen::chooseSource() {
    const PromotionSource source{lifecycleChosenId(sourceClass_), lifecycleChosenId(sourceSection_)};
    if (container_.read(promotionSourceProvider) != source) container_.set(promotionSourceProvider, source);
}

// Brings the existing widgets in line with message_, offer_, busy_ and the selection made on the
// student list. It builds no rows, so it can run often without losing ticks or scroll position.
void StudentLifecycleHubScreen::render() {
    banner_->setVisible(message_.has_value());
    certificate_->setVisible(offer_.has_value());
    bannerText_->setText(message_.value_or(QString()));
    const qsizetype chosen = container_.read(selectedStudentsProvider).size();
    chosenNote_->setText(QStringLiteral("%1 students chosen on the student list").arg(chosen));
    // The casts give the braced list a single element type, as a label and a button have no common
    // type it could deduce.
    for (QWidget* part : {static_cast<QWidget*>(chosenNote_), static_cast<QWidget*>(chooseClass_)})
        part->setVisible(chosen > 0);
    // A selection on the student list takes the place of a class and section, so both boxes are
    // locked while one exists.
    sourceClass_->setEnabled(chosen == 0);
    sourceSection_->setEnabled(chosen == 0);
    renderPromotion();
    for (QPushButton* button : sessionButtons_)
        button->setEnabled(!busy_);
    // Covers the menus that exist now; rows built later take their state from busy_ in
    // transferRows.
    for (QToolButton* menu : transferMenus())
        menu->setEnabled(!busy_);
}

// Shows one of three states, with loading taking precedence over an error. It is also called alone
// when a box is ticked, since nothing else changes then.
void StudentLifecycleHubScreen::renderPromotion() {
    const bool loading = roster_.isLoading();
    const bool failed = !loading && roster_.hasError();
    rosterLoading_->setVisible(loading);
    rosterError_->setVisible(failed);
    rosterError_->setText(failed ? failureText(roster_.failure()) : QString());
    promote_->setVisible(!loading && !failed);
    promote_->setEnabled(!busy_);
    // While busy the label gives way to the working text; the count returns with the next render
    // after busy_ is cleared.
    if (busy_) {
        promote_->setText(QStringLiteral("Working\u2026"));
        return;
    }
    // leftOut_ holds ids of the current roster, so plain subtraction gives the number to promote:
    // 30 students with 2 unticked read "Promote 28 of 30 students". Without a value the count is 0
    // of 0.
    const qsizetype offered = roster_.hasValue() ? static_cast<qsizetype>(roster_.value().size()) : 0;
    promote_->setText(QStringLiteral("Promote %1 of %2 students").arg(offered - leftOut_.size()).arg(offered));
}

// Rebuilds every row, so it runs when a roster arrives and not when a box is ticked. Without a
// value the slot is emptied, and the progress bar or error text speaks instead.
void StudentLifecycleHubScreen::renderRoster() {
    if (!roster_.hasValue()) {
        rosterSlot_->setContent(nullptr);
        return;
    }
    rosterSlot_->setContent(rosterRows(roster_.value()));
}

QWidget* StudentLifecycleHubScreen::rosterRows(const std::vector<Student>& students) {
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Two cases lead to an empty list. If students were chosen on the list or a section is set,
    // there is nobody to promote; otherwise the user still has to choose a source.
    if (students.empty()) {
        const bool chosen = !container_.read(selectedStudentsProvider).isEmpty();
        column->addWidget(noteLabel(chosen || !lifecycleChosenId(sourceSection_).isEmpty()
                                        ? QStringLiteral("No students to promote here.")
                                        : QStringLiteral("Choose the class and section to promote from.")));
    }
    const LifecyclePlaceNames places(container_);
    for (const Student& student : students) {
        QString text = student.fullName();
        // The roll number is optional and may also be blank, in which case the part is left out.
        // With roll 12 in class 5, section A, the name is followed by "Roll 12" and "5 / A".
        if (student.rollNumber && !student.rollNumber->isEmpty())
            text += QStringLiteral(" \u00b7 Roll ") + *student.rollNumber;
        text += QStringLiteral(" \u00b7 ") + places.of(student);
        auto* check = new QCheckBox(text);
        check->setObjectName(QStringLiteral("promotionRosterStudent"));
        check->setProperty("studentId", student.id);
        // Set before toggled is connected, so that building the row does not run the handler.
        check->setChecked(!leftOut_.contains(student.id));
        const QString id = student.id;
        // The box records exceptions: unticking adds the id to leftOut_, ticking removes it. Only
        // the button text is redrawn, because rebuilding the rows here would replace the box that
        // is still sending its signal.
        connect(check, &QCheckBox::toggled, this, [this, id](bool on) {
            if (on)
                leftOut_.remove(id);
            else
                leftOut_.insert(id);
            renderPromotion();
        });
        column->addWidget(check);
    }
    return rows;
}

// Draws nothing itself. renderTransfers() runs when the watch on the candidates fires.
void StudentLifecycleHubScreen::searchTransfers(const QString& text) {
    // An empty search lists nobody rather than the whole school at once.
    const QString name = text.trimmed();
    container_.set(transferSearchProvider, name.isEmpty() ? std::nullopt : std::optional<QString>(name));
}

void StudentLifecycleHubScreen::renderTransfers() {
    // Tells "nothing searched yet" apart from "searched and found nobody". hasValue() is tested
    // first, so a loading or failed list still goes to showAsyncContent.
    if (candidates_.hasValue() && !container_.read(transferSearchProvider)) {
        transfers_->setContent(centredMessage(QStringLiteral("Search the school's students by name.")));
        return;
    }
    showAsyncContent(*transfers_, candidates_, [this](const std::vector<Student>& students) {
        return students.empty() ? centredMessage(QStringLiteral("No students found.")) : transferRows(students);
    });
}

// Builds a row per student with a menu of the three departures. Choosing one opens the dialog, and
// the dialog's answer goes to depart().
QWidget* StudentLifecycleHubScreen::transferRows(const std::vector<Student>& students) {
    auto* scaffold = new ScreenScaffold;
    scaffold->setObjectName(QStringLiteral("lifecycleTransferRows"));
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(4);
    const LifecyclePlaceNames places(container_);
    for (const Student& student : students) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("lifecycleTransferRow"));
        row->setProperty("studentId", student.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new QLabel(student.fullName());
        name->setObjectName(QStringLiteral("lifecycleTransferName"));
        auto* detail = new QLabel(student.admissionNumber + QStringLiteral(" \u00b7 ") + places.of(student));
        detail->setObjectName(QStringLiteral("lifecycleTransferDetail"));
        detail->setProperty("mutedText", true);
        texts->addWidget(name);
        texts->addWidget(detail);
        line->addLayout(texts, 1);
        auto* menuButton = new QToolButton;
        menuButton->setObjectName(QStringLiteral("lifecycleTransferMenu"));
        menuButton->setText(QStringLiteral("\u22ee"));
        menuButton->setPopupMode(QToolButton::InstantPopup);
        // Rows can be rebuilt in the middle of an operation, so a new button takes the current
        // state and does not wait for the next render().
        menuButton->setEnabled(!busy_);
        // The button is made the parent because setMenu does not take ownership; the menu is
        // deleted together with its row.
        auto* menu = new QMenu(menuButton);
        for (const DepartureKind& kind : departureKinds) {
            QAction* action = menu->addAction(QString::fromLatin1(kind.label));
            const QString type = QString::fromLatin1(kind.type);
            const QString label = QString::fromLatin1(kind.label);
            // The handler holds its own copy of the student and strings, as the vector and the
            // rows may be replaced before the user answers. The date passed to the dialog is read
            // from the clock when the menu entry is triggered, not when the row was built.
            connect(action, &QAction::triggered, this, [this, student, label, type] {
                StudentDepartureDialog::ask(
                    *this, student, label, type, container_.read(clockProvider)->now().date(),
                    [this, student, type](const StudentDeparture& departure) { depart(student, type, departure); });
            });
        }
        menuButton->setMenu(menu);
        line->addWidget(menuButton);
        column->addWidget(row);
    }
    column->addStretch();
    return scaffold;
}

// Both members are overwritten on every call, so an offered certificate lasts no longer than the
// message it came with. An empty message hides the banner.
void StudentLifecycleHubScreen::setMessage(std::optional<QString> message,
                                           std::optional<TransferCertificateOffer> offer) {
    message_ = std::move(message);
    offer_ = std::move(offer);
    render();
}

// The first line gives the counts, followed by one line per reason for refusal. With 28 promoted,
// none detained and 2 failed for the same reason, the second line is that reason and both names.
QString StudentLifecycleHubScreen::promotionMessage(const PromotionResult& run,
                                                    const QHash<QString, QString>& names) const {
    QString text = QStringLiteral("Run %1: promoted %2, detained %3, failed %4")
                       .arg(run.runId)
                       .arg(run.promoted.size())
                       .arg(run.detained.size())
                       .arg(run.failed.size());
    // The refusals by reason, each with the names of its students.
    std::map<QString, QStringList> byReason;
    // A student missing from names is listed by id, so no refusal is dropped. The map groups equal
    // messages and puts the lines in order of their text.
    for (const PromotionRefusal& refusal : run.refused)
        byReason[refusal.message] << names.value(refusal.studentId, refusal.studentId);
    // Passing both values in one arg() call fills the markers in a single pass, so a percent sign
    // and digit inside a reason are not taken for a marker.
    for (const auto& [reason, students] : byReason)
        text += QStringLiteral("\n%1: %2").arg(reason, students.join(QStringLiteral(", ")));
    return text;
}

// Collects the ticked students and asks for confirmation; the run itself starts in runPromotion
// once the user agrees. With no school in effect it returns without a message.
void StudentLifecycleHubScreen::promote() {
    if (busy_) return;
    const std::optional<QString> school = container_.read(effectiveSchoolIdProvider);
    if (!school || school->isEmpty()) return;
    QStringList ids;
    QHash<QString, QString> names;
    if (roster_.hasValue())
        for (const Student& student : roster_.value()) {
            if (leftOut_.contains(student.id)) continue;
            ids << student.id;
            // The names are kept beside the ids because the final message is written after the
            // run, when the roster may hold other students.
            names.insert(student.id, student.fullName());
        }
    if (ids.isEmpty()) {
        setMessage(QStringLiteral("No students selected"));
        return;
    }
    // Joins the three target texts and removes the gaps left by boxes without a choice: "2030", ""
    // and "B" become "2030 B".
    const QString into =
        QStringList({targetYear_->currentText(), targetClass_->currentText(), targetSection_->currentText()})
            .join(QLatin1Char(' '))
            .simplified();
    // The answer arrives through a callback, and the screen may be gone by then; the guarded
    // pointer is null in that case and nothing is started.
    const QPointer<StudentLifecycleHubScreen> asking(this);
    ConfirmDialog::ask(*this,
                       {.title = QStringLiteral("Promote"),
                        .message = QStringLiteral("Promote %1 %2 into %3? Each keeps their record and roll number.")
                                       .arg(ids.size())
                                       .arg(ids.size() == 1 ? QStringLiteral("student") : QStringLiteral("students"))
                                       .arg(into),
                        .confirmLabel = QStringLiteral("Promote")},
                       [asking, school = *school, ids, names](bool confirmed) {
                           if (confirmed && asking) asking->runPromotion(school, ids, names);
                       });
}

void StudentLifecycleHubScreen::runPromotion(const QString& school, const QStringList& ids,
                                             const QHash<QString, QString>& names) {
    // Tested again, since another operation may have begun between the question and the answer.
    if (busy_) return;
    // Clears the outcome of an earlier action so that it does not stand beside the new run.
    setMessage(std::nullopt);
    const std::shared_ptr<StudentLifecycleRepository> repository = container_.read(studentLifecycleRepositoryProvider);
    if (!repository) {
        setMessage(documentDatabaseUnavailable().message);
        return;
    }
    auto begun = repository->beginPromotion(reason_->text().trimmed(), school, ids, lifecycleChosenId(targetYear_),
                                            lifecycleChosenId(targetClass_), lifecycleChosenId(targetSection_));
    // A refused start returns before busy_ is set, so there is no state to undo.
    if (!begun) {
        setMessage(begun.failure().message);
        return;
    }
    // A student per turn of the event loop, the screen busy meanwhile; the repository stays with the steps.
    busy_ = true;
    render();
    // Both callbacks hold shared pointers to the steps and the repository, which keeps them alive
    // between turns after this method has returned.
    const std::shared_ptr<StudentLifecycleRepository::PromotionSteps> steps = *begun;
    runStepPerTurn(
        this, [repository, steps] { return steps->step(); },
        [this, repository, steps, names] { finishPromotion(steps->result(), names); });
}

// Called with the result when the steps have run. busy_ is cleared first, so the setMessage call
// that follows also enables the controls again.
void StudentLifecycleHubScreen::finishPromotion(const FailureOr<PromotionResult>& run,
                                                const QHash<QString, QString>& names) {
    const QPointer<StudentLifecycleHubScreen> self(this);
    busy_ = false;
    if (!run) {
        setMessage(run.failure().message);
        return;
    }
    // The text is composed before the invalidations, because they can run watchers and even remove
    // this screen.
    const QString outcome = promotionMessage(*run, names);
    container_.invalidate(studentListProvider);
    container_.invalidate(promotionRosterProvider);
    container_.invalidate(transferCandidatesProvider);
    // Tested after the last refresh and before any further member is touched.
    if (!self) return;
    setMessage(outcome);
}

// Records one departure and refreshes the lists that show the student. busy_ is set and drawn
// before the repository call and cleared straight after it, ahead of both the failure and the
// success message.
void StudentLifecycleHubScreen::depart(const Student& student, const QString& type, const StudentDeparture& departure) {
    // One call at a time: a second choice while one runs would give the student a second certificate.
    if (busy_) return;
    busy_ = true;
    render();
    const QPointer<StudentLifecycleHubScreen> self(this);
    const std::shared_ptr<StudentLifecycleRepository> repository = container_.read(studentLifecycleRepositoryProvider);
    const FailureOr<TransferRecord> recorded =
        repository ? repository->transferOrWithdraw(departure.destinationSchool, departure.reason, student, type,
                                                    departure.leavingDate)
                   : FailureOr<TransferRecord>(documentDatabaseUnavailable());
    // The guard comes before busy_ is written, since that is already a member of this object.
    if (!self) return;
    busy_ = false;
    if (!recorded) {
        setMessage(recorded.failure().message);
        return;
    }
    container_.invalidate(studentListProvider);
    container_.invalidate(promotionRosterProvider);
    container_.invalidate(transferCandidatesProvider);
    if (!self) return;
    // The message starts with the type string, so a migration reads "migration complete TC=" and
    // the number. The number is shown for all three kinds, but just a transfer brings the
    // certificate button, with copies of the student and record for the preview.
    setMessage(type + QStringLiteral(" complete TC=") + recorded->tcNumber,
               type == QLatin1String("transfer")
                   ? std::optional<TransferCertificateOffer>(TransferCertificateOffer{student, *recorded})
                   : std::nullopt);
}

// Runs one session action on the chosen year. The checks for school and year come before busy_ is
// set, so their early returns leave the buttons enabled.
void StudentLifecycleHubScreen::mutateSession(const QString& action) {
    if (busy_) return;
    const std::optional<QString> school = container_.read(effectiveSchoolIdProvider);
    const QString academicYearId = lifecycleChosenId(sessionYear_);
    if (!school) {
        setMessage(QStringLiteral("No school is in effect"));
        return;
    }
    if (academicYearId.isEmpty()) {
        setMessage(QStringLiteral("Choose an academic year"));
        return;
    }
    // Taken before the repository call, as the box may be refilled meanwhile and the message
    // should name the year that was acted on.
    const QString yearName = sessionYear_->currentText();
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
    // The flags come from the state the repository returned, not from the button pressed. A year
    // "2030" made current and left open reads "Session 2030: current yes, locked no, closed no".
    setMessage(QStringLiteral("Session %1: current %2, locked %3, closed %4")
                   .arg(yearName, lifecycleYesNo(state->isCurrent), lifecycleYesNo(state->isLocked),
                        lifecycleYesNo(state->isClosed)));
}

// Builds an active class teacher assignment from the fields and saves it. Role and active state
// are fixed here; the page offers no choice for them.
void StudentLifecycleHubScreen::assignClassTeacher() {
    const std::optional<QString> school = container_.read(effectiveSchoolIdProvider);
    if (!school) return;
    TeacherAssignment assignment;
    assignment.schoolId = *school;
    assignment.teacherId = teacher_->text().trimmed();
    assignment.academicYearId = lifecycleChosenId(assignmentYear_);
    assignment.classId = lifecycleChosenId(assignmentClass_);
    assignment.role = AcademicRole::classTeacher;
    assignment.active = true;
    const QPointer<StudentLifecycleHubScreen> self(this);
    const std::shared_ptr<StudentLifecycleRepository> repository = container_.read(studentLifecycleRepositoryProvider);
    const FailureOr<TeacherAssignment> saved = repository ? repository->saveTeacherAssignment(assignment)
                                                          : FailureOr<TeacherAssignment>(documentDatabaseUnavailable());
    if (!self) return;
    // Cleared on success alone, so that after a failure the typed id can be corrected. Year and
    // class stay chosen for the next assignment.
    if (saved) teacher_->setText(QString());
    setMessage(saved ? QStringLiteral("Assigned class teacher ") + saved->teacherId : saved.failure().message);
}

} // namespace morvik
