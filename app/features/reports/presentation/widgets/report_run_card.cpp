/*
 * Shows one report with its filter fields, format choice and Run button, and drives one run at a
 * time. startRun checks that reporting is ready, asks for the target file, builds the request from
 * the fields and hands it to a ReportFileRun. That object's signals move the progress bar and
 * finally lead to endRun, which puts the card back to idle. The pointer running_ is the shared
 * state: it is set while a run is under way and null otherwise.
 */
#include "app/features/reports/presentation/widgets/report_run_card.h"

#include "app/core/files/stored_files.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/label_style.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/reporting/reporting_bootstrap.h"
#include "app/core/reporting/reporting_user.h"
#include "app/core/state/consumer_scope.h"
#include "app/core/theme/active_theme.h"
#include "app/features/reports/domain/built_in_report_catalog.h"
#include "app/features/reports/presentation/report_file_run.h"
#include "app/features/reports/presentation/report_providers.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {
namespace {

// Run progress comes as a fraction and is scaled to this range, cut to a whole step: 0.375 shows
// as 37.
constexpr int reportRunProgressSteps = 100;
// Wide enough for "XLSX" beside the dropdown's arrow.
constexpr int reportRunFormatWidth = 110;

// The row starts with an invalid QDateTime, which stands for no limit and reads "Any date". A
// chosen day shows in ISO form, such as 2024-03-05.
DateRow* reportRunDateRow(const QString& label) {
    auto* row = new DateRow(label, QDateTime());
    row->setTextFormat([](const QDateTime& value) {
        return value.isValid() ? value.date().toString(Qt::ISODate) : ReportRunCard::anyDate;
    });
    return row;
}

// The format's registered name doubles as the file extension, so renaming a format there also
// changes the suggested file name and the picker's filter.
QString reportRunExtension(ReportOutputFormat format) {
    return reportOutputFormatNames().name(format);
}

} // namespace

// The definition parameter is moved from in the initialiser list, so the body must read
// definition_. Filter fields are made only when the report takes them; the others stay null, and
// chosenFilters relies on that.
ReportRunCard::ReportRunCard(ConsumerScope& scope, ReportDefinition definition, QWidget* parent)
    : QWidget(parent), scope_(scope), definition_(std::move(definition)) {
    setObjectName(QStringLiteral("reportRunCard"));
    setAccessibleName(definition_.title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(6);
    auto* title = new QLabel(definition_.title);
    title->setObjectName(QStringLiteral("reportRunTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    applyLabelStyle(*title, bold, ActiveTheme::data().colors.onSurface);
    column->addWidget(title);
    if (!definition_.description.isEmpty()) {
        auto* description = new QLabel(definition_.description);
        description->setWordWrap(true);
        applyLabelStyle(*description, description->font(), ActiveTheme::data().colors.onSurfaceVariant);
        column->addWidget(description);
    }

    auto* controls = new QWidget;
    auto* flow = new FlowLayout(12, controls);
    flow->setContentsMargins(0, 0, 0, 0);
    // The definition decides which fields appear: a report without a date range has neither From
    // nor To.
    const BuiltInReportFilters filters = builtInReportFiltersOf(definition_);
    if (filters.dateRange) {
        from_ = reportRunDateRow(QStringLiteral("From"));
        to_ = reportRunDateRow(QStringLiteral("To"));
        flow->addWidget(from_);
        flow->addWidget(to_);
    }
    if (filters.classAndSection) {
        classSection_ = new ClassSectionChoice;
        bindClassSectionChoice(scope_, *classSection_);
        flow->addWidget(classSection_);
    }
    format_ = new AppDropdownField<ReportOutputFormat>({.label = QStringLiteral("Format"),
                                                        .value = ReportOutputFormat::pdf,
                                                        .items = {{ReportOutputFormat::pdf, QStringLiteral("PDF")},
                                                                  {ReportOutputFormat::xlsx, QStringLiteral("XLSX")},
                                                                  {ReportOutputFormat::ods, QStringLiteral("ODS")},
                                                                  {ReportOutputFormat::csv, QStringLiteral("CSV")}}});
    format_->setMinimumWidth(reportRunFormatWidth);
    flow->addWidget(format_);
    run_ = new MorvikPrimaryButton(QStringLiteral("Run"), {.onPressed = [this] { startRun(); }});
    run_->setObjectName(QStringLiteral("reportRunButton"));
    flow->addWidget(run_);
    column->addWidget(controls);

    runningRow_ = new QWidget;
    auto* runningRow = new QHBoxLayout(runningRow_);
    runningRow->setContentsMargins(0, 0, 0, 0);
    progress_ = new QProgressBar;
    progress_->setRange(0, reportRunProgressSteps);
    runningRow->addWidget(progress_, 1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"));
    cancel_->setObjectName(QStringLiteral("reportCancelButton"));
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Only asks the run to stop. The row stays until the run reports its end, so the card is
        // not idle before then.
        if (running_) running_->cancel();
    });
    runningRow->addWidget(cancel_);
    // The bar and Cancel are hidden until startRun shows them, and endRun hides them again.
    runningRow_->hide();
    column->addWidget(runningRow_);
}

// Copies only what was set: an absent field or an invalid date leaves its filter unset, so
// choosing just From gives a range open at the end.
ReportFilterSet ReportRunCard::chosenFilters() const {
    ReportFilterSet chosen;
    if (from_ && from_->value().isValid()) chosen.dateFrom = from_->value();
    if (to_ && to_->value().isValid()) chosen.dateTo = to_->value();
    if (classSection_) {
        chosen.classId = classSection_->classId();
        chosen.sectionId = classSection_->sectionId();
    }
    return chosen;
}

void ReportRunCard::startRun() {
    // One run per card: a second call while one is under way would replace running_ and leave the
    // first run without its Cancel.
    if (running_) return;
    ProviderContainer& container = scope_.container();
    // Both are looked up at each tap, so a tap that comes too early can simply be repeated.
    ReportingBootstrap* reporting = container.read(reportingStackProvider)();
    const std::optional<ReportingUser> user = container.read(reportingUserSourceProvider)();
    if (!reporting || !user) {
        showSnackBar(*this, notReady);
        return;
    }
    const ReportOutputFormat format = format_->value().value_or(ReportOutputFormat::pdf);
    const QString extension = reportRunExtension(format);
    const std::optional<QString> target =
        pickSaveFile(container, definition_.title + QLatin1Char('.') + extension, {extension});
    // No file chosen means no run, and nothing on the card has changed yet.
    if (!target) return;
    ReportRequest request = reportRequestFor(definition_.id, format, *user);
    // The school in effect stays the run's whatever the filters hold.
    request.filters = request.filters.copyWith(chosenFilters());
    // The card is the parent, so a run cannot outlive the card its signals act on.
    running_ = new ReportFileRun(reporting->engine(), std::move(request), *target, this);
    connect(running_, &ReportFileRun::progressed, this,
            [this](double fraction) { progress_->setValue(static_cast<int>(fraction * reportRunProgressSteps)); });
    connect(running_, &ReportFileRun::ended, this, [this](const QString& message) { endRun(message); });
    // Clears the value left by the run before.
    progress_->setValue(0);
    runningRow_->show();
    run_->setLoading(true);
    // Started last, with the signals connected and the row shown, so that even an end reported at
    // once finds the card ready for endRun.
    running_->start();
}

void ReportRunCard::endRun(const QString& message) {
    // This runs inside the run's own signal, so deleting it directly would destroy the sender in
    // the middle of its emit. The pointer is cleared by hand because a QPointer turns null only
    // once the object is really gone, and until then isRunning would stay true.
    if (running_) running_->deleteLater();
    running_ = nullptr;
    runningRow_->hide();
    run_->setLoading(false);
    showSnackBar(*this, message);
}

} // namespace morvik
