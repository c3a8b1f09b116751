#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace morvik {

// The digits of a whole number with a comma before every complete group of three from the right
// (1234567 gives 1,234,567).
QString formatNum(qint64 value);
// A percentage with one decimal and "%", "+" before one of zero or more: +12.3%, +0.0%, -4.3%.
QString growthText(double percent);
// The executive hub's text of a KPI (0 for a missing one): money in lakh, thousands or rupees for a key
// that names an amount, one decimal and "%" for a percentage, else whole numbers plain and others with
// one decimal.
QString executiveValueText(const QString& key, const Json& value);
// "Good morning" before noon, "Good afternoon" before 17:00, else "Good evening".
QString dashboardGreeting(const QTime& time);
// "Mon, 5 Jan 2026"
QString dashboardDateText(const QDate& date);

} // namespace morvik
