/*
 * Holds the form that creates or edits an examination. The constructor builds the fields with
 * their starting values and checks; loadRecord() finds an existing examination and fill() copies
 * it into them. On saving, save() checks the choice fields before passing on to the base form, and
 * saveRecord() turns the fields back into an examination for the list notifier. Whether edited_
 * holds a value decides between updating and creating.
 */
#include "app/features/examination/presentation/screens/examination_form_screen.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/widgets/choice_checklist.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"
#include "morvik/platform/clock.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QString examinationListPath = QStringLiteral("/dashboard/academics/examination/list");

// Serve twice: as the numbers a new form starts with, and as what a text that is not a whole
// number counts as.
constexpr qint64 fallbackMaxMarks = 100;
constexpr qint64 fallbackPassingMarks = 40;

// Spaces around the number are ignored, so " 75 " gives 75. An empty text, "7.5" or a number too
// large for 64 bits gives the fallback, while "-5" parses and is left for the checks to refuse.
qint64 wholeNumberOr(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

std::optional<QString> maxMarksRefusal(const QString& text) {
    // An empty field counts as 100 and passes; "0" is refused.
    if (wholeNumberOr(text, fallbackMaxMarks) <= 0) return QStringLiteral("Max marks must be above 0");
    return std::nullopt;
}

// Passing marks lie within 0 and the maximum (only 0 and above while the maximum itself is refused).
std::optional<QString> passingMarksRefusal(const QString& text, const QString& maxText) {
    // Both texts go through the same fallbacks as on saving. With a maximum of "30" and the
    // passing marks left empty, 40 is compared with 30 and refused as not lying between 0 and 30.
    const qint64 passing = wholeNumberOr(text, fallbackPassingMarks);
    const qint64 maximum = wholeNumberOr(maxText, fallbackMaxMarks);
    if (passing < 0 || (maximum > 0 && passing > maximum))
        return maximum > 0 ? QStringLiteral("Passing marks must be between 0 and %1").arg(maximum)
                           : QStringLiteral("Passing marks must not be below 0");
    return std::nullopt;
}

// Takes the time from the provided clock where there is one, so that the clock set in the
// container governs the dates, and from the system otherwise.
QDateTime nowOf(ProviderContainer& container) {
    const Clock* clock = container.read(clockProvider);
    return clock ? clock->now() : QDateTime::currentDateTime();
}

DateRow* boundedDateRow(const QString& label, const QDateTime& value) {
    auto* row = new DateRow(label, value);
    row->setRange(ExaminationFormScreen::firstDay, ExaminationFormScreen::lastDay);
    return row;
}

} // namespace

ExaminationFormScreen::ExaminationFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : RecordFormScreen(container, std::move(id), examinationListPath, parent) {
    // Read once, so the suggested end date lies exactly seven days after the suggested start.
    const QDateTime now = nowOf(container);
    name_ = addTextField(QStringLiteral("Exam Name"), QString());
    term_ = new AppDropdownField<QString>({.label = QStringLiteral("Term"),
                                           .value = QStringLiteral("Term 1"),
                                           .items = {{QStringLiteral("Term 1"), QStringLiteral("Term 1")},
                                                     {QStringLiteral("Term 2"), QStringLiteral("Term 2")},
                                                     {QStringLiteral("Final"), QStringLiteral("Final")}}});
    addRow(term_);
    maxMarks_ = new MorvikTextField(
        {.label = QStringLiteral("Max Marks"), .validator = maxMarksRefusal, .inputHints = Qt::ImhDigitsOnly});
    maxMarks_->setText(QString::number(fallbackMaxMarks));
    // The validator reads maxMarks_ each time it runs, so the limit follows what is typed there at
    // that moment. The field has to be created before this one can be checked.
    passingMarks_ = new MorvikTextField(
        {.label = QStringLiteral("Passing Marks"),
         .validator = [this](const QString& text) { return passingMarksRefusal(text, maxMarks_->text()); },
         .inputHints = Qt::ImhDigitsOnly});
    passingMarks_->setText(QString::number(fallbackPassingMarks));
    // What is not a whole number counts as the fallback; the numbers are then checked against each other.
    addCheckedRow(new ResponsiveFormRow({{maxMarks_}, {passingMarks_}}),
                  {{QStringLiteral("Max Marks"), maxMarks_}, {QStringLiteral("Passing Marks"), passingMarks_}});
    start_ = boundedDateRow(QStringLiteral("Start Date"), now);
    end_ = boundedDateRow(QStringLiteral("End Date"), now.addDays(7));
    addRow(start_);
    addRow(end_);

    std::vector<DropdownItem<ExamType>> types;
    for (const auto& row : examTypeNames().rows())
        types.push_back({row.value, examTypeLabel(row.value)});
    // Starts without a value, so the user has to pick a type; saveRecord() relies on this check
    // when it dereferences the choice.
    type_ = new AppDropdownField<ExamType>({.label = QStringLiteral("Exam Type"),
                                            .value = std::nullopt,
                                            .items = std::move(types),
                                            .validator = [](const std::optional<ExamType>& type) {
                                                return type ? std::nullopt : std::optional(QStringLiteral("Required"));
                                            }});
    addRow(type_);
    classSection_ = new ClassSectionChoice;
    bindClassSectionChoice(scope_, *classSection_);
    addRow(classSection_);
    academicYear_ = academicYearNameChoiceField(container_, scope_);
    addRow(academicYear_);
    subjects_ = new ChoiceChecklist(
        {.heading = QStringLiteral("Subjects"), .emptyText = QStringLiteral("No subjects. Add them under Subjects.")});
    subjects_->setObjectName(QStringLiteral("examinationSubjects"));
    // The text is fixed; whether the label is hidden is the only record of the error's state, and
    // both the row's check and subjectsErrorText() use it.
    subjectsError_ = new QLabel(QStringLiteral("Required"));
    subjectsError_->setObjectName(QStringLiteral("fieldError"));
    subjectsError_->hide();
    auto* subjectsRow = new QWidget;
    auto* subjectsColumn = new QVBoxLayout(subjectsRow);
    subjectsColumn->setContentsMargins(0, 0, 0, 0);
    subjectsColumn->addWidget(subjects_);
    subjectsColumn->addWidget(subjectsError_);
    // This handler can hide the message but never bring it up: it stays only if it was showing and
    // still nothing is ticked. Unticking the last subject before any check therefore shows no
    // error.
    connect(subjects_, &ChoiceChecklist::chosenChanged, this,
            [this] { subjectsError_->setVisible(!subjectsError_->isHidden() && subjects_->chosenIds().isEmpty()); });
    // The check both updates the message and gives the verdict: with no subject ticked it shows
    // "Required" and returns false.
    addCheckedRow(subjectsRow, [this] {
        subjectsError_->setVisible(subjects_->chosenIds().isEmpty());
        return !subjects_->chosenIds().isEmpty();
    });
    watchSubjectChoices(scope_, [this] { showSubjects(); });
    showSubjects();
    finish(QStringLiteral("Save Exam"));
}

QString ExaminationFormScreen::subjectsErrorText() const {
    // isHidden() tells whether the label itself was hidden, so the answer holds even while the
    // form is not on screen; isVisible() would be false then.
    return subjectsError_->isHidden() ? QString() : subjectsError_->text();
}

// The school's subjects, and those the examination names that the school no longer offers, so that a
// save keeps them.
void ExaminationFormScreen::showSubjects() {
    // For a new examination, or before the edited one is found, there are no extra names to keep
    // and the list holds the school's own subjects.
    subjects_->setChoices(subjectNameChoices(container_, edited_ ? edited_->subjects : QStringList()));
}

// Searches the list already held by the provider instead of asking for a single record. A failure
// of the list is passed on as it is; a list without a value ends in the same "not found" as an
// unknown id.
FailureOr<void> ExaminationFormScreen::loadRecord(const QString& id) {
    const AsyncValue<std::vector<Examination>> list = container_.read(examinationListProvider(ExaminationListArgs{}));
    if (list.hasError()) return list.failure();
    if (const std::vector<Examination>* examinations = list.valueOrNull()) {
        for (const Examination& examination : *examinations) {
            if (examination.id == id) {
                fill(examination);
                return {};
            }
        }
    }
    return GenericFailure(QStringLiteral("Examination not found"));
}

void ExaminationFormScreen::fill(const Examination& examination) {
    // Has to be set before showSubjects() below, which takes the examination's own subjects from
    // it. Set later, a subject the school no longer offers would be missing from the choices when
    // it is to be ticked.
    edited_ = examination;
    name_->setText(examination.name);
    term_->setValue(examination.term);
    maxMarks_->setText(QString::number(examination.maxMarks));
    passingMarks_->setText(QString::number(examination.passingMarks));
    start_->setValue(examination.startDate);
    end_->setValue(examination.endDate);
    type_->setValue(examination.type);
    classSection_->choose(examination.classId, examination.sectionId);
    chooseAcademicYearName(container_, *academicYear_, examination.academicYear);
    showSubjects();
    // Ticks from before are dropped first, so that the chosen subjects are those of the
    // examination, ticked in its order.
    subjects_->clearChosen();
    for (const QString& subject : examination.subjects)
        subjects_->setChosen(subject, true);
}

void ExaminationFormScreen::save() {
    // The choices are checked with the text fields, so every message shows at once.
    const bool typed = type_->validate();
    const bool placed = classSection_->validate();
    const bool inYear = academicYear_->validate();
    if (!typed || !placed || !inYear) {
        // Called for its messages alone: the save is already refused, and this brings up those of
        // the other fields too.
        validateAll();
        return;
    }
    RecordFormScreen::save();
}

FailureOr<void> ExaminationFormScreen::saveRecord() {
    const QDateTime now = nowOf(container_);
    Examination examination;
    if (edited_) {
        // Starting from the stored examination keeps what the form has no field for, such as its
        // id, school, status and creation time.
        examination = *edited_;
    } else {
        const std::optional<QString> inEffect = container_.read(effectiveSchoolIdProvider);
        const std::optional<AppUser> user = container_.read(signedInUserProvider);
        // The school in effect comes first, then the user's own school, and an empty id if neither
        // is known.
        examination.schoolId = inEffect.value_or(user ? user->schoolId.value_or(QString()) : QString());
        examination.status = defaultExaminationStatus;
        examination.createdAt = now;
    }
    examination.name = name_->text();
    examination.term = term_->value().value_or(QStringLiteral("Term 1"));
    // Uses the same conversion as the validators, so the number saved is the number checked: an
    // emptied maximum is stored as 100.
    examination.maxMarks = wholeNumberOr(maxMarks_->text(), fallbackMaxMarks);
    examination.passingMarks = wholeNumberOr(passingMarks_->text(), fallbackPassingMarks);
    examination.startDate = start_->value();
    examination.endDate = end_->value();
    // Needs a chosen type, which save() has made sure of before the base form goes on.
    examination.type = *type_->value();
    examination.classId = classSection_->classId().value_or(QString());
    examination.sectionId = classSection_->sectionId().value_or(QString());
    examination.academicYear = academicYear_->value().value_or(QString());
    examination.subjects = subjects_->chosenIds();
    examination.updatedAt = now;

    // Addressed with the same default arguments as in loadRecord(), so the change goes through the
    // very list the examination was found in.
    ExaminationList& list = container_.notifier(examinationListProvider(ExaminationListArgs{}));
    if (edited_) {
        auto updated = list.updateExamination(examination);
        if (!updated) return updated.failure();
    } else {
        auto created = list.createExamination(examination);
        if (!created) return created.failure();
    }
    return {};
}

} // namespace morvik
