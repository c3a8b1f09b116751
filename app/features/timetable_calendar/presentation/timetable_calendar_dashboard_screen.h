#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

// A figure of the calendar start page: a filled rounded box with the icon, the value in large bold type
// and the label below it. It does not react to taps.
class CalendarSummaryCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 160;
    static constexpr int cardHeight = 120;

    CalendarSummaryCard(QString label, QString icon, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    const QString& value() const { return value_; }
    void setValue(QString value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    QString icon_;
    QString value_;
};

// The calendar and timetable start page: the day's figures, then tiles for the academic calendar, the
// timetables and their tools, and the AI and integration tools.
class TimetableCalendarDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TimetableCalendarDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    ConsumerScope scope_;
};

} // namespace morvik
