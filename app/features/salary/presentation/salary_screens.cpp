/*
 * Shows salary records as scrolling lists of tiles, for one month or for one employee. Each
 * constructor lays out an empty content slot, watches the providers its list is drawn from and
 * renders once; a watched change calls render() again. render() reads the current values and hands
 * showAsyncContent a function that turns loaded records into widgets. The month and the employee
 * id are set before the first watch and then stay fixed, so watch and read name the same provider.
 */
#include "app/features/salary/presentation/salary_screens.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/money_text.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/salary/presentation/salary_providers.h"

#include "morvik/platform/clock.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The employee a salary row names: by name and code once the employees are read (by id until then, or
// when they cannot be).
QString salaryEmployeeTitle(const AsyncValue<RecordLabels>& labels, const QString& employeeId) {
    if (const RecordLabels* known = labels.valueOrNull())
        return recordLabelOf(*known, employeeId, QStringLiteral("Employee"));
    return QStringLiteral("Employee ID: ") + employeeId;
}

QLabel* salaryTrailingText(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("salaryTrailing"));
    return label;
}

// The rows get their owner here: the layout makes them children of the body, and the scroll area
// takes the body. The final stretch takes up spare height, so a short list stays at the top
// instead of spreading out.
QWidget* salaryList(const std::vector<QWidget*>& rows) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    for (QWidget* row : rows)
        column->addWidget(row);
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(body);
    // Lets the body follow the width of the viewport; otherwise it would keep its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

// The slot is created without a parent; adding it to the screen's layout makes the screen its
// owner.
void salaryScreenLayout(QWidget& screen, ContentSlot* content) {
    auto* column = new QVBoxLayout(&screen);
    column->addWidget(content, 1);
}

} // namespace

SalaryDashboardScreen::SalaryDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), content_(new ContentSlot) {
    // The date is read once, so a screen opened on 31 March still shows month 3 on 1 April.
    const QDate today = container.read(clockProvider)->now().date();
    month_ = today.month();
    year_ = today.year();
    salaryScreenLayout(*this, content_);
    scope_.watch(salaryReportsProvider(PayrollPeriod{month_, year_}), [this](const auto&) { render(); });
    // Names may arrive after the records, so they need a watch of their own to replace the id
    // titles.
    scope_.watch(hrEmployeeLabelsProvider, [this](const auto&) { render(); });
    render();
}

void SalaryDashboardScreen::render() {
    showAsyncContent(
        *content_, scope_.container().read(salaryReportsProvider(PayrollPeriod{month_, year_})),
        [labels =
             scope_.container().read(hrEmployeeLabelsProvider)](const std::vector<SalaryRecord>& records) -> QWidget* {
            if (records.empty()) return centredMessage(QStringLiteral("No salary records found for this month."));
            std::vector<QWidget*> rows;
            for (const SalaryRecord& r : records)
                rows.push_back(new ListTile(
                    {.title = QStringLiteral("%1 - %2").arg(salaryEmployeeTitle(labels, r.employeeId), r.role),
                     .subtitle = QStringLiteral("Net Pay: %1 | Status: %2").arg(moneyText(r.netPay), r.status),
                     .trailing = salaryTrailingText(QStringLiteral("%1/%2").arg(r.month).arg(r.year))}));
            return salaryList(rows);
        },
        FailureDisplay::errorAndMessage);
}

SalaryHistoryScreen::SalaryHistoryScreen(ProviderContainer& container, QString employeeId, QWidget* parent)
    : QWidget(parent), scope_(container), employeeId_(std::move(employeeId)), content_(new ContentSlot) {
    salaryScreenLayout(*this, content_);
    // Uses the member, because the parameter was moved from in the initialiser list.
    scope_.watch(salaryHistoryProvider(employeeId_), [this](const auto&) { render(); });
    render();
}

void SalaryHistoryScreen::render() {
    showAsyncContent(
        *content_, scope_.container().read(salaryHistoryProvider(employeeId_)),
        [](const std::vector<SalaryRecord>& records) -> QWidget* {
            if (records.empty()) return centredMessage(QStringLiteral("No salary history found."));
            std::vector<QWidget*> rows;
            // Chained arg() calls fill the lowest number left, so month 4 and year 2025 give
            // "4/2025 - " before the pay.
            for (const SalaryRecord& r : records)
                rows.push_back(new ListTile(
                    {.title = QStringLiteral("%1/%2 - %3").arg(r.month).arg(r.year).arg(moneyText(r.netPay)),
                     .subtitle = QStringLiteral("Basic: %1 | Allowances: %2 | Deductions: %3")
                                     .arg(moneyText(r.basicPay), moneyText(r.allowances), moneyText(r.deductions)),
                     .trailing = salaryTrailingText(r.status)}));
            return salaryList(rows);
        },
        FailureDisplay::errorAndMessage);
}

} // namespace morvik
