/*
 * Turns numbers, KPI values, times and dates into the dashboard's display texts. The functions are
 * independent, keep no changing state and use fixed English words and separators, not the system
 * locale.
 */
#include "app/features/dashboard/presentation/widgets/dashboard_format.h"

#include "app/core/utils/number_text.h"

#include <QtCore/QStringList>

#include <cmath>

namespace morvik {

QString formatNum(qint64 value) {
    const QString digits = QString::number(value);
    QString grouped;
    const qsizetype count = digits.size();
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype left = count - i;
        // `left` counts the digits still to come, this one included: 1234567 gets commas at i = 1
        // (6 left) and i = 4 (3 left). The check of the previous character keeps a comma from
        // following a minus sign, so -123456 gives -123,456.
        if (i > 0 && left % 3 == 0 && digits[i - 1].isDigit()) grouped += QLatin1Char(',');
        grouped += digits[i];
    }
    return grouped;
}

QString growthText(double percent) {
    const QString text = fixedText(percent, 1) + QLatin1Char('%');
    // Negative zero passes `percent >= 0`, so the text is checked for a minus as well; otherwise
    // both signs could appear.
    return percent >= 0 && !text.startsWith(QLatin1Char('-')) ? QLatin1Char('+') + text : text;
}

QString executiveValueText(const QString& key, const Json& value) {
    const double number = value.is_number() ? value.get<double>() : 0.0;
    static const QStringList moneyWords{"fee",  "revenue",  "expense", "payroll", "income",
                                        "fine", "purchase", "cash",    "net",     "position"};
    for (const QString& word : moneyWords) {
        // A case-sensitive match anywhere in the key.
        if (!key.contains(word)) continue;
        // The unit is chosen by magnitude, so a loss scales like a gain: 250000 gives ₹2.50L and
        // -1500 gives ₹-1.5k.
        const double size = std::abs(number);
        const QString rupee = QStringLiteral("₹");
        if (size >= 100000) return rupee + fixedText(number / 100000, 2) + QLatin1Char('L');
        if (size >= 1000) return rupee + fixedText(number / 1000, 1) + QLatin1Char('k');
        return rupee + fixedText(number, 0);
    }
    if (key.contains(QLatin1String("pct"))) return fixedText(number, 1) + QLatin1Char('%');
    if (number == std::floor(number)) return fixedText(number, 0);
    return fixedText(number, 1);
}

QString dashboardGreeting(const QTime& time) {
    // An invalid time has hour -1 and lands here.
    if (time.hour() < 12) return QStringLiteral("Good morning");
    if (time.hour() < 17) return QStringLiteral("Good afternoon");
    return QStringLiteral("Good evening");
}

QString dashboardDateText(const QDate& date) {
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The date must be valid: weekday and month count from 1, and an invalid date yields 0, which
    // would index before the tables.
    return QStringLiteral("%1, %2 %3 %4")
        .arg(QLatin1String(days[date.dayOfWeek() - 1]))
        .arg(date.day())
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.year());
}

} // namespace morvik
