#pragma once

#include "app/core/reporting/report_definition.h"
#include "app/core/reporting/report_enums.h"
#include "app/core/reporting/report_filter_set.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace morvik {

template <class T> class AppDropdownField;
class ClassSectionChoice;
class ConsumerScope;
class DateRow;
class MorvikPrimaryButton;
class ReportFileRun;

// One built-in report on the reports dashboard: its title, the filters it takes, the file format and a
// Run. A run asks where to save the file first, then goes on in the background with its progress and a
// Cancel, and says in a snack bar where the file went, that it was cancelled, or why it failed.
class ReportRunCard final : public QWidget {
    Q_OBJECT

public:
    static inline const QString anyDate = QStringLiteral("Any date");
    static inline const QString notReady = QStringLiteral("Reports are starting, try again in a moment");

    ReportRunCard(ConsumerScope& scope, ReportDefinition definition, QWidget* parent = nullptr);

    const ReportDefinition& definition() const { return definition_; }
    // The filters as chosen: the dates and the class and section, when the report takes them.
    ReportFilterSet chosenFilters() const;

    AppDropdownField<ReportOutputFormat>* formatField() const { return format_; }
    DateRow* fromField() const { return from_; }
    DateRow* toField() const { return to_; }
    ClassSectionChoice* classSectionField() const { return classSection_; }
    MorvikPrimaryButton* runButton() const { return run_; }
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* progressBar() const { return progress_; }
    bool isRunning() const { return !running_.isNull(); }

    // What a tap on Run does.
    void startRun();

private:
    void endRun(const QString& message);

    ConsumerScope& scope_;
    const ReportDefinition definition_;
    AppDropdownField<ReportOutputFormat>* format_;
    DateRow* from_ = nullptr;
    DateRow* to_ = nullptr;
    ClassSectionChoice* classSection_ = nullptr;
    MorvikPrimaryButton* run_;
    QPushButton* cancel_;
    QProgressBar* progress_;
    QWidget* runningRow_;
    QPointer<ReportFileRun> running_;
};

} // namespace morvik
