/*
 * Builds the fee dashboard, the list of fee structures and the list of fee reports. The first two
 * follow a provider: their constructor sets up a scaffold with one content slot, watches the
 * provider and renders once from its current value, and every later change goes through the same
 * render function, which refills the slot. The functions in the unnamed namespace turn a loaded
 * value into widgets and keep no state. The reports list is fixed and needs neither slot nor
 * provider.
 */
#include "app/features/fees/presentation/fee_screens.h"

#include "app/core/presentation/widgets/figure_label.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/utils/number_text.h"
#include "app/features/fees/presentation/fee_paths.h"
#include "app/features/fees/presentation/fee_providers.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace morvik {

namespace {

// Both signs are written as escapes, so they do not depend on the encoding the source is saved in.
const QString rupee = QStringLiteral("\u20B9");
const QString missingFigure = QStringLiteral("\u2014");

// The router is read when the action runs, not when it is made. The path is copied into the
// action, but the container is held by reference and has to outlive the widget that owns the
// action.
std::function<void()> feeGoingTo(ProviderContainer& container, const QString& path) {
    return [&container, path] { container.read(appRouterProvider)->go(path); };
}

// Fills the screen with a scaffold whose column holds one slot, and returns the slot for later
// content. A caller that also needs the scaffold, such as one adding a floating button, passes
// scaffoldOut; the others leave it null.
ContentSlot* feeSlotPage(QWidget& screen, ScreenScaffold** scaffoldOut = nullptr) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(screen);
    auto* slot = new ContentSlot;
    // The stretch of 1 gives the slot the free height of the column.
    scaffold->column()->addWidget(slot, 1);
    if (scaffoldOut) *scaffoldOut = scaffold;
    return slot;
}

// A figure of the map as plain decimal text, "—" when the map has none.
QString figureText(const FeeDashboardMetrics& figures, const char* key, const QString& prefix) {
    // A lookup by key makes sense on an object only, so any other kind of value takes end() here
    // and is turned away by the is_object() test below, before the iterators are compared.
    const auto found = figures.is_object() ? figures.find(key) : figures.end();
    if (!figures.is_object() || found == figures.end() || !found->is_number()) return missingFigure;
    // Whole numbers stay integers and never pass through a double: 1500 with the rupee prefix
    // gives "₹1500". A number stored as text, such as "1500", has already come out as the dash,
    // without a prefix.
    if (found->is_number_integer()) return prefix + QString::number(found->get<qint64>());
    return prefix + numberText(found->get<double>());
}

// One card with a muted caption above a coloured figure. The minimum width keeps short figures
// from shrinking a card below 200, and the flow layout around the cards decides how many share a
// line.
QWidget* figureCard(const QString& label, const QString& value, const QColor& colour) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("feeFigureCard"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setMinimumWidth(200);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    QLabel* caption = mutedCaption(label);
    caption->setObjectName(QStringLiteral("feeFigureLabel"));
    QLabel* figure = figureLabel(value, colour);
    figure->setObjectName(QStringLiteral("feeFigureValue"));
    // Every figure label has the same object name, so the caption is kept as a property to tell
    // one figure from another.
    figure->setProperty("feeFigure", label);
    column->addWidget(caption);
    column->addWidget(figure);
    return card;
}

// Makes the whole dashboard anew from one set of figures: the four cards first, then the
// navigation rows. A figure that is absent shows a dash in its card and does not hold back the
// rest.
QWidget* feeHome(ProviderContainer& container, const FeeDashboardMetrics& figures) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* cards = new QWidget;
    auto* flow = new FlowLayout(16, cards);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(figureCard(QStringLiteral("Today's Collection"), figureText(figures, "todayCollection", rupee),
                               QColor(0x4CAF50)));
    flow->addWidget(figureCard(QStringLiteral("Monthly Collection"), figureText(figures, "monthlyCollection", rupee),
                               QColor(0x009688)));
    flow->addWidget(
        figureCard(QStringLiteral("Total Pending"), figureText(figures, "totalPending", rupee), QColor(0xF44336)));
    // The only card that counts rather than sums money, hence the empty prefix in place of the
    // rupee sign.
    flow->addWidget(
        figureCard(QStringLiteral("Defaulters"), figureText(figures, "defaultersCount", QString()), QColor(0xFF9800)));
    column->addWidget(cards);

    struct Tile {
        const char* title;
        const char* subtitle;
        const char* icon;
        QString route;
    };
    const Tile tiles[] = {
        {"Fee Structures", "", "account_tree", FeePaths::structures},
        {"Student Fee Ledgers", "", "people", FeePaths::ledgers},
        {"Collection Workflow", "Auto receipt \u00B7 late fee \u00B7 concession \u00B7 reminders", "receipt_long",
         FeePaths::collectionWorkflow},
        {"Fee Reports", "", "bar_chart", FeePaths::reports},
        {"Accounting & Ledger", "", "account_balance", FeePaths::accounting},
        {"Payment Platform", "Online / offline collection & history", "payments", FeePaths::payments},
        {"Online Payment Gateway Setup", "Razorpay \u00B7 Stripe \u00B7 UPI", "settings", FeePaths::paymentSettings},
        {"Auto Reminders (WhatsApp/SMS)", "", "notifications_active", FeePaths::feeReminders},
    };
    // Number of rows above the divider. The index is compared before it is raised, so the line
    // goes in ahead of index 5, "Payment Platform"; a row added to the upper group has to raise
    // this number too.
    constexpr int firstGroup = 5;
    int index = 0;
    for (const Tile& tile : tiles) {
        if (index++ == firstGroup) {
            auto* divider = new QFrame;
            divider->setObjectName(QStringLiteral("feeTileDivider"));
            divider->setFrameShape(QFrame::HLine);
            column->addWidget(divider);
        }
        // The subtitles hold middle dots, which lie outside ASCII, so titles and subtitles are
        // read as UTF-8; the icon names are plain ASCII.
        auto* row = new ListTile({.leading = iconLabel(QString::fromLatin1(tile.icon), 24),
                                  .title = QString::fromUtf8(tile.title),
                                  .subtitle = QString::fromUtf8(tile.subtitle),
                                  .trailing = iconLabel(QStringLiteral("chevron_right"), 24),
                                  .onTap = feeGoingTo(container, tile.route)});
        row->setProperty("feeRoute", tile.route);
        column->addWidget(row);
    }
    column->addStretch();
    return page;
}

// Stacks the rows in the order given. The layout makes them children of the returned list, which
// then owns them, and the closing stretch keeps a short list at the top.
QWidget* feeRows(const std::vector<QWidget*>& rows) {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (QWidget* row : rows)
        column->addWidget(row);
    column->addStretch();
    return list;
}

// An empty list gives a message instead of a blank page. Otherwise each structure becomes a row
// with its class and a total worked out by feeStructureTotal, so a classId of "5" reads "Class 5".
QWidget* structureList(const std::vector<FeeStructure>& structures) {
    if (structures.empty()) return centredMessage(QStringLiteral("No fee structures found."));
    std::vector<QWidget*> rows;
    for (const FeeStructure& structure : structures) {
        // The edit mark is shown and does nothing yet: structures are kept outside the system.
        QToolButton* edit =
            iconToolButton(QStringLiteral("edit"), QStringLiteral("Edit"), QStringLiteral("feeStructureEdit"));
        rows.push_back(
            new ListTile({.leading = iconLabel(QStringLiteral("account_tree"), 24),
                          .title = QStringLiteral("Class ") + structure.classId,
                          .subtitle = QStringLiteral("Total: ") + rupee + numberText(feeStructureTotal(structure)),
                          .trailing = edit}));
    }
    return feeRows(rows);
}

} // namespace

FeeDashboardScreen::FeeDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(feeSlotPage(*this)) {
    // Serves both the first display and later changes. It captures this and the container by
    // reference, and slot_ is already set by the initialiser list.
    const auto render = [this, &container](const AsyncValue<FeeDashboardMetrics>& figures) {
        showAsyncContent(
            *slot_, figures, [&container](const FeeDashboardMetrics& map) { return feeHome(container, map); },
            FailureDisplay::kindAndMessage);
    };
    // The watch and the read below have to use the same key, or the page would show one set of
    // figures and follow another.
    scope_.watch(feeDashboardMetricsProvider(QString()), render);
    render(container.read(feeDashboardMetricsProvider(QString())));
}

FeeStructureListScreen::FeeStructureListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    // slot_ is set in the body because the same call also hands back the scaffold, which the
    // floating button needs. It has to happen before render runs, since render dereferences slot_.
    ScreenScaffold* scaffold = nullptr;
    slot_ = feeSlotPage(*this, &scaffold);
    scaffold->addFloatingButton(
        new FilledIconButton(QStringLiteral("add"), QStringLiteral("Add"), feeGoingTo(container, FeePaths::home)));
    const auto render = [this](const AsyncValue<std::vector<FeeStructure>>& structures) {
        showAsyncContent(*slot_, structures, structureList, FailureDisplay::kindAndMessage);
    };
    scope_.watch(feeStructuresProvider(QString()), render);
    render(container.read(feeStructuresProvider(QString())));
}

FeeReportsScreen::FeeReportsScreen(ProviderContainer&, QWidget* parent) : QWidget(parent) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    const char* const names[] = {"Daily Collection Report", "Monthly Collection Report", "Pending Fee Report",
                                 "Defaulter List", "Class-wise Collection"};
    for (const char* name : names) {
        const QString title = QString::fromLatin1(name);
        const bool warning = title == QStringLiteral("Pending Fee Report");
        QWidget* mark = warning ? iconLabel(QStringLiteral("warning"), 24, QColor(0xF44336)) : nullptr;
        if (mark) mark->setObjectName(QStringLiteral("feeReportWarning"));
        scaffold->column()->addWidget(new ListTile(
            {.leading = iconLabel(QStringLiteral("description"), 24), .title = title, .trailing = mark, .onTap = [] {
             }}));
    }
    scaffold->column()->addStretch();
}

} // namespace morvik
