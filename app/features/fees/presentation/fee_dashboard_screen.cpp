/*
 * Builds the fee home: four figure cards over a column of tiles leading to the fee module's pages.
 * The constructor subscribes to the metrics for an empty year, which the provider resolves to the
 * default academic year, and passes each state to showAsyncContent with feeHome as the builder.
 * feeHome makes the whole page anew from the metrics map, so no widget has to be updated in place.
 * Figures are looked up by key through figureText, and tiles are filtered by the signed-in user's
 * access while the page is built.
 */
#include "app/features/fees/presentation/fee_dashboard_screen.h"

#include "app/core/utils/money_text.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/figure_label.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/utils/money.h"
#include "app/core/utils/number_text.h"
#include "app/features/fees/presentation/fee_list_page.h"
#include "app/features/fees/presentation/fee_paths.h"
#include "app/features/fees/presentation/fee_providers.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Keeps an absent figure apart from a real zero: a card reading "0" means that the map held a
// zero.
const QString missingFigure = QStringLiteral("\u2014");

// A figure of the map: an amount as the program writes amounts ("₹88,500.00"), a count as a whole number;
// "—" when the map has none.
QString figureText(const FeeDashboardMetrics& figures, const char* key, bool amount) {
    // The object test guards the search as well as the next line, so a value that is not a
    // key-value map ends in the dash. A key holding null or text, such as "12" in quotes, ends
    // there too, since only JSON numbers are formatted.
    const auto found = figures.is_object() ? figures.find(key) : figures.end();
    if (!figures.is_object() || found == figures.end() || !found->is_number()) return missingFigure;
    if (amount) return moneyText(Money::fromRupees(found->get<double>()));
    // A count stored as the integer 12 prints as "12"; one stored as a floating-point number is
    // left to numberText.
    if (found->is_number_integer()) return QString::number(found->get<qint64>());
    return numberText(found->get<double>());
}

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
    // All the cards share the same object names, so this property, holding the card's label, is
    // what tells one figure from another.
    figure->setProperty("feeFigure", label);
    column->addWidget(caption);
    column->addWidget(figure);
    return card;
}

QWidget* feeHome(ProviderContainer& container, const FeeDashboardMetrics& figures) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* cards = new QWidget;
    auto* flow = new FlowLayout(16, cards);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(figureCard(QStringLiteral("Today's Collection"), figureText(figures, "todayCollection", true),
                               QColor(0x4CAF50)));
    flow->addWidget(figureCard(QStringLiteral("Monthly Collection"), figureText(figures, "monthlyCollection", true),
                               QColor(0x009688)));
    flow->addWidget(
        figureCard(QStringLiteral("Total Pending"), figureText(figures, "totalPending", true), QColor(0xF44336)));
    flow->addWidget(
        figureCard(QStringLiteral("Defaulters"), figureText(figures, "defaultersCount", false), QColor(0xFF9800)));
    column->addWidget(cards);

    // Titles and subtitles are read as UTF-8 because some hold a middle dot; icon names are read
    // as Latin-1 and must stay plain ASCII.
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
    // The number of tiles above the divider. It must change when a tile is added to or removed
    // from the first five entries, or the divider moves into the wrong place.
    constexpr int firstGroup = 5;
    int index = 0;
    bool firstGroupShown = false;
    bool dividerShown = false;
    // A tile shows only to those the route gate lets into its page; the divider only
    // between two shown groups.
    for (const Tile& tile : tiles) {
        // The index advances before the access check can skip the tile, so hidden tiles still
        // count. With "Fee Structures" hidden, "Payment Platform" keeps index 5 and still falls in
        // the second group.
        const bool inFirstGroup = index++ < firstGroup;
        if (!signedInUserMayOpen(container, tile.route)) continue;
        if (inFirstGroup) {
            firstGroupShown = true;
        } else if (firstGroupShown && !dividerShown) {
            // Added just before the first visible tile of the second group, so a user who sees
            // none of that group gets no trailing line.
            dividerShown = true;
            auto* divider = new QFrame;
            divider->setObjectName(QStringLiteral("feeTileDivider"));
            divider->setFrameShape(QFrame::HLine);
            column->addWidget(divider);
        }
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

} // namespace

FeeDashboardScreen::FeeDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(feeSlotPage(*this)) {
    // One function draws both later changes and the state at opening, so the two cannot differ. It
    // holds the container by reference, which therefore has to outlive this screen.
    const auto render = [this, &container](const AsyncValue<FeeDashboardMetrics>& figures) {
        showAsyncContent(
            *slot_, figures, [&container](const FeeDashboardMetrics& map) { return feeHome(container, map); },
            FailureDisplay::kindAndMessage);
    };
    scope_.watch(feeDashboardMetricsProvider(QString()), render);
    render(container.read(feeDashboardMetricsProvider(QString())));
}

} // namespace morvik
