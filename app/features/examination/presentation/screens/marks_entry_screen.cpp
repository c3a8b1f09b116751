/*
 * Loads the students of a class and section with their stored marks for one examination and
 * subject, takes edits and saves them together. Loading and saving each have two halves: the first
 * checks the input and shows the busy state, the second does the work on the next turn of the
 * event loop. students_, marks_, typed_ and refusals_ run parallel, one entry a student at the
 * same index, and the cards write into them by index. loadedFor_ and loadedSubject_ record what
 * the cards were loaded for, so a later change of the dropdowns does not redirect a save.
 * showBody() redraws everything from these members.
 */
#include "app/features/examination/presentation/screens/marks_entry_screen.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/features/examination/domain/examination_repository.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/domain/student_roll_order.h"
#include "app/features/students/presentation/student_providers.h"
#include "morvik/platform/subscription.h"

#include <algorithm>

#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Shown above the cards when the marks were read from a source that reported itself incomplete.
const QString deskCopyNote =
    QStringLiteral("Offline: these are this desk's marks; marks entered on other desks may be missing.");

// Enough for every student of a class and section.
constexpr qint64 marksEntryStudentLimit = 1'000'000;

// What a marks field holds: nothing typed, marks, or text that is no marks.
struct TypedMarks {
    // False only for an empty or blank field, which saveMarks() skips without complaint.
    bool entered = false;
    // Empty while entered is true means the text could not be read as marks: "45.5" gives {true,
    // 45.5}, "4x" gives {true, none}.
    std::optional<double> marks;
};

// Whole or decimal marks of at most two decimals ("45", "45.5", "-1"); an empty field is not entered.
TypedMarks typedMarks(const QString& text) {
    // Static, so the pattern is built once. The minus sign is let through on purpose of the
    // messages: "-1" counts as a number and is refused for its range. "45.", ".5" and "45,5" do
    // not match, nor do more than six digits before the point.
    static const QRegularExpression marksPattern(QStringLiteral("^-?\\d{1,6}(\\.\\d{1,2})?$"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    if (!marksPattern.match(trimmed).hasMatch()) return {true, std::nullopt};
    return {true, keptMarks(trimmed.toDouble())};
}

// The flag tells a stored mark of 0, shown as "0", from no mark at all, shown as an empty field;
// the number alone could not.
QString marksFieldText(const StudentMark& mark, bool entered) {
    return entered ? QString::number(mark.marksObtained) : QString();
}

// A student as a refusal names them: "Meena Iyer (ADM-7)", the name alone without an admission number.
QString marksEntryStudentName(const Student& student) {
    // A number of blanks only counts as none, so a refusal never shows empty brackets.
    const QString number = student.admissionNumber.trimmed();
    return number.isEmpty() ? student.fullName()
                            : student.fullName() + QStringLiteral(" (") + number + QLatin1Char(')');
}

} // namespace

MarksEntryScreen::MarksEntryScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();

    examinationSlot_ = new QWidget;
    auto* examinationLayout = new QVBoxLayout(examinationSlot_);
    examinationLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(examinationSlot_);
    column->addSpacing(16);

    classSection_ = new ClassSectionChoice;
    bindClassSectionChoice(scope_, *classSection_);
    // Starts without items; chooseExamination() fills it. The callback records the choice in
    // subjectChoice_, which is what loading reads, not the widget.
    subject_ =
        new AppDropdownField<QString>({.label = QStringLiteral("Subject"),
                                       .onChanged = [this](const QString& subject) { subjectChoice_ = subject; }});
    column->addWidget(new ResponsiveFormRow({{classSection_, 2}, {subject_}}));
    column->addSpacing(16);

    load_ = new QPushButton(QStringLiteral("Load Students"));
    load_->setObjectName(QStringLiteral("loadStudents"));
    connect(load_, &QPushButton::clicked, this, [this] { loadStudents(); });
    column->addWidget(load_, 0, Qt::AlignLeft);
    column->addSpacing(16);

    body_ = new ContentSlot;
    column->addWidget(body_, 1);

    // Floats over the scaffold instead of sitting in body_, so replacing the body's content leaves
    // it alone and showBody() shows, hides and disables it separately.
    save_ = new FilledIconButton(QStringLiteral("save"), QStringLiteral("Save Marks"), [this] { saveMarks(); });
    save_->setObjectName(QStringLiteral("saveMarks"));
    scaffold->addFloatingButton(save_);

    scope_.watch(examinationListProvider(ExaminationListArgs{}), [this](const auto&) { showExaminations(); });
    showExaminations();
    // Draws the empty state, which also hides the Save button until students are loaded.
    showBody();
}

// The school in effect comes first, then the signed-in user's own school; an empty text is left
// when neither is known.
QString MarksEntryScreen::schoolId() const {
    if (const std::optional<QString> inEffect = container_.read(effectiveSchoolIdProvider)) return *inEffect;
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    return user ? user->schoolId.value_or(QString()) : QString();
}

// Empties the slot and fills it for the list's present state. selected_ is kept, so the new
// dropdown shows the earlier choice, and students already loaded are not touched.
void MarksEntryScreen::showExaminations() {
    const AsyncValue<std::vector<Examination>> list = container_.read(examinationListProvider(ExaminationListArgs{}));
    QLayout* layout = examinationSlot_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The slot may hold the progress ring or an error label instead of the dropdown, so
            // the pointer is cleared only when the dropdown itself is the widget leaving.
            if (widget == examination_) examination_ = nullptr;
            widget->deleteLater();
        }
        delete item;
    }
    if (list.isLoading()) {
        layout->addWidget(progressRing());
        return;
    }
    if (list.hasError()) {
        layout->addWidget(new QLabel(QStringLiteral("Error loading exams: ") + failureText(list.failure())));
        return;
    }
    examinations_ = list.value();
    std::vector<DropdownItem<QString>> items;
    for (const Examination& examination : examinations_)
        items.push_back({examination.id, examination.name});
    examination_ = new AppDropdownField<QString>({.label = QStringLiteral("Select Exam"),
                                                  .value = selected_ ? std::optional(selected_->id) : std::nullopt,
                                                  .items = std::move(items),
                                                  .onChanged = [this](const QString& id) { chooseExamination(id); }});
    examination_->setObjectName(QStringLiteral("examinationField"));
    layout->addWidget(examination_);
}

void MarksEntryScreen::chooseExamination(const QString& id) {
    // Cleared first, so an id that is not in examinations_ leaves nothing selected instead of the
    // previous examination.
    selected_.reset();
    for (const Examination& examination : examinations_)
        if (examination.id == id) selected_ = examination;
    QStringList subjects = selected_ ? selected_->subjects : QStringList();
    if (subjects.isEmpty()) {
        // An examination that names no subjects is marked in the school's subjects.
        const AsyncValue<std::vector<Subject>> school = container_.read(subjectListProvider);
        // Without a loaded subject list the choice stays empty, and loadStudents() then refuses to
        // go on.
        if (school.hasValue())
            for (const Subject& subject : school.value())
                if (subject.active) subjects << subject.name;
    }
    std::vector<DropdownItem<QString>> items;
    for (const QString& subject : subjects)
        items.push_back({subject, subject});
    // Set here directly so that it agrees with the first item the field is about to show: for Math
    // and Art, Math is chosen at once and loading works without touching the field.
    subjectChoice_ = subjects.isEmpty() ? QString() : subjects.front();
    subject_->setItems(std::move(items), subjects.isEmpty() ? std::nullopt : std::optional(subjectChoice_));
}

// Redraws the body each time, so the members the cards are built from have to be up to date before
// this is called.
void MarksEntryScreen::setLoading(bool loading) {
    loading_ = loading;
    load_->setEnabled(!loading);
    showBody();
}

// The order of the checks matters: the busy indicator wins over both other states, so students of
// an earlier load are out of sight while a load or save is waiting.
void MarksEntryScreen::showBody() {
    save_->setVisible(!students_.empty());
    save_->setEnabled(!loading_);
    if (loading_) {
        body_->setContent(centredBusyIndicator());
        return;
    }
    if (students_.empty()) {
        body_->setContent(centredMessage(QStringLiteral("No students loaded. Select criteria and press Load.")));
        return;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    if (deskCopyOnly_) {
        auto* note = new QLabel(deskCopyNote);
        note->setObjectName(QStringLiteral("deskCopyNote"));
        note->setWordWrap(true);
        rows->addWidget(note);
    }
    // Each card is tied to its position, not to a student, so the order of students_ must not
    // change without the cards being built again.
    for (std::size_t i = 0; i < students_.size(); ++i)
        rows->addWidget(cardOf(i));
    // Room under the last card for the floating button.
    rows->addSpacing(72);
    body_->setContent(list);
}

// The index has to be valid in all four parallel lists. The card is filled from typed_, refusals_
// and marks_, so what the user typed or ticked survives a redraw.
QWidget* MarksEntryScreen::cardOf(std::size_t index) {
    const Student& student = students_[index];
    const StudentMark& mark = marks_[index];
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto* lines = new QVBoxLayout;
    auto* name = new QLabel(student.fullName());
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    lines->addWidget(name);
    lines->addWidget(new QLabel(QStringLiteral("ID: ") + student.admissionNumber));
    row->addLayout(lines, 1);

    // The text goes in before the signal is connected, so building a card does not write back into
    // typed_.
    auto* marks = new QLineEdit(typed_[index]);
    marks->setObjectName(QStringLiteral("marksInput"));
    marks->setPlaceholderText(QStringLiteral("Marks"));
    marks->setAccessibleName(QStringLiteral("Marks"));
    marks->setInputMethodHints(Qt::ImhDigitsOnly);
    marks->setFixedWidth(100);
    // Captures the index and not the references above, which would dangle once a new load refills
    // the lists. The raw text is kept as typed and judged only in saveMarks().
    connect(marks, &QLineEdit::textChanged, this, [this, index](const QString& text) { typed_[index] = text; });
    auto* field = new QVBoxLayout;
    field->setSpacing(2);
    field->addWidget(marks);
    auto* refusal = new QLabel(refusals_[index]);
    refusal->setObjectName(QStringLiteral("marksRefusal"));
    refusal->setProperty("textRole", QStringLiteral("error"));
    refusal->setWordWrap(true);
    // The label is built for every card and merely hidden while there is nothing to refuse.
    refusal->setVisible(!refusals_[index].isEmpty());
    field->addWidget(refusal);
    row->addWidget(new QLabel(QStringLiteral("Marks")));
    row->addLayout(field);

    auto* absent = new QCheckBox(QStringLiteral("Absent"));
    absent->setObjectName(QStringLiteral("absentBox"));
    absent->setChecked(mark.isAbsent);
    // Ticking changes only the flag; the typed text stays, so unticking brings those marks back
    // into the next save.
    connect(absent, &QCheckBox::toggled, this, [this, index](bool checked) { marks_[index].isAbsent = checked; });
    row->addWidget(absent);
    auto* card = new MorvikCard(content, {.padding = QMargins(16, 12, 16, 12)});
    card->setObjectName(QStringLiteral("studentMarksCard"));
    return card;
}

void MarksEntryScreen::loadStudents() {
    // Reads the choices without storing them; finishLoad() takes them afresh.
    if (!selected_ || !classSection_->classId() || !classSection_->sectionId() || subjectChoice_.isEmpty()) {
        SnackBar::showOn(*this, {.message = QStringLiteral("Please fill all fields"), .durationMs = 4000});
        return;
    }
    setLoading(true);
    // The busy state shows first; a closed screen takes the load with it.
    QTimer::singleShot(0, this, [this] { finishLoad(); });
}

void MarksEntryScreen::finishLoad() {
    const std::optional<QString> classId = classSection_->classId();
    const std::optional<QString> sectionId = classSection_->sectionId();
    // The choices are read again a turn after loadStudents() checked them, so they are tested once
    // more before being dereferenced.
    if (!selected_ || !classId || !sectionId) return setLoading(false);
    const Examination examination = *selected_;
    const QString subject = subjectChoice_;
    const QString school = schoolId();
    const std::shared_ptr<StudentRepository> repository = container_.read(studentRepositoryProvider);
    if (!repository) {
        SnackBar::showOn(*this, {.message = documentDatabaseUnavailable().message});
        setLoading(false);
        return;
    }
    StudentQueryParams params;
    params.schoolId = school;
    params.classId = classId;
    params.sectionId = sectionId;
    // Leaves archived students out of the list, so no marks can be entered for them here.
    params.archived = false;
    params.sortAscending = true;
    params.limit = marksEntryStudentLimit;
    auto students = repository->getStudents(params);
    if (!students) {
        SnackBar::showOn(*this, {.message = students.failure().message});
        setLoading(false);
        return;
    }
    const std::shared_ptr<ExaminationRepository> marksSource = container_.read(examinationRepositoryProvider);
    if (!marksSource) {
        SnackBar::showOn(*this, {.message = documentDatabaseUnavailable().message});
        setLoading(false);
        return;
    }
    // Asks by examination and subject, without the class, so the answer may hold marks of students
    // not listed here; the matching by student id below passes over them.
    auto stored = marksSource->readExamMarks(school, examination.id, subject);
    if (!stored) {
        SnackBar::showOn(*this, {.message = stored.failure().toString()});
        setLoading(false);
        return;
    }
    const std::vector<StudentMark>& held = stored->marks;
    deskCopyOnly_ = !stored->complete;
    students_ = std::move(*students);
    // Has to come before the loop that fills marks_ and typed_, since both take their order from
    // students_.
    sortByRollOrder(students_);
    marks_.clear();
    typed_.clear();
    refusals_.assign(students_.size(), QString());
    for (const Student& student : students_) {
        // Takes the first stored mark of the student, should there be more than one.
        const auto found = std::find_if(held.begin(), held.end(),
                                        [&](const StudentMark& mark) { return mark.studentId == student.id; });
        const bool entered = found != held.end();
        // A student with no stored mark still gets an entry, as the lists would otherwise fall out
        // of step. Its field starts empty, so saveMarks() leaves it out until something is typed
        // or the student is ticked absent.
        marks_.push_back(
            entered ? *found
                    : StudentMark{QString(), school, examination.id, student.id, subject, 0, false, 0, QString()});
        typed_.push_back(marksFieldText(marks_.back(), entered));
    }
    // Set only once the load has succeeded, in the same go as the lists, so a save always names
    // the examination and subject these marks belong to.
    loadedFor_ = examination;
    loadedSubject_ = subject;
    setLoading(false);
}

// Sorts the rows into three: to be saved, refused, and left out because nothing was typed. A
// single refusal stops the whole save, so no part of the class is written while another part waits
// for correction.
void MarksEntryScreen::saveMarks() {
    if (!selected_ || !loadedFor_) return;
    // The limit comes from the examination the cards were loaded for, not from the one the
    // dropdown shows now.
    const qint64 maximum = loadedFor_->maxMarks;
    const QString range = QStringLiteral("Marks must be between 0 and %1").arg(maximum);
    const QString notANumber = QStringLiteral("Marks must be numbers such as 45 or 45.5");
    std::vector<StudentMark> entered;
    QStringList refused;
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        refusals_[i].clear();
        // A copy: marks_ keeps its earlier values until the save has succeeded.
        StudentMark mark = marks_[i];
        // An absent student's marks are 0 whatever the field holds.
        if (mark.isAbsent) {
            mark.marksObtained = 0;
            entered.push_back(mark);
            continue;
        }
        const TypedMarks typed = typedMarks(typed_[i]);
        if (!typed.entered) continue;
        // Both ends are allowed. With a maximum of 50, "0" and "50" pass, "50.5" and "-1" are
        // refused for the range, and "4x" is refused as no number.
        if (typed.marks && *typed.marks >= 0 && *typed.marks <= double(maximum)) {
            mark.marksObtained = *typed.marks;
            entered.push_back(mark);
            continue;
        }
        const QString& why = typed.marks ? range : notANumber;
        refusals_[i] = marksEntryStudentName(students_[i]) + QStringLiteral(": ") + why;
        refused << refusals_[i];
    }
    if (!refused.isEmpty()) {
        // Redraws so that each refusal appears under its own field; the typed texts are taken from
        // typed_ and stay as they were.
        showBody();
        // Every refused mark by its student, so that the first press tells which to mend.
        SnackBar::showOn(*this, {.message = refused.join(QLatin1Char('\n'))});
        return;
    }
    if (entered.empty()) {
        SnackBar::showOn(*this, {.message = QStringLiteral("No marks entered")});
        return;
    }
    // Puts the busy indicator in place of the cards and disables Save, so a second press cannot
    // start another save before this one runs.
    setLoading(true);
    QTimer::singleShot(0, this, [this, entered = std::move(entered)] { finishSave(entered); });
}

// Relies on loadedFor_ being set, which saveMarks() has checked.
void MarksEntryScreen::finishSave(const std::vector<StudentMark>& entered) {
    const ExamMarksArgs args{loadedFor_->id, loadedSubject_};
    // The notifier stays while the save runs.
    Subscription held = container_.watch(examMarksProvider(args), [](const auto&) {});
    auto saved = container_.notifier(examMarksProvider(args)).saveMarks(entered);
    // Only a successful save is carried into marks_, matched by student id because `entered` may
    // be shorter than the list. After a failure marks_ and the typed texts are unchanged, and the
    // user can press Save again.
    if (saved)
        for (const StudentMark& mark : entered)
            for (StudentMark& shown : marks_)
                if (shown.studentId == mark.studentId) shown = mark;
    SnackBar::showOn(*this, {.message = saved ? QStringLiteral("Marks saved successfully") : saved.failure().message});
    setLoading(false);
}

} // namespace morvik
