/*
 * Builds the fixed contents of six staff pages and hands them to PortalFixedPage, which each
 * screen derives from. A content function fills in the rows and, on some pages, a floating button;
 * the constructor adds a widget to stand over the rows where the page has one. Targets in the
 * school's own sections are checked against the route gate while the content is built, so a page
 * reflects the rights its user had at that moment. Navigation from the finance card goes through
 * the router, read from the container at the click.
 */
#include "app/features/portals/presentation/staff/staff_portal_pages.h"

#include "app/core/presentation/label_style.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/state/provider_container.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/portals/presentation/shared/portal_colors.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The sample pages take their number of rows from these four constants.
constexpr int staffPortalSalaryMonths = 12;
constexpr int staffPortalApplicants = 5;
constexpr int staffPortalUpdates = 5;
constexpr int staffPortalConversations = 8;

// A pixelSize of 0 keeps the size of the role's font, and the default, invalid colour stands for
// the theme's text colour. The theme is read once, when the label is made.
QLabel* staffPortalText(const QString& text, TextRole role, int pixelSize, bool bold, const QColor& color = {}) {
    const AppThemeData& theme = ActiveTheme::data();
    auto* label = new QLabel(text);
    QFont font = theme.font(role);
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    if (bold) font.setWeight(QFont::Bold);
    applyLabelStyle(*label, font, color.isValid() ? color : theme.textColor);
    return label;
}

// A sample row keeps its texts but offers its way on only where the gate lets the signed-in user in.
PortalFixedRow staffPortalOfferedRow(ProviderContainer& container, PortalFixedRow row) {
    // A row without a target has nothing to check and comes back unchanged.
    if (row.target.isEmpty() || signedInUserMayOpen(container, row.target)) return row;
    // Target, button text and button icon go together, so that no button is left that leads
    // nowhere. Lead, title, subtitle and end text stay: a refused payroll row still reads "Month
    // 12" and "Status: Credited".
    row.target.clear();
    row.buttonText.clear();
    row.buttonIcon.clear();
    return row;
}

// The floating button to `target` where the gate lets the signed-in user in; none elsewhere.
void staffPortalOfferFloating(ProviderContainer& container, PortalFixedPageContent& content, const QString& icon,
                              const QString& target) {
    // Returning early leaves both floating fields at their defaults; icon and target are set
    // together or not at all.
    if (!signedInUserMayOpen(container, target)) return;
    content.floatingIcon = icon;
    content.floatingTarget = target;
}

// The finance page's figure: the wallet, "Total Collected Today", the sample amount and "View Report".
QWidget* staffPortalCollectionCard(ProviderContainer& container) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setSpacing(8);
    column->addWidget(iconLabel(QStringLiteral("account_balance_wallet"), 48, portalColors::green), 0,
                      Qt::AlignHCenter);
    column->addWidget(staffPortalText(QStringLiteral("Total Collected Today"), TextRole::titleMedium, 0, false), 0,
                      Qt::AlignHCenter);
    auto* figure = staffPortalText(QStringLiteral("$4,500.00"), TextRole::headlineMedium, 0, true);
    figure->setObjectName(QStringLiteral("staffFinanceFigure"));
    column->addWidget(figure, 0, Qt::AlignHCenter);
    const QString financials = QStringLiteral("/dashboard/financials");
    // Asked once, while the card is built; where the gate refuses, the card ends with the figure.
    if (signedInUserMayOpen(container, financials)) {
        auto* report = new QPushButton(QStringLiteral("View Report"));
        report->setObjectName(QStringLiteral("staffFinanceReport"));
        report->setCursor(Qt::PointingHandCursor);
        // The route is captured by value because the local is gone by the time of a click, but the
        // container by reference, so it must outlive the button. With the button as context
        // object, the connection ends when the button is destroyed.
        QObject::connect(report, &QPushButton::clicked, report,
                         [&container, financials] { container.read(appRouterProvider)->go(financials); });
        column->addWidget(report, 0, Qt::AlignHCenter);
    }
    // The 16 pixels at the bottom keep the card apart from the rows under it.
    return new MorvikCard(body, {.margin = QMargins(0, 0, 0, 16)});
}

// The salary page's figure: "Current Month Pay" and the sample amount, in the primary container colour.
QWidget* staffPortalPayCard() {
    const AppThemeData& theme = ActiveTheme::data();
    auto* card = new QWidget;
    // The style sheet selects the card by this name, so the two must change together.
    card->setObjectName(QStringLiteral("staffSalaryCard"));
    // Has the widget paint the background that its style sheet gives.
    card->setAttribute(Qt::WA_StyledBackground);
    // Selecting by name keeps the background and the rounded corners off the labels inside the
    // card, which an unscoped rule would reach as well.
    card->setStyleSheet(QStringLiteral("#staffSalaryCard { background: %1; border-radius: 12px; }")
                            .arg(theme.colors.primaryContainer.name()));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 20, 20, 20);
    // Stretch 1 gives the title the spare width and so pushes the amount to the right edge.
    row->addWidget(staffPortalText(QStringLiteral("Current Month Pay"), TextRole::titleMedium, 0, false,
                                   theme.colors.onPrimaryContainer),
                   1);
    auto* pay =
        staffPortalText(QStringLiteral("$3,200.00"), TextRole::headlineSmall, 0, true, theme.colors.onPrimaryContainer);
    pay->setObjectName(QStringLiteral("staffSalaryFigure"));
    row->addWidget(pay);
    // The gap of 16 pixels under the card belongs to an outer widget, because margins of the
    // card's own layout lie inside its coloured background.
    auto* wrap = new QWidget;
    auto* column = new QVBoxLayout(wrap);
    column->setContentsMargins(0, 0, 0, 16);
    column->addWidget(card);
    return wrap;
}

// No onChanged handler is given, so typing has no effect on the rows below.
QWidget* staffPortalLibrarySearch() {
    auto* search =
        new MorvikTextField({.label = QStringLiteral("Search Books"), .prefixIcon = QStringLiteral("search")});
    search->setObjectName(QStringLiteral("staffLibrarySearch"));
    return search;
}

} // namespace

// The floating button and the rows share one target, so the gate's answer for the admissions
// decides both: allowed, the page has the button and five arrows; refused, five plain rows.
PortalFixedPageContent staffPortalAdmissionsContent(ProviderContainer& container) {
    const QString admissions = QStringLiteral("/dashboard/admissions");
    PortalFixedPageContent content{.sample = true};
    staffPortalOfferFloating(container, content, QStringLiteral("add"), admissions);
    // Counting starts at 1 because the number is shown: "Applicant 1" to "Applicant 5".
    for (int n = 1; n <= staffPortalApplicants; ++n)
        content.rows.push_back(
            staffPortalOfferedRow(container, {.lead = PortalFixedLead::circledIcon(QStringLiteral("person_outline")),
                                              .title = QStringLiteral("Applicant %1").arg(n),
                                              .subtitle = QStringLiteral("Status: Pending Review"),
                                              .target = admissions,
                                              .buttonIcon = QStringLiteral("arrow_forward_ios")}));
    return content;
}

// Needs no container, since none of its rows has a target to check; the page's one way on is the
// button in the collection card.
PortalFixedPageContent staffPortalFinanceContent() {
    PortalFixedPageContent content{.sample = true, .cards = false, .dividers = false};
    // The pairs hold char pointers, icon name first and title second, which is why the loop
    // converts them with fromLatin1.
    for (const auto& [icon, title] :
         {std::pair{"receipt", "Fee Collection"}, std::pair{"money", "Petty Cash"}, std::pair{"outbox", "Expenses"}})
        content.rows.push_back(
            {.lead = PortalFixedLead::icon(QString::fromLatin1(icon)), .title = QString::fromLatin1(title)});
    return content;
}

// The one content here that is not marked as a sample.
PortalFixedPageContent staffPortalLibraryContent(ProviderContainer& container) {
    PortalFixedPageContent content{.cards = false, .dividers = false};
    const QString library = QStringLiteral("/dashboard/library");
    // One check serves the three rows, as they share a target. Refused, the page gets no rows at
    // all, unlike the sample pages, whose rows stay and lose just their buttons.
    if (!signedInUserMayOpen(container, library)) return content;
    content.rows = {
        {.lead = PortalFixedLead::icon(QStringLiteral("book")),
         .title = QStringLiteral("Issue Book"),
         .target = library},
        {.lead = PortalFixedLead::icon(QStringLiteral("assignment_return")),
         .title = QStringLiteral("Return Book"),
         .target = library},
        {.lead = PortalFixedLead::icon(QStringLiteral("warning"), portalColors::orange),
         .title = QStringLiteral("Overdue Books"),
         .target = library},
    };
    return content;
}

// The rows carry a button text instead of an icon; staffPortalOfferedRow() clears it along with
// the target where the payroll does not open.
PortalFixedPageContent staffPortalSalaryContent(ProviderContainer& container) {
    PortalFixedPageContent content{.sample = true, .cards = false, .dividers = false};
    // Counts down, so "Month 12" stands first and "Month 1" last.
    for (int month = staffPortalSalaryMonths; month >= 1; --month)
        content.rows.push_back(staffPortalOfferedRow(container, {.title = QStringLiteral("Month %1").arg(month),
                                                                 .subtitle = QStringLiteral("Status: Credited"),
                                                                 .target = QStringLiteral("/dashboard/hr/payroll"),
                                                                 .buttonText = QStringLiteral("Payslip")}));
    return content;
}

// The rows have no target, so there is nothing to ask the gate and no container is needed.
PortalFixedPageContent staffPortalNotificationsContent() {
    PortalFixedPageContent content{.sample = true, .cards = false, .dividers = false};
    for (int n = 1; n <= staffPortalUpdates; ++n)
        content.rows.push_back({.lead = PortalFixedLead::icon(QStringLiteral("notifications"), portalColors::blue),
                                .title = QStringLiteral("System Update %1").arg(n),
                                .subtitle = QStringLiteral("A new system update is available for your portal."),
                                .end = PortalFixedEnd::text(QStringLiteral("2h ago"))});
    return content;
}

// Dividers are on here, where the other pages without cards turn them off. The floating button and
// the rows lead to the same chat route and are offered or withheld together.
PortalFixedPageContent staffPortalMessagesContent(ProviderContainer& container) {
    PortalFixedPageContent content{.sample = true, .cards = false, .dividers = true};
    staffPortalOfferFloating(container, content, QStringLiteral("message"), QStringLiteral("/dashboard/chat"));
    // The number goes into both lead and title, so the third row shows the letters "U3" beside
    // "User 3".
    for (int n = 1; n <= staffPortalConversations; ++n)
        content.rows.push_back(
            staffPortalOfferedRow(container, {.lead = PortalFixedLead::letters(QStringLiteral("U%1").arg(n)),
                                              .title = QStringLiteral("User %1").arg(n),
                                              .subtitle = QStringLiteral("Tap to view recent conversation..."),
                                              .end = PortalFixedEnd::text(QStringLiteral("10:00 AM")),
                                              .target = QStringLiteral("/dashboard/chat")}));
    return content;
}

// The content and the heading label are made as arguments of the base constructor, before this
// object's own part exists, which is why they come from free functions and not from methods.
StaffPortalAdmissionsScreen::StaffPortalAdmissionsScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, staffPortalAdmissionsContent(container),
                      {staffPortalText(QStringLiteral("Recent Inquiries"), TextRole::headlineSmall, 0, true)}, parent) {
}

// The content takes no container, but the collection card does, for its gate check and for the
// router behind its button.
StaffPortalFinanceScreen::StaffPortalFinanceScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, staffPortalFinanceContent(), {staffPortalCollectionCard(container)}, parent) {}

// The search field is passed in regardless of the gate, so it also shows where the library rows
// are withheld.
StaffPortalLibraryScreen::StaffPortalLibraryScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, staffPortalLibraryContent(container), {staffPortalLibrarySearch()}, parent) {}

// The pay card stands over the rows and does not depend on the gate; the "Payslip" buttons do.
StaffPortalSalaryScreen::StaffPortalSalaryScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, staffPortalSalaryContent(container), {staffPortalPayCard()}, parent) {}

// The empty list means that no widget stands over the rows.
StaffPortalNotificationsScreen::StaffPortalNotificationsScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, staffPortalNotificationsContent(), {}, parent) {}

// Like the notifications, it has nothing over its rows; the container is needed for the gate
// checks on the chat.
StaffPortalMessagesScreen::StaffPortalMessagesScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, staffPortalMessagesContent(container), {}, parent) {}

} // namespace morvik
