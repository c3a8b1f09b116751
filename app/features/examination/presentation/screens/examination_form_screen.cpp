#include "app/features/examination/presentation/screens/examination_form_screen.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/core/session/session_providers.h"

namespace morvik {

namespace {

const QString examinationListPath = QStringLiteral("/dashboard/academics/examination/list");

QString dayMonthYear(const QDateTime& date) {
    return date.date().toString(QStringLiteral("d/M/yyyy"));
}

qint64 wholeNumberOr(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

QDateTime nowOf(ProviderContainer& container) {
    const Clock* clock = container.read(clockProvider);
    return clock ? clock->now() : QDateTime::currentDateTime();
}

DateRow* boundedDateRow(const QString& label, const QDateTime& value) {
    auto* row = new DateRow(label, value);
    row->setRange(ExaminationFormScreen::firstDay, ExaminationFormScreen::lastDay);
    row->setTextFormat(dayMonthYear);
    return row;
}

} // namespace

QStringList examinationSubjectsOf(const QString& text) {
    QStringList subjects;
    for (const QString& part : text.split(u','))
        if (const QString name = part.trimmed(); !name.isEmpty()) subjects << name;
    return subjects;
}

ExaminationFormScreen::ExaminationFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : RecordFormScreen(container, std::move(id), examinationListPath, parent) {
    const QDateTime now = nowOf(container);
    name_ = addTextField(QStringLiteral("Exam Name"), QString());
    term_ = new AppDropdownField<QString>({.label = QStringLiteral("Term"),
                                           .value = QStringLiteral("Term 1"),
                                           .items = {{QStringLiteral("Term 1"), QStringLiteral("Term 1")},
                                                     {QStringLiteral("Term 2"), QStringLiteral("Term 2")},
                                                     {QStringLiteral("Final"), QStringLiteral("Final")}}});
    addRow(term_);
    maxMarks_ = new MorvikTextField({.label = QStringLiteral("Max Marks"), .inputHints = Qt::ImhDigitsOnly});
    maxMarks_->setText(QStringLiteral("100"));
    passingMarks_ = new MorvikTextField({.label = QStringLiteral("Passing Marks"), .inputHints = Qt::ImhDigitsOnly});
    passingMarks_->setText(QStringLiteral("40"));
    // Never refused: what is not a whole number is saved as the fallback.
    addCheckedRow(new ResponsiveFormRow({{maxMarks_}, {passingMarks_}}),
                  {{QStringLiteral("Max Marks"), maxMarks_}, {QStringLiteral("Passing Marks"), passingMarks_}});
    start_ = boundedDateRow(QStringLiteral("Start Date"), now);
    end_ = boundedDateRow(QStringLiteral("End Date"), now.addDays(7));
    addRow(start_);
    addRow(end_);

    std::vector<DropdownItem<ExamType>> types;
    for (const auto& row : examTypeNames().rows())
        types.push_back({row.value, QString::fromLatin1(row.name)});
    type_ = new AppDropdownField<ExamType>({.label = QStringLiteral("Exam Type"),
                                            .value = std::nullopt,
                                            .items = std::move(types),
                                            .validator = [](const std::optional<ExamType>& type) {
                                                return type ? std::nullopt : std::optional(QStringLiteral("Required"));
                                            }});
    addRow(type_);
    classId_ = addTextField(QStringLiteral("Class ID"), QString(), true);
    sectionId_ = addTextField(QStringLiteral("Section ID"), QString(), true);
    academicYear_ = addTextField(QStringLiteral("Academic Year"), QString(), true);
    subjects_ = new MorvikTextField({.label = QStringLiteral("Subjects"),
                                     .hint = QStringLiteral("Names separated by commas"),
                                     .validator = [](const QString& text) -> std::optional<QString> {
                                         if (examinationSubjectsOf(text).isEmpty()) return QStringLiteral("Required");
                                         return std::nullopt;
                                     }});
    addCheckedRow(subjects_, QStringLiteral("Subjects"), subjects_);
    finish(QStringLiteral("Save Exam"));
}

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
    edited_ = examination;
    name_->setText(examination.name);
    term_->setValue(examination.term);
    maxMarks_->setText(QString::number(examination.maxMarks));
    passingMarks_->setText(QString::number(examination.passingMarks));
    start_->setValue(examination.startDate);
    end_->setValue(examination.endDate);
    type_->setValue(examination.type);
    classId_->setText(examination.classId);
    sectionId_->setText(examination.sectionId);
    academicYear_->setText(examination.academicYear);
    subjects_->setText(examination.subjects.join(QStringLiteral(", ")));
}

void ExaminationFormScreen::save() {
    // The type is checked with the text fields, so every message shows at once.
    const bool typed = type_->validate();
    if (!typed) {
        validateAll();
        return;
    }
    RecordFormScreen::save();
}

FailureOr<void> ExaminationFormScreen::saveRecord() {
    const QDateTime now = nowOf(container_);
    Examination examination;
    if (edited_) {
        examination = *edited_;
    } else {
        const std::optional<QString> inEffect = container_.read(effectiveSchoolIdProvider);
        const std::optional<AppUser> user = container_.read(signedInUserProvider);
        examination.schoolId = inEffect.value_or(user ? user->schoolId.value_or(QString()) : QString());
        examination.status = defaultExaminationStatus;
        examination.createdAt = now;
    }
    examination.name = name_->text();
    examination.term = term_->value().value_or(QStringLiteral("Term 1"));
    examination.maxMarks = wholeNumberOr(maxMarks_->text(), 100);
    examination.passingMarks = wholeNumberOr(passingMarks_->text(), 40);
    examination.startDate = start_->value();
    examination.endDate = end_->value();
    examination.type = *type_->value();
    examination.classId = classId_->text().trimmed();
    examination.sectionId = sectionId_->text().trimmed();
    examination.academicYear = academicYear_->text().trimmed();
    examination.subjects = examinationSubjectsOf(subjects_->text());
    examination.updatedAt = now;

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
