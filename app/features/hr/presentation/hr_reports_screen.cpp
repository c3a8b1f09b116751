/*
 * Shows HR counts in four slots and exports the lists behind them. The constructor lays out the
 * slots, watches the providers and draws each area once; after that, a change in a provider
 * redraws only its own area. Each show method reads the provider's current state and fills its
 * slot with a progress bar, an error or the finished widgets. The counts are made here from the
 * loaded lists, except for the summary tiles, whose figures come from hrAnalyticsProvider. The
 * export reads the same list providers plus the payslips, without waiting for any that are still
 * loading.
 */
#include "app/features/hr/presentation/hr_reports_screen.h"

#include "app/core/files/csv_text.h"
#include "app/core/files/stored_files.h"
#include "app/core/presentation/erp_async_error.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/hr/presentation/hr_report_export.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

constexpr int reportsTileWidth = 150;
// Used both between the sections of the page and between the summary tiles.
constexpr int reportsSpacing = 12;

// Counts of keys in the order they first occur.
template <class Key> std::vector<std::pair<Key, int>> reportsCountInOrder(const std::vector<Key>& keys) {
    // A vector searched in line, not a map, because first-occurrence order must be kept and the
    // keys then need only `==`. The keys A, B, A give (A, 2), (B, 1). The search costs keys times
    // distinct keys, which suits short sets such as departments or statuses.
    std::vector<std::pair<Key, int>> counts;
    for (const Key& key : keys) {
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& count) { return count.first == key; });
        if (found == counts.end())
            counts.emplace_back(key, 1);
        else
            ++found->second;
    }
    return counts;
}

QWidget* reportsSummaryTile(const QString& caption, const QString& value) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(caption));
    auto* figure = new QLabel(value);
    figure->setObjectName(QStringLiteral("hrReportFigure"));
    QFont font = figure->font();
    font.setPixelSize(22);
    font.setBold(true);
    figure->setFont(font);
    column->addWidget(figure);
    auto* card = new MorvikCard(body);
    card->setObjectName(QStringLiteral("hrReportTile"));
    // A minimum only: a short figure such as "0" does not shrink the tile below this width, while
    // a longer caption may widen it.
    card->setMinimumWidth(reportsTileWidth);
    return card;
}

// An empty list gives an empty widget, so the area shows its heading with nothing under it.
QWidget* reportsChips(const std::vector<QString>& labels) {
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(8, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString& label : labels)
        flow->addWidget(new ErpStatusBadge(label, ErpBadgeStatus::neutral));
    return chips;
}

// An area of the page: a thin progress bar while its list loads, the load error with a retry of that
// list alone, or what `build` makes of the list.
template <class T, class Build>
void showReportsArea(ContentSlot& slot, const AsyncValue<T>& value, std::function<void()> retry, Build build) {
    // The callbacks hold the arguments by reference, so they must run before this function
    // returns. Each replaces the slot's whole content, which is why a redraw needs no clearing
    // first.
    value.when([&slot] { slot.setContent(thinProgressBar()); },
               [&slot, &retry](const Failure& failure) { slot.setContent(new ErpAsyncError(failure, retry)); },
               [&slot, &build](const T& data) { slot.setContent(build(data)); });
}

} // namespace

// The slots are made without a parent; adding them to the column below hands them to the page's
// body.
HrReportsScreen::HrReportsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), summary_(new ContentSlot), departments_(new ContentSlot),
      leaveMix_(new ContentSlot), funnel_(new ContentSlot) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setSpacing(reportsSpacing);
    column->addWidget(summary_);
    // The order of these pairs is the order of the sections on the page.
    for (const auto& [heading, slot] : {std::pair{"Department headcount", departments_},
                                        std::pair{"Leave mix", leaveMix_}, std::pair{"CRM funnel", funnel_}}) {
        column->addWidget(sectionHeading(QString::fromLatin1(heading)));
        column->addWidget(slot);
    }
    auto* closing = new QLabel(QStringLiteral("Print payslips from the payslip detail of the payroll screen. PDF "
                                              "reports can reuse the PDF and printing facilities of the fee "
                                              "receipts."));
    closing->setObjectName(QStringLiteral("hrReportsClosing"));
    closing->setWordWrap(true);
    column->addWidget(closing);
    // Takes up the spare height, so the sections stay together at the top of a tall window.
    column->addStretch(1);

    auto* page = new QVBoxLayout(this);
    // Only the body scrolls. The export button is added to the outer layout, so it stays visible
    // below the scroll area.
    page->addWidget(makePlainScrollArea(body), 1);
    auto* exportButton =
        new FilledIconButton(QStringLiteral("download"), QStringLiteral("Export CSV"), [this] { exportCsv(); });
    exportButton->setObjectName(QStringLiteral("hrReportsExport"));
    page->addWidget(exportButton, 0, Qt::AlignRight);

    // The hub under this page may hold the figures of its own visit: this visit counts anew.
    container.invalidate(hrAnalyticsProvider);
    // The figures' provider is released when nothing watches it, so this watch keeps them for as
    // long as the page needs them. It is set up before showSummary reads the provider.
    scope_.watch(hrAnalyticsProvider, [this](const auto&) { showSummary(); });
    scope_.watch(hrEmployeesProvider, [this](const auto&) { showDepartments(); });
    scope_.watch(hrLeavesProvider, [this](const auto&) { showLeaveMix(); });
    scope_.watch(hrLeadsProvider, [this](const auto&) { showFunnel(); });
    // Kept loaded for the export's payroll section, which this page shows nowhere else.
    scope_.watch(hrPayslipsProvider, [](const auto&) {});
    // Draws the present state at once, since a list already loaded by another page may not change
    // again soon.
    showSummary();
    showDepartments();
    showLeaveMix();
    showFunnel();
}

// Does not use showReportsArea: a failure here is a plain message with no retry button.
void HrReportsScreen::showSummary() {
    scope_.container()
        .read(hrAnalyticsProvider)
        .when([this] { summary_->setContent(thinProgressBar()); },
              [this](const Failure& failure) { summary_->setContent(centredMessage(failureText(failure))); },
              [this](const HrFigures& figures) {
                  auto* tiles = new QWidget;
                  auto* flow = new FlowLayout(reportsSpacing, tiles);
                  flow->setContentsMargins(0, 0, 0, 0);
                  // The conversion rate is printed as it comes, with one decimal and no scaling:
                  // 33.333 becomes "33.3%", so conversionRate must already be a percentage.
                  for (const auto& [caption, value] :
                       {std::pair{"Employees", QString::number(figures.employees)},
                        std::pair{"Active", QString::number(figures.activeEmployees)},
                        std::pair{"Pending leave", QString::number(figures.pendingLeaves)},
                        std::pair{"Leads", QString::number(figures.leads)},
                        std::pair{"Conversion", QString::number(figures.conversionRate(), 'f', 1) + QLatin1Char('%')}})
                      flow->addWidget(reportsSummaryTile(QString::fromLatin1(caption), value));
                  summary_->setContent(tiles);
              });
}

void HrReportsScreen::showDepartments() {
    showReportsArea(
        *departments_, scope_.container().read(hrEmployeesProvider),
        [this] { scope_.container().invalidate(hrEmployeesProvider); },
        [](const std::vector<HrEmployee>& employees) {
            // Employees are counted whatever their status. Names are compared exactly, so "Arts"
            // and "arts" form two rows.
            std::vector<QString> departments;
            for (const HrEmployee& employee : employees)
                departments.push_back(employee.department);
            auto* rows = new QWidget;
            auto* column = new QVBoxLayout(rows);
            column->setContentsMargins(0, 0, 0, 0);
            for (const auto& [department, count] : reportsCountInOrder(departments)) {
                auto* row = new QHBoxLayout;
                // The empty name is replaced only for display, after counting, so all employees
                // without a department share one row. The stretch of 1 pushes the count to the
                // right edge.
                row->addWidget(new QLabel(department.isEmpty() ? QStringLiteral("Unassigned") : department), 1);
                auto* figure = new QLabel(QString::number(count));
                figure->setObjectName(QStringLiteral("hrReportDepartmentCount"));
                QFont font = figure->font();
                font.setBold(true);
                figure->setFont(font);
                row->addWidget(figure);
                column->addLayout(row);
            }
            return rows;
        });
}

void HrReportsScreen::showLeaveMix() {
    showReportsArea(
        *leaveMix_, scope_.container().read(hrLeavesProvider),
        [this] { scope_.container().invalidate(hrLeavesProvider); },
        [](const std::vector<LeaveRequest>& leaves) {
            // Counts requests, not days, and whatever their status: a five-day and a one-day
            // request of the same type add 2. The list is the one of the default query.
            std::vector<LeaveType> types;
            for (const LeaveRequest& request : leaves)
                types.push_back(request.type);
            std::vector<QString> labels;
            for (const auto& [type, count] : reportsCountInOrder(types))
                labels.push_back(QStringLiteral("%1: %2").arg(LeaveTypeX::label(type)).arg(count));
            return reportsChips(labels);
        });
}

void HrReportsScreen::showFunnel() {
    showReportsArea(
        *funnel_, scope_.container().read(hrLeadsProvider), [this] { scope_.container().invalidate(hrLeadsProvider); },
        [](const std::vector<CrmLead>& leads) {
            // Each lead counts once, under its present status. The chips follow the order in which
            // the statuses first occur in the list, not the order of the stages.
            std::vector<LeadStatus> stages;
            for (const CrmLead& lead : leads)
                stages.push_back(lead.status);
            std::vector<QString> labels;
            for (const auto& [stage, count] : reportsCountInOrder(stages))
                labels.push_back(QStringLiteral("%1: %2").arg(LeadStatusX::label(stage)).arg(count));
            return reportsChips(labels);
        });
}

QString HrReportsScreen::exportCsv() {
    ProviderContainer& container = scope_.container();
    // A list that has not loaded, or failed, exports as empty.
    const auto current = [&container](const auto& provider) {
        // The error is tested first, so records left over from before a failure are not exported.
        // The decltype names the list's type, which lets one lambda serve all four providers.
        const auto value = container.read(provider);
        return value.hasError() ? decltype(value.valueOr({})){} : value.valueOr({});
    };
    // The order of the arguments sets which list fills which section.
    const QString text = hrReportCsv(current(hrEmployeesProvider), current(hrLeavesProvider), current(hrLeadsProvider),
                                     current(hrPayslipsProvider));
    // Done before the file is picked, so the text is on the clipboard even if saving fails or no
    // file is chosen.
    QGuiApplication::clipboard()->setText(text);
    const auto saved =
        saveToPickedFile(container, QStringLiteral("HR Report.csv"), {QStringLiteral("csv")}, CsvText::fileBytes(text));
    // There are three outcomes: a failure, a success with a path, and a success without one, when
    // nothing was saved. Hence the double dereference: the first opens the result, the second the
    // optional path.
    if (!saved)
        showSnackBar(*this, QStringLiteral("CSV copied to clipboard; not saved: ") + saved.failure().message);
    else if (*saved)
        showSnackBar(*this, QStringLiteral("CSV copied to clipboard and saved to ") + **saved);
    else
        showSnackBar(*this, QStringLiteral("CSV copied to clipboard"));
    return text;
}

} // namespace morvik
