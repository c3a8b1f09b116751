#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/attendance/domain/attendance_figures.h"
#include "app/features/attendance/presentation/attendance_report_export.h"

#include <QtWidgets/QWidget>

#include <memory>

class QComboBox;
class QDateEdit;

namespace morvik {

class ContentSlot;

// A class's student attendance over a chosen day or month: the class and section chosen by name from the
// school's structure, the day or month, and the figures of the records (each status's count and the
// share attended), or the read's error.
class AttendanceClassReportScreen final : public QWidget {
    Q_OBJECT

public:
    AttendanceClassReportScreen(ProviderContainer& container, AttendanceReportPeriod period, QWidget* parent = nullptr);
    ContentSlot* figures() const { return figures_; }

private:
    void fillClasses();
    void fillSections();
    void showFigures();
    // The class, section and period on screen.
    AttendanceReportScope shownScope() const;

    ProviderContainer& container_;
    AttendanceReportPeriod period_;
    ConsumerScope structure_;
    std::unique_ptr<ConsumerScope> records_;
    QComboBox* classChoice_;
    QComboBox* sectionChoice_;
    QDateEdit* periodChoice_;
    ContentSlot* figures_;
};

} // namespace morvik
