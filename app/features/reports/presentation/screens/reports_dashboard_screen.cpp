/*
 * Builds the reports dashboard: charts of the school's figures, the built-in reports, links to
 * other report pages, and export cards. The heading and the figures each have their own watch and
 * render method, so one refreshes without the other, while the export cards and the audit link are
 * decided once, at construction. An export is a chain: chooseFormat() asks for the format,
 * startExport() reads the table in steps on the event loop, finishExport() encodes it on a worker,
 * and deliverExport() passes the bytes on, back on the screen's thread. A failure at any of these
 * later stages ends in the same snack bar.
 */
#include "app/features/reports/presentation/screens/reports_dashboard_screen.h"

#include "app/core/desktop/folder_lookup.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/plugins/printing_providers.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/registers/collection_read_access.h"
#include "app/core/registers/collection_specs_provider.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/session/session_providers.h"
#include "app/core/tenancy/tenancy_providers.h"
#include "app/core/theme/active_theme.h"
#include "app/core/utils/number_text.h"
#include "app/features/reports/data/export_service.h"
#include "app/features/reports/presentation/report_providers.h"
#include "app/features/reports/presentation/widgets/built_in_reports_section.h"
#include "app/core/async/step_per_turn.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>
#include <QtConcurrent/QtConcurrentRun>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int reportsChartHeight = 220;
const QColor reportsPresentGreen(0x4C, 0xAF, 0x50);
const QColor reportsAbsentRed(0xF4, 0x43, 0x36);

// Gives the charts their common look. The view takes ownership of the chart, and the background is
// cleared on both of them so that the card shows through.
QChartView* reportsChartView(QChart* chart, const char* name) {
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    const ColorScheme& colors = ActiveTheme::data().colors;
    chart->setTitleBrush(colors.onSurface);
    auto* view = new QChartView(chart);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(reportsChartHeight);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    return view;
}

// The rate is a percentage from 0 to 100, and the red slice is what remains: 87.5 gives slices of
// 87.5 and 12.5, with only the green one labelled, "87.5%".
QWidget* attendanceChart(double rate) {
    auto* series = new QPieSeries;
    QPieSlice* present = series->append(fixedText(rate, 1) + QLatin1Char('%'), rate);
    present->setColor(reportsPresentGreen);
    present->setLabelVisible(true);
    present->setLabelColor(ActiveTheme::data().colors.onSurface);
    QPieSlice* absent = series->append(QString(), 100.0 - rate);
    absent->setColor(reportsAbsentRed);
    auto* chart = new QChart;
    chart->addSeries(series);
    return reportsChartView(chart, "attendanceChart");
}

QWidget* feesChart(Money total) {
    auto* bar = new QBarSet(QStringLiteral("Fees"));
    // The chart draws reals; the figure itself stays exact.
    *bar << total.rupees();
    bar->setColor(ActiveTheme::data().colors.primary);
    auto* series = new QBarSeries;
    series->append(bar);
    auto* chart = new QChart;
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(QStringLiteral("Current"));
    // An axis can be attached only to a series in the same chart, so the order is addSeries(),
    // addAxis(), then attachAxis(). The value axes below follow it too.
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    // Leaves a tenth of headroom over the bar: a total of 50000 gives a top of about 55000. A
    // total of zero gets 1.0, since a range from 0 to 0 would leave the axis without a scale.
    const double top = total.rupees() > 0 ? total.rupees() * 1.1 : 1.0;
    QFont small;
    small.setPixelSize(10);
    // An axis object sits on one side only, so the scale is made twice. Both copies must start
    // from the same range and tick count, or the two sides would disagree about the one bar.
    for (const Qt::Alignment side : {Qt::AlignLeft, Qt::AlignRight}) {
        auto* values = new QValueAxis;
        values->setRange(0, top);
        values->setTickCount(5);
        // Called after the range and the tick count because it starts from both and may adjust
        // them to round values.
        values->applyNiceNumbers();
        values->setLabelFormat(QStringLiteral("%.0f"));
        values->setLabelsFont(small);
        values->setLabelsColor(ActiveTheme::data().colors.onSurfaceVariant);
        chart->addAxis(values, side);
        series->attachAxis(values);
    }
    categories->setLabelsColor(ActiveTheme::data().colors.onSurfaceVariant);
    return reportsChartView(chart, "feesChart");
}

// A figure's card: its chart, "No data" without documents, or the read's error.
template <class T, class Chart>
QWidget* figureCard(const QString& title, const std::optional<T>& figure, const std::optional<Failure>& failure,
                    Chart chart, const char* name) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sectionHeading(title));
    QWidget* shown = nullptr;
    // The failure is tested first: a failed read may have left the figure empty, and would then
    // pass for "No data".
    if (failure) {
        shown = centredMessage(QStringLiteral("Error: ") + failure->toString());
    } else if (!figure) {
        shown = centredMessage(QStringLiteral("No data"));
    } else {
        shown = chart(*figure);
    }
    // A message gets the same minimum height as a chart, so a card doesn't shrink when its figure
    // is missing.
    shown->setMinimumHeight(reportsChartHeight);
    column->addWidget(shown, 1);
    auto* card = new MorvikCard(body);
    card->setObjectName(QString::fromLatin1(name));
    card->setAccessibleName(title);
    return card;
}

} // namespace

QString reportsDashboardHeading(const std::optional<TenantBrandingContext>& branding) {
    // A sender name that isn't empty wins over the display name: "Hill School" gives "Hill School
    // — Analytics". If the chosen name is empty, or there is no branding, the plain heading below
    // is used.
    if (branding) {
        const QString name =
            branding->senderName && !branding->senderName->isEmpty() ? *branding->senderName : branding->displayName;
        if (!name.isEmpty()) return name + QStringLiteral(" — Analytics");
    }
    return QStringLiteral("Dashboard Analytics");
}

ReportsDashboardScreen::ReportsDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    heading_ = sectionHeading(QString(), 22);
    heading_->setObjectName(QStringLiteral("reportsHeading"));
    column->addWidget(heading_);
    column->addSpacing(12);
    figures_ = new ContentSlot;
    column->addWidget(figures_);
    column->addSpacing(24);
    column->addWidget(sectionHeading(QStringLiteral("Built-in Reports"), 18));
    column->addSpacing(12);
    // The section is given the dashboard's own scope instead of opening a second one on the
    // container.
    builtIn_ = new BuiltInReportsSection(scope_);
    column->addWidget(builtIn_);
    column->addSpacing(12);
    // The runs of the school's reports, those the palette queues among them, with their files.
    column->addWidget(buildLink(QStringLiteral("Report History"), QStringLiteral("history"),
                                QStringLiteral("/dashboard/reports/list"), "historyCard"));
    column->addSpacing(24);
    column->addWidget(sectionHeading(QStringLiteral("Generate Production Reports"), 18));
    column->addSpacing(12);
    column->addWidget(buildExports());
    // The audit's section shows only to those the route gate lets into the audit log.
    const QString auditLocation = QStringLiteral("/dashboard/reports/audit");
    if (signedInUserMayOpen(container, auditLocation)) {
        column->addSpacing(24);
        column->addWidget(sectionHeading(QStringLiteral("System Audit & Security"), 18));
        column->addSpacing(12);
        column->addWidget(
            buildLink(QStringLiteral("System Audit Logs"), QStringLiteral("security"), auditLocation, "auditCard"));
    }
    column->addStretch();

    // The watches are set up last because their callbacks write to the heading and the figures'
    // slot, which must exist by then. The direct calls after them show the present state without
    // waiting for a change.
    scope_.watch(tenantBrandingContextProvider, [this](const auto&) { renderHeading(); });
    scope_.watch(analyticsProvider, [this](const auto&) { renderFigures(); });
    renderHeading();
    renderFigures();
}

void ReportsDashboardScreen::renderHeading() {
    const AsyncValue<std::optional<TenantBrandingContext>> branding =
        scope_.container().read(tenantBrandingContextProvider);
    // Two things can be absent here: the pointer is null while no value has loaded, and a loaded
    // value may itself be empty. Both lead to the plain heading.
    const std::optional<TenantBrandingContext>* loaded = branding.valueOrNull();
    heading_->setText(reportsDashboardHeading(loaded ? *loaded : std::nullopt));
}

void ReportsDashboardScreen::renderFigures() {
    // Only a failure of the read as a whole is shown in place of the cards. A failure of one
    // figure travels inside the value and appears on that figure's card, leaving the other card as
    // it is.
    showAsyncContent(
        *figures_, scope_.container().read(analyticsProvider),
        [this](const ReportsAnalytics& figures) { return buildFigures(figures); }, FailureDisplay::kindAndMessage);
}

QWidget* ReportsDashboardScreen::buildFigures(const ReportsAnalytics& figures) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Both cards are added with stretch 1, so they share the row's width equally.
    layout->addWidget(figureCard(QStringLiteral("Attendance Rate"), figures.attendanceRate, figures.attendanceFailure,
                                 attendanceChart, "attendanceCard"),
                      1);
    layout->addWidget(
        figureCard(QStringLiteral("Fee Collection"), figures.totalFees, figures.feesFailure, feesChart, "feesCard"), 1);
    return row;
}

QWidget* ReportsDashboardScreen::buildExports() {
    auto* grid = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, grid);
    flow->setContentsMargins(0, 0, 0, 0);
    // A card shows only where the signed-in role reads its whole collection: the export of any other
    // would be refused by the document rules.
    ProviderContainer& container = scope_.container();
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    const std::shared_ptr<const CollectionSpecs> specs = container.read(collectionSpecsProvider);
    for (const ReportExportCard& card : reportExportCards()) {
        // Without a user or the collection specs the role's access can't be checked, and the card
        // is left out as if it were refused. A dashboard built in that state has an empty grid.
        if (!user || !specs || !roleReadsWholeCollection(*specs, card.collection, user->role)) continue;
        // The tap handler keeps its own copy of the card, since it runs long after the loop's
        // reference has ended.
        auto* tile = new HubDashboardCard(
            {.title = card.title, .icon = card.icon, .onTap = [this, card] { chooseFormat(card); }});
        tile->setObjectName(QStringLiteral("exportCard"));
        tile->setAccessibleName(card.title);
        flow->addWidget(tile);
    }
    return grid;
}

QWidget* ReportsDashboardScreen::buildLink(const QString& title, const QString& icon, const QString& location,
                                           const char* name) {
    // Even a single tile goes through a flow layout, so it is laid out like the export cards and
    // not stretched by the column.
    auto* grid = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, grid);
    flow->setContentsMargins(0, 0, 0, 0);
    // The router is looked up at the tap, not when the tile is built. The location is copied into
    // the handler for the same reason as the export card above.
    auto* tile = new HubDashboardCard({.title = title, .icon = icon, .onTap = [this, location] {
                                           scope_.container().read(appRouterProvider)->go(location);
                                       }});
    tile->setObjectName(QString::fromLatin1(name));
    tile->setAccessibleName(title);
    flow->addWidget(tile);
    return grid;
}

void ReportsDashboardScreen::chooseFormat(const ReportExportCard& card) {
    // open() returns at once, so the export starts from the callback and not from the lines below.
    // The dialog belongs to this screen and deletes itself on closing, so no pointer to it is
    // kept.
    auto* dialog = new ExportFormatDialog(
        card.title, [this, card](ExportFormat format) { startExport(card, format); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void ReportsDashboardScreen::startExport(const ReportExportCard& card, ExportFormat format) {
    ProviderContainer& container = scope_.container();
    const std::shared_ptr<DocumentDatabase> documents = container.read(documentDatabaseProvider);
    // A missing database takes the same way out as a failed read, through finishExport(), so the
    // user gets the usual export message.
    if (!documents) {
        finishExport(card, format, documentDatabaseUnavailable());
        return;
    }
    // The school is looked up once, at the start of the export, and not again between steps. The
    // shared pointer keeps the read alive across turns until result() has been taken, even if the
    // screen closes meanwhile.
    auto read = std::make_shared<ExportTableRead>(*documents, card, container.read(reportsSchoolProvider));
    // Bound to this screen: a dashboard closed before the read ends shows nothing.
    stepPerTurnFuture<ExportTable>([read] { return read->step(); }, [read] { return read->result(); })
        .then(this, [this, card, format](const FailureOr<ExportTable>& table) { finishExport(card, format, table); });
}

void ReportsDashboardScreen::finishExport(const ReportExportCard& card, ExportFormat format,
                                          const FailureOr<ExportTable>& table) {
    // No worker is started for a failed read; its failure is shown straight away.
    if (!table) {
        showExportFailure(table.failure());
        return;
    }
    // The document is made on a worker from a copy of the table, so that a large export holds up no turn
    // of the event loop; the file is written or the dialog shown back here, while the dashboard is still up.
    QtConcurrent::run([format, name = card.title, rows = *table] {
        // Works only on the captured copies and doesn't touch the screen, which may be closed
        // while the worker runs.
        return ExportService::encode(format, name, rows);
    }).then(this, [this, card, format](const FailureOr<QByteArray>& bytes) { deliverExport(card, format, bytes); });
}

void ReportsDashboardScreen::deliverExport(const ReportExportCard& card, ExportFormat format,
                                           const FailureOr<QByteArray>& bytes) {
    if (!bytes) {
        showExportFailure(bytes.failure());
        return;
    }
    ProviderContainer& container = scope_.container();
    const std::shared_ptr<const FolderLookup> folders = container.read(reportsFolderLookupProvider);
    // The documents folder may be unknown, either because there is no lookup or because it finds
    // none. The service is then given an empty optional in place of a path.
    const ExportService service(folders ? folders->find(StandardFolder::documents) : std::nullopt, files_,
                                container.read(printingPluginProvider));
    const FailureOr<std::optional<QString>> delivered = service.deliver(format, card.title, *bytes);
    // There are three outcomes: a failure, a path to report, or success without a path, which
    // shows no message. Hence the double dereference below: the first unwraps the outcome, the
    // second the optional path.
    if (!delivered) {
        showExportFailure(delivered.failure());
    } else if (*delivered) {
        showSnackBar(*this, QStringLiteral("Saved to ") + **delivered);
    }
}

void ReportsDashboardScreen::showExportFailure(const Failure& failure) {
    showSnackBar(*this, QStringLiteral("Export failed: ") + failure.message);
}

} // namespace morvik
