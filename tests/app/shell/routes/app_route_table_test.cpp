/*
 * Checks the application's route table against a separately kept list of rows, in both directions.
 * The table is walked as a tree to count and name its pages, and each row's location is then
 * matched, put to the redirect gate for every role, and built into a real widget. What a page
 * received is read back from the widget by argumentsOf, so a builder that drops or mixes up an
 * argument is caught even where the right screen appears. Further cases cover query values and
 * navigation extras that are absent or of the wrong type. Each suite builds one table and its
 * tests share it.
 */
#include "app/shell/routes/app_route_table.h"

#include "app/shell/dashboard/nav_destination.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/redirect_gate.h"
#include "app/shell/routes/route_placeholder_page.h"
#include "app/core/session/auth_state.h"
#include "app/features/examination/presentation/screens/report_card_detail_screen.h"
#include "app/features/examination/presentation/screens/report_card_list_screen.h"
#include "app/features/examination/presentation/screens/result_analytics_screen.h"
#include "app/features/reports/presentation/screens/report_details_screen.h"
#include "app/features/reports/presentation/screens/report_list_screen.h"
#include "app/features/examination/presentation/screens/student_report_cards_screen.h"
#include "app/features/tenant_console/presentation/saas_tenant_detail_screen.h"
#include "app/features/documents/presentation/screens/document_list_screen.h"
#include "app/features/documents/presentation/screens/document_preview_screen.h"
#include "app/features/documents/presentation/screens/document_upload_screen.h"
#include "app/features/communication/presentation/screens/communication_logs_screen.h"
#include "app/features/communication/presentation/screens/compose_message_screen.h"
#include "app/core/session/tenant_session.h"
#include "app/core/presentation/forms/record_form_screen.h"
#include "app/core/presentation/registers/register_details_screen.h"
#include "app/features/admissions/presentation/screens/admission_details_screen.h"
#include "app/features/ai/presentation/screens/ai_generator_screen.h"
#include "app/features/certificates/presentation/screens/certificate_generator_screen.h"
#include "app/features/certificates/presentation/screens/certificate_preview_screen.h"
#include "app/features/payments/presentation/payment_collect_screen.h"
#include "app/features/accounting/presentation/cash_bank_book_screen.h"
#include "app/features/fees/presentation/fee_collection_screen.h"
#include "app/features/fees/presentation/student_fee_ledger_screen.h"
#include "app/features/fees/presentation/student_fees_list_screen.h"
#include "app/features/salary/presentation/salary_screens.h"
#include "app/features/accounting/presentation/expense_income_screen.h"
#include "app/features/accounting/presentation/financial_statements_screen.h"
#include "app/features/examination/presentation/screens/exam_schedule_screen.h"
#include "app/features/parents/presentation/screens/parent_details_screen.h"
#include "app/features/parents/presentation/screens/parent_form_screen.h"
#include "app/features/students/presentation/screens/student_details_screen.h"
#include "app/features/students/presentation/screens/student_form_screen.h"
#include "app/features/users/presentation/user_form_screen.h"
#include "app/features/fees/presentation/fee_receipt_screen.h"
#include "app/features/chat/presentation/chat_room_screen.h"
#include "app/core/presentation/fallback_error_view.h"

#include "route_table_environment.h"
#include "route_table_rows.h"
#include "support/event_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QSet>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <memory>

namespace morvik {

// Test output names the arguments, not the bytes.
void PrintTo(const RouteArguments& arguments, std::ostream* os) {
    for (const RouteArgument& argument : arguments.values)
        *os << argument.name.toStdString() << "=" << argument.value.toString().toStdString() << "; ";
    *os << arguments.extraDescription.toStdString();
}

namespace testing {
namespace {

// The route's full pattern from the root, as the rows write it.
QString fullPatternOf(const RouteMatch& match) {
    // Chain patterns are joined from the outermost route inwards. The frame's empty pattern adds
    // nothing, a pattern starting with "/" starts the path over, and a relative one is appended:
    // "", "/a", "b" gives "/a/b".
    QString path;
    for (const Route* route : match.chain) {
        if (route->pattern.isEmpty()) continue;
        path = route->pattern.startsWith(QLatin1Char('/')) ? route->pattern : path + QLatin1Char('/') + route->pattern;
    }
    return path;
}

// How the rows name a route: its name, or its full pattern where it has none.
QString routeKeyOf(const RouteMatch& match) {
    // The chain must not be empty; its last route is the one that was matched, the earlier ones
    // are its parents.
    const Route& route = *match.chain.back();
    return route.name.isEmpty() ? fullPatternOf(match) : route.name;
}

// The screen a page stands for: the placeholder's future screen, or the real screen's class.
QString screenClassOf(const QWidget& page) {
    if (const auto* placeholder = qobject_cast<const RoutePlaceholderPage*>(&page)) {
        return placeholder->details().screenClass;
    }
    // Strips the namespace so that real screens and placeholders yield names of the same form, and
    // a row need not change its notation when a placeholder gives way to the real screen.
    return QString::fromLatin1(page.metaObject()->className()).remove(QStringLiteral("morvik::"));
}

// The tenants of the console, each with the academic session its page shows.
const std::vector<std::pair<QString, QString>> consoleTenants{{QStringLiteral("T1"), QStringLiteral("2026-27")},
                                                              {QStringLiteral("T2"), QStringLiteral("2025-26")}};

// A query parameter as the rows write it: invalid when absent.
QVariant optionalText(const std::optional<QString>& text) {
    // The argument stays in the list even when it is absent from the address, so a row has to
    // state the absence as an invalid value instead of leaving the argument out.
    return text ? QVariant(*text) : QVariant();
}

// The label's whole text has to match; a label that merely contains the text does not count.
bool showsText(const QWidget& page, const QString& text) {
    const auto labels = page.findChildren<QLabel*>();
    return std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) { return label->text() == text; });
}

// What a page received from its route: the placeholder says; a real screen shows it.
RouteArguments argumentsOf(const QWidget& page) {
    // The first cast that fits decides, so a screen class derived from another one listed here has
    // to come before its base. A new real screen that takes arguments needs a branch of its own,
    // or it reports none and its row fails against the expected arguments.
    if (const auto* placeholder = qobject_cast<const RoutePlaceholderPage*>(&page)) return placeholder->arguments();
    // A form opened without an id falls past its branch to the empty result at the end, so a "new"
    // page reports no arguments while an "edit" page reports its id.
    if (const auto* form = qobject_cast<const UserFormScreen*>(&page); form && form->userId())
        return {{{QStringLiteral("id"), *form->userId()}}};
    if (const auto* details = qobject_cast<const StudentDetailsScreen*>(&page))
        return {{{QStringLiteral("id"), details->studentId()}}};
    if (const auto* form = qobject_cast<const RecordFormScreen*>(&page); form && form->recordId())
        return {{{QStringLiteral("id"), *form->recordId()}}};
    if (const auto* form = qobject_cast<const StudentFormScreen*>(&page); form && form->studentId())
        return {{{QStringLiteral("id"), *form->studentId()}}};
    // The receipt comes from the navigation extra and not from the path, so every field is read
    // back to show that the whole map arrived, the amount in rupees.
    if (const auto* view = qobject_cast<const FeeReceiptScreen*>(&page)) {
        const FeeReceiptExtra& receipt = view->receipt();
        return {{{QStringLiteral("receiptNumber"), receipt.receiptNumber},
                 {QStringLiteral("studentName"), receipt.studentName},
                 {QStringLiteral("admissionNumber"), receipt.admissionNumber},
                 {QStringLiteral("className"), receipt.className},
                 {QStringLiteral("date"), receipt.date},
                 {QStringLiteral("paymentMode"), receipt.paymentMode},
                 {QStringLiteral("amount"), receipt.amount.rupees()},
                 {QStringLiteral("installment"), receipt.installment},
                 {QStringLiteral("collectedBy"), receipt.collectedBy}}};
    }
    if (const auto* details = qobject_cast<const RegisterDetailsScreen*>(&page))
        return {{{QStringLiteral("id"), details->recordId()}}};
    if (const auto* room = qobject_cast<const ChatRoomScreen*>(&page))
        return {{{QStringLiteral("roomId"), room->roomId()}}};
    if (const auto* collect = qobject_cast<const PaymentCollectScreen*>(&page))
        return {{{QStringLiteral("offlineMode"), collect->offlineMode()}}};
    if (const auto* schedule = qobject_cast<const ExamScheduleScreen*>(&page))
        return {{{QStringLiteral("examId"), schedule->examId()}}};
    if (const auto* details = qobject_cast<const AdmissionDetailsScreen*>(&page))
        return {{{QStringLiteral("admissionId"), details->admission().id}}};
    if (const auto* form = qobject_cast<const CertificateGeneratorScreen*>(&page))
        return {{{QStringLiteral("type"), certificateTypeText(form->type())}}};
    // The request is sampled by its type and the student's name; its other contents are not
    // compared here.
    if (const auto* preview = qobject_cast<const CertificatePreviewScreen*>(&page))
        return {{{QStringLiteral("type"), certificateTypeText(preview->request().type)},
                 {QStringLiteral("student"), preview->request().student.name}}};
    if (const auto* book = qobject_cast<const CashBankBookScreen*>(&page))
        return {{{QStringLiteral("book"), book->book()}}};
    if (const auto* list = qobject_cast<const StudentFeesListScreen*>(&page))
        return {{{QStringLiteral("filter"), list->filter()}}};
    if (const auto* history = qobject_cast<const SalaryHistoryScreen*>(&page))
        return {{{QStringLiteral("employeeId"), history->employeeId()}}};
    if (const auto* ledger = qobject_cast<const StudentFeeLedgerScreen*>(&page))
        return {{{QStringLiteral("studentId"), ledger->studentId()}}};
    if (const auto* form = qobject_cast<const FeeCollectionScreen*>(&page))
        return {{{QStringLiteral("ledgerId"), form->ledgerId()}}};
    if (const auto* entry = qobject_cast<const ExpenseIncomeScreen*>(&page))
        return {{{QStringLiteral("expenseMode"), entry->expenseMode()}}};
    if (const auto* statements = qobject_cast<const FinancialStatementsScreen*>(&page))
        return {{{QStringLiteral("view"), statements->initialView()}}};
    // Report cards: the examination, card or student of the path.
    if (const auto* cards = qobject_cast<const ReportCardListScreen*>(&page))
        return {{{QStringLiteral("examId"), cards->examId()}}};
    if (const auto* card = qobject_cast<const ReportCardDetailScreen*>(&page))
        return {{{QStringLiteral("reportCardId"), card->reportCardId()}}};
    if (const auto* analytics = qobject_cast<const ResultAnalyticsScreen*>(&page))
        return {{{QStringLiteral("examId"), analytics->examId()}}};
    if (const auto* student = qobject_cast<const StudentReportCardsScreen*>(&page))
        return {{{QStringLiteral("studentId"), student->studentId()}}};
    if (const auto* list = qobject_cast<const DocumentListScreen*>(&page))
        return {{{QStringLiteral("category"), optionalText(list->category())},
                 {QStringLiteral("favoritesOnly"), list->favoritesOnly()}}};
    // Three optional values are listed whether present or not, so "kind" landing in "category"
    // would show as two differences.
    if (const auto* upload = qobject_cast<const DocumentUploadScreen*>(&page))
        return {{{QStringLiteral("category"), optionalText(upload->routeCategory())},
                 {QStringLiteral("kind"), optionalText(upload->routeKind())},
                 {QStringLiteral("ownerId"), optionalText(upload->ownerId())}}};
    if (const auto* preview = qobject_cast<const DocumentPreviewScreen*>(&page))
        return {{{QStringLiteral("id"), preview->documentId()}}};
    if (const auto* reports = qobject_cast<const ReportListScreen*>(&page))
        return {{{QStringLiteral("category"), optionalText(reports->category())}}};
    if (const auto* report = qobject_cast<const ReportDetailsScreen*>(&page))
        return {{{QStringLiteral("id"), report->reportId()}}};
    if (const auto* generator = qobject_cast<const AiGeneratorScreen*>(&page))
        return {{{QStringLiteral("type"), generator->initialType()}}};
    if (const auto* compose = qobject_cast<const ComposeMessageScreen*>(&page))
        return {{{QStringLiteral("channel"), optionalText(compose->channelArgument())},
                 {QStringLiteral("category"), optionalText(compose->categoryArgument())}}};
    if (const auto* logs = qobject_cast<const CommunicationLogsScreen*>(&page))
        return {
            {{QStringLiteral("title"), logs->title()}, {QStringLiteral("queueSectionOpen"), logs->queueSectionOpen()}}};
    // The tenant is recognised by what the page shows: the text "Session: 2025-26" means T2. This
    // works only while the sessions in consoleTenants differ, since the first one found wins. If
    // neither text is on the page, the function ends with no arguments and the row's comparison
    // reports it.
    if (qobject_cast<const SaasTenantDetailScreen*>(&page)) {
        // Pending events run first, so that the tenant's data can reach the labels before they are
        // searched.
        drainEvents();
        for (const auto& [id, session] : consoleTenants) {
            if (showsText(page, QStringLiteral("Session: ") + session)) return {{{QStringLiteral("tenantId"), id}}};
        }
    }
    return {};
}

// Owns the route table together with the environment its pages draw on, and plays the router's
// part for the tests: it matches a location and calls the page builder directly, without asking
// the redirect gate.
class RouteTable {
public:
    RouteTable() : routes_(appRouteTable(environment_.container())) {
        // Both tenants are stored before a page is built, because argumentsOf identifies the
        // tenant page by their sessions.
        for (const auto& [id, session] : consoleTenants)
            environment_.putTenant(id, session);
    }

    const std::vector<Route>& routes() const { return routes_; }

    std::optional<RouteMatch> match(const QString& location) const {
        // Matching uses the path only: "/dashboard/documents/list?favorites=yes" is matched as
        // "/dashboard/documents/list".
        return matchRoute(routes_, QUrl(location).path());
    }

    // The row's page as its builder makes it for `location` and `extra`; null when no route matches.
    std::unique_ptr<QWidget> build(const QString& location, const std::any& extra) const {
        const std::optional<RouteMatch> found = match(location);
        if (!found) return nullptr;
        const QUrl uri(location);
        // The builder gets the full address with its query in `uri`, the bare path in
        // `matchedLocation`, and the extra as the test gave it. Query arguments can therefore only
        // be taken from `uri`.
        const RouteState state{
            .matchedLocation = uri.path(), .uri = uri, .pathParameters = found->pathParameters, .extra = extra};
        // The caller owns the page, which is built without a parent and goes away at the end of
        // the test.
        return std::unique_ptr<QWidget>(found->chain.back()->page(state));
    }

private:
    // Declared before routes_ on purpose: members are initialised in this order, and routes_ is
    // built from the environment's container. Destruction runs the other way, so the environment
    // also outlives the routes.
    RouteTableEnvironment environment_;
    std::vector<Route> routes_;
};

// Shares one table among the tests of a suite, because building it is needed only once. The suites
// derived from this class run the same set-up and tear-down, so each gets its own table and leaves
// a null pointer behind. Tests must leave the table as they found it, since the next one uses it
// too.
class RouteTableTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Installed before a page is built: the MissingExtra tests rely on a failed build coming
        // back as a FallbackErrorView, and the row tests look for that view to notice one.
        installFallbackErrorView();
        table = new RouteTable;
    }
    static void TearDownTestSuite() {
        delete table;
        table = nullptr;
    }

    static inline RouteTable* table = nullptr;
};

// Walks the tree depth first, with a parent's key before those of its children, and adds to `keys`
// and `pages` without clearing them. `trail` holds the parents of the current route, so a nameless
// route can be given its full pattern. Routes without a page are not counted, but they stay in the
// trail for their children's sake.
void collectKeys(const std::vector<Route>& routes, RouteMatch& trail, QStringList& keys, int& pages) {
    for (const Route& route : routes) {
        trail.chain.push_back(&route);
        if (route.page) {
            ++pages;
            keys << routeKeyOf(trail);
        }
        collectKeys(route.children, trail, keys, pages);
        // Undoes the push above, so siblings do not inherit this route's pattern and the caller
        // gets its trail back unchanged.
        trail.chain.pop_back();
    }
}

TEST_F(RouteTableTest, HoldsFourSignInRoutesAndOneFrameWith41AreasOf279Pages) {
    const std::vector<Route>& routes = table->routes();
    // Must hold before the loop below indexes the first four routes and back() is taken as the
    // frame.
    ASSERT_EQ(routes.size(), 5u);
    QStringList outside;
    for (std::size_t at = 0; at < 4; ++at)
        outside << routes[at].pattern;
    EXPECT_EQ(outside, (QStringList{"/splash", "/login", "/force-password-change", "/unauthorized"}));

    const Route& frame = routes.back();
    // With no pattern and no page, the frame adds nothing to its children's paths and no key of
    // its own.
    EXPECT_TRUE(frame.pattern.isEmpty());
    EXPECT_FALSE(frame.page);
    EXPECT_EQ(frame.children.size(), 41u);

    QStringList keys;
    int pages = 0;
    RouteMatch trail;
    // Starts below the frame, so the four sign-in routes are left out of the count.
    collectKeys(frame.children, trail, keys, pages);
    EXPECT_EQ(pages, 279);
}

// Every route of the table is one row below, and every row one route: nothing unlisted, nothing twice.
TEST_F(RouteTableTest, ListsEachRouteOnce) {
    QStringList keys;
    int pages = 0;
    RouteMatch trail;
    collectKeys(table->routes(), trail, keys, pages);
    // The 279 pages inside the frame plus the 4 sign-in routes; adding or removing a page means
    // changing both counts and the rows.
    EXPECT_EQ(pages, 283);
    // A set drops repeats, so equal sizes mean that no key occurs twice. For nameless routes the
    // key is the full pattern, which makes two of them with the same pattern a repeat as well.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << keys.join(u' ').toStdString();

    QStringList rowKeys;
    for (const RouteRow& row : routeRows())
        rowKeys << QString::fromUtf8(row.route);
    // Both lists are sorted because the rows need not follow the table's order. Comparing lists
    // and not sets also catches a row that is written twice.
    keys.sort();
    rowKeys.sort();
    EXPECT_EQ(keys, rowKeys);
}

// A home without a route would leave a user stranded right after signing in. Only the match is
// checked here; whether the role is admitted is the gate tests' concern.
TEST_F(RouteTableTest, EveryRolesHomeIsAPage) {
    for (UserRole role : allUserRoles()) {
        const QString home = AppRoutes::homeForRole(AppUser{.uid = QStringLiteral("u"), .role = role});
        EXPECT_TRUE(table->match(home)) << home.toStdString();
    }
}

// The sidebar's routes are written apart from the table, so a path changed in one place only is
// caught here.
TEST_F(RouteTableTest, EverySidebarEntryOpensAPage) {
    for (UserRole role : allUserRoles()) {
        for (const NavDestination& entry : getNavItems(AppUser{.uid = QStringLiteral("u"), .role = role})) {
            EXPECT_TRUE(table->match(entry.route))
                << userRoleString(role).toStdString() << " " << entry.route.toStdString();
        }
    }
}

// Every entry of a role's sidebar leads to a page the role is let into: none ends on "/unauthorized".
TEST_F(RouteTableTest, EverySidebarEntryAdmitsItsRole) {
    for (UserRole role : allUserRoles()) {
        const AppUser user{.uid = QStringLiteral("u"), .role = role, .schoolId = QStringLiteral("s1")};
        // Other redirects are allowed: a super admin sent on to the overview passes, as only the
        // refusal counts as a failure.
        for (const NavDestination& entry : getNavItems(user))
            EXPECT_NE(redirectFor(AuthState::authenticated(user), TenantSession{}, QUrl(entry.route).path()),
                      std::optional<QString>(AppRoutes::unauthorized))
                << userRoleString(role).toStdString() << " " << entry.route.toStdString();
    }
}

// Runs three tests on each row: the route it resolves to, the gate's decision, and the page that
// is built.
class RouteTableRow : public RouteTableTest, public ::testing::WithParamInterface<RouteRow> {};

TEST_P(RouteTableRow, ResolvesToItsRoute) {
    const RouteRow& row = GetParam();
    const std::optional<RouteMatch> match = table->match(row.location);
    ASSERT_TRUE(match);
    EXPECT_EQ(routeKeyOf(*match), row.route);
    // Only the frame has an empty pattern, so the first route of the chain tells whether the match
    // lies inside it.
    EXPECT_EQ(match->chain.front()->pattern.isEmpty(), row.insideFrame()) << "inside the frame or outside it";
}

// Works out the expected redirect from the row's own rule and compares it with the gate, for every
// role and then for a signed-out visitor. The users have no school here, so the rule is judged
// with the role alone set.
TEST_P(RouteTableRow, GateDecidesByTheRowsRule) {
    const RouteRow& row = GetParam();
    const QString path = QUrl(row.location).path();
    for (UserRole role : allUserRoles()) {
        const AppUser user{.uid = QStringLiteral("u"), .role = role};
        // No value means that the gate lets the user stay on the page.
        std::optional<QString> expected;
        // A signed-in user has no business on the sign-in pages and is sent home; "/unauthorized"
        // is the exception, since a refused user has to be able to see it.
        if (row.rule.outsideFrame) {
            if (path != AppRoutes::unauthorized) expected = AppRoutes::homeForRole(user);
        } else if (!row.rule.admits(user)) {
            // Refusal is tested before the overview rule, so a super admin is sent to the overview
            // only from pages that would admit one.
            expected = AppRoutes::unauthorized;
        } else if (row.rule.superAdminToOverview && role == UserRole::superAdmin) {
            expected = QStringLiteral("/dashboard/super-admin");
        }
        EXPECT_EQ(redirectFor(AuthState::authenticated(user), TenantSession{}, path), expected)
            << userRoleString(role).toStdString();
    }
    // Signed out, every page leads to the login, "/splash" and "/unauthorized" included; the login
    // itself must not redirect, or it would lead to itself.
    const std::optional<QString> signedOut = path == AppRoutes::login ? std::nullopt : std::optional(AppRoutes::login);
    EXPECT_EQ(redirectFor(AuthState::unauthenticated(), TenantSession{}, path), signedOut);
}

// Builds the page with the row's extra and checks its class and arguments, reading them back from
// the widget and not from the route state.
TEST_P(RouteTableRow, HandsItsArgumentsToItsScreen) {
    const RouteRow& row = GetParam();
    const std::unique_ptr<QWidget> page = table->build(row.location, row.extra);
    ASSERT_NE(page, nullptr);
    // findChild looks at descendants only, so the page itself needs the separate check that
    // follows.
    EXPECT_EQ(page->findChild<FallbackErrorView*>(), nullptr);
    // The cast in the message is evaluated only when the assertion fails, which is exactly when
    // the page is a FallbackErrorView; the message then carries the build's error text.
    ASSERT_EQ(qobject_cast<FallbackErrorView*>(page.get()), nullptr)
        << static_cast<FallbackErrorView*>(page.get())->errorText().toStdString();
    EXPECT_EQ(screenClassOf(*page), row.screen);
    EXPECT_EQ(argumentsOf(*page), row.expectedArguments());

    // A placeholder also reports how it was reached: `fullPath` is the pattern with its parameters
    // unfilled, while `location` is the row's concrete address.
    if (const auto* placeholder = qobject_cast<const RoutePlaceholderPage*>(page.get())) {
        const RouteMatch match = *table->match(row.location);
        EXPECT_EQ(placeholder->details().routeName, match.chain.back()->name);
        EXPECT_EQ(placeholder->details().fullPath, fullPatternOf(match));
        EXPECT_EQ(placeholder->details().location, row.location);
    }
}

// Three tests per row; with the 283 rows that ListsEachRouteOnce demands, that makes 849.
INSTANTIATE_TEST_SUITE_P(Rows, RouteTableRow, ::testing::ValuesIn(routeRows()));

// One address and the single argument it should produce; an invalid `expected` stands for a
// parameter that is absent from the address.
struct QueryCase {
    const char* location;
    const char* argument;
    QVariant expected;

    // Without this, the test output would show the struct's raw bytes.
    friend void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.location << " " << c.argument; }
};

class RouteQuery : public RouteTableTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(RouteQuery, ReachesTheScreenAsTheRowSays) {
    const QueryCase& c = GetParam();
    const std::unique_ptr<QWidget> page = table->build(c.location, {});
    ASSERT_NE(page, nullptr);
    // Only the named argument is compared, so a case stays valid when the screen reports others
    // beside it.
    EXPECT_EQ(argumentsOf(*page).value(c.argument), c.expected);
}

// The flags do not switch on for just any value: "offline=0", "offline=true" and "favorites=yes"
// all leave them false. "Fee%20Receipts" must arrive decoded as "Fee Receipts", and a missing
// channel or category must stay absent instead of turning into some default.
INSTANTIATE_TEST_SUITE_P(
    Cases, RouteQuery,
    ::testing::Values(QueryCase{"/dashboard/payments/collect", "offlineMode", false},
                      QueryCase{"/dashboard/payments/collect?offline=0", "offlineMode", false},
                      QueryCase{"/dashboard/payments/collect?offline=true", "offlineMode", false},
                      QueryCase{"/dashboard/documents/list", "favoritesOnly", false},
                      QueryCase{"/dashboard/documents/list?favorites=yes", "favoritesOnly", false},
                      QueryCase{"/dashboard/documents/list?category=Fee%20Receipts", "category",
                                QStringLiteral("Fee Receipts")},
                      QueryCase{"/dashboard/documents/upload?kind=Certificate", "kind", QStringLiteral("Certificate")},
                      QueryCase{"/dashboard/ai/generator?type=Homework", "type", QStringLiteral("Homework")},
                      QueryCase{"/dashboard/ai/generator?type=", "type", QString(QLatin1String(""))},
                      QueryCase{"/dashboard/communications/compose", "channel", QVariant()},
                      QueryCase{"/dashboard/communications/compose?channel=whatsapp&category=feeReminder", "category",
                                QStringLiteral("feeReminder")},
                      QueryCase{"/dashboard/reports/list", "category", QVariant()}));

// A navigation whose extra is absent, incomplete or of the wrong type. `error` is a part of the
// expected message and need not be the whole of it, while `name` serves the test output only.
struct MissingExtraCase {
    const char* name;
    const char* location;
    std::any extra;
    const char* error;

    friend void PrintTo(const MissingExtraCase& c, std::ostream* os) { *os << c.name; }
};

// Starts from a complete receipt and changes one entry, so the error can only come from that key.
// An invalid value removes the key: receiptWith("amount", QVariant()) has no amount at all,
// whereas receiptWith("amount", 1500) keeps one of the wrong type.
QVariantMap receiptWith(const char* key, const QVariant& value) {
    QVariantMap receipt = sampleReceipt();
    if (value.isValid())
        receipt.insert(QLatin1String(key), value);
    else
        receipt.remove(QLatin1String(key));
    return receipt;
}

class MissingExtra : public RouteTableTest, public ::testing::WithParamInterface<MissingExtraCase> {};

// The builder's failure must not escape from build(); it has to come back as a visible page that
// says what was missing.
TEST_P(MissingExtra, ShowsTheFallbackErrorViewInPlaceOfThePage) {
    const MissingExtraCase& c = GetParam();
    ConsoleCapture console; // the failed build is traced
    const std::unique_ptr<QWidget> page = table->build(c.location, c.extra);
    // The cast also gives null when no route matched, so a mistyped location fails here and does
    // not pass as an error page.
    const auto* error = qobject_cast<FallbackErrorView*>(page.get());
    ASSERT_NE(error, nullptr);
    EXPECT_THAT(error->errorText().toStdString(), ::testing::HasSubstr(c.error));
}

// Types are checked strictly, without conversion: 1500 is stored as an integer and refused
// although it could be turned into a real number, and a QDate is refused where a text is expected.
// The text "transfer" does not stand in for a CertificateType, nor a CertificateType for a whole
// CertificateRequest. The admission page fails even though its path carries the id A1, because it
// needs the Admission itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingExtra,
    ::testing::Values(MissingExtraCase{"receipt without its map",
                                       "/dashboard/financials/receipt",
                                       {},
                                       "This page needs the receipt's map of values passed along with the navigation"},
                      MissingExtraCase{"receipt given a text", "/dashboard/financials/receipt", QStringLiteral("RCP-1"),
                                       "This page needs the receipt's map of values"},
                      MissingExtraCase{"receipt without its amount", "/dashboard/financials/receipt",
                                       receiptWith("amount", QVariant()), "The receipt has no \"amount\""},
                      MissingExtraCase{"receipt with a whole-number amount", "/dashboard/financials/receipt",
                                       receiptWith("amount", 1500), "The receipt's \"amount\" is not a real number"},
                      MissingExtraCase{"receipt with a date value", "/dashboard/financials/receipt",
                                       receiptWith("date", QDate(2026, 6, 1)), "The receipt's \"date\" is not a text"},
                      MissingExtraCase{"certificate generator without its type",
                                       "/dashboard/certificates/generate",
                                       {},
                                       "This page needs a CertificateType passed along with the navigation"},
                      MissingExtraCase{"certificate generator given a text", "/dashboard/certificates/generate",
                                       QStringLiteral("transfer"), "This page needs a CertificateType"},
                      MissingExtraCase{"certificate preview without its request",
                                       "/dashboard/certificates/preview",
                                       {},
                                       "This page needs a CertificateRequest passed along with the navigation"},
                      MissingExtraCase{"certificate preview given only a type", "/dashboard/certificates/preview",
                                       CertificateType::transfer, "This page needs a CertificateRequest"},
                      MissingExtraCase{"admission details without the admission",
                                       "/dashboard/admissions/details/A1",
                                       {},
                                       "This page needs an Admission passed along with the navigation"}));

} // namespace
} // namespace testing
} // namespace morvik
