/*
 * Builds the fixture behind the console screen tests: a provider container over a document
 * database, a fixed clock, predictable ids and a router that starts on the console dashboard. The
 * container is made on first use, so a derived fixture can swap the database, the administrator's
 * uid or add overrides until then. Tests write documents straight into the database, show a
 * screen, act on it through its widgets and read back the stored data or the visible text. Changes
 * are delivered through the event loop, which is why the helpers that change the session or press
 * a button settle before they return.
 */
#include "console_screen_test.h"

#include "app/core/presentation/snack_bar.h"
#include "app/core/router/app_router_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/tenant_console/data/saas_repository.h"
#include "app/features/tenant_console/presentation/saas_console_routes.h"
#include "app/shell/routes/dashboard_areas.h"
#include "app/features/tenant_console/presentation/saas_providers.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/features/tenant_console/presentation/tenant_lifecycle_providers.h"

#include "support/event_loop.h"
#include "support/session_bindings.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace morvik::testing {

namespace {

// The override of tenantAuthViewProvider watches this state, so setting it changes who is signed
// in without rebuilding the container.
const auto testAuthState = StateProvider<TenantAuthView>([](Ref&) { return TenantAuthView{}; }, "testAuthState");

// Shared by the whole test process and not reset between tests, so no test should expect a
// particular id.
int uuidCounter = 0;

} // namespace

ConsoleScreenTest::ConsoleScreenTest()
    : backend_(std::make_shared<MemoryDocumentDatabase>()), database_(std::make_shared<DocumentDatabase>(backend_)) {}

ConsoleScreenTest::~ConsoleScreenTest() = default;

ProviderContainer& ConsoleScreenTest::container() {
    // Later calls return the same container, so its overrides are collected just once for a
    // fixture.
    if (container_) return *container_;
    std::vector<ProviderOverride> overrides{
        tenantAuthViewProvider.overrideWith([](Ref& ref) { return ref.watch(testAuthState); }),
        tenantContextSourcesProvider.overrideWith([this](Ref&) {
            return TenantContextSources{[this] { return database_; }, [] { return true; },
                                        [] { return std::optional<LocalAuthSession>(); }};
        }),
        saasRepositoryProvider.overrideWith([this](Ref&) {
            // Time stands at 9:00 on 1 June 2026 unless a test moves it, which keeps stored times
            // predictable.
            return std::make_shared<SaasRepository>(
                database_, std::make_shared<ManualClock>(QDateTime(QDate(2026, 6, 1), QTime(9, 0))),
                [] {
                    // Pads the counter to twelve decimal digits, so a count of 1 ends the id in
                    // 000000000001 and the text keeps the shape of a UUID.
                    return QStringLiteral("00000000-0000-4000-8000-%1").arg(++uuidCounter, 12, 10, QLatin1Char('0'));
                },
                [this] { return std::optional<AppUser>(superAdministrator()); });
        }),
        tenantDeploymentSettingsProvider.overrideWith([](Ref&) {
            return TenantDeploymentSettings{.platformDomain = QStringLiteral("schools.example.org"),
                                            .signInDomain = QStringLiteral("schools.example.org")};
        }),
        appRouterProvider.overrideWith([this](Ref&) {
            // Dereferences container_, which is still null while the overrides are being
            // collected; the router may therefore be built only after the assignment below.
            std::vector<Route> routes{saasArea(*container_),
                                      {.pattern = SaasConsolePaths::schoolAdminDashboard,
                                       .page = [](const RouteState&) -> QWidget* { return new QLabel("school"); }}};
            return std::make_shared<AppRouter>(
                std::move(routes), [](const RouteState&) { return std::nullopt; }, SaasConsolePaths::dashboard);
        })};
    // This virtual call is made here and not in the constructor, where it would not reach the
    // derived fixture's version.
    for (ProviderOverride& each : extraOverrides())
        overrides.push_back(std::move(each));
    container_ = std::make_unique<ProviderContainer>(testing::withSessionBindings(std::move(overrides)));
    // The administrator has to be in place before the tenant context is read below, or its first
    // session would be derived from an empty auth view.
    container_->set(testAuthState, TenantAuthView{superAdministrator(), false});
    // The tenant context derives its first session now, as at start-up, not in the middle of a test.
    (void)container_->read(tenantContextProvider);
    settle();
    return *container_;
}

void ConsoleScreenTest::signIn(const AppUser& user) {
    container().set(testAuthState, TenantAuthView{user, false});
    settle();
}

AppUser ConsoleScreenTest::superAdministrator() const {
    return AppUser{
        .uid = superAdministratorUid_, .email = QStringLiteral("root@platform.example"), .role = UserRole::superAdmin};
}

void ConsoleScreenTest::put(const QString& collection, const QString& id, const DocumentMap& data) {
    // A fatal assertion leaves only this helper: a failed write marks the test as failed, but the
    // test body runs on.
    ASSERT_TRUE(database_->collection(collection).doc(id).set(data));
}

void ConsoleScreenTest::putTenant(const QString& id, const QString& displayName, const QString& status,
                                  DocumentMap more) {
    // The id supplies the linked fields: "b" gives schoolId "school-b" and schoolCode "B".
    DocumentMap data{{"schoolId", QStringLiteral("school-") + id},
                     {"schoolCode", id.toUpper()},
                     {"displayName", displayName},
                     {"status", status}};
    for (const auto& field : more)
        data.set(field.name, field.value);
    put(QStringLiteral("saas_tenants"), id, data);
}

DocumentMap ConsoleScreenTest::stored(const QString& collection, const QString& id) {
    auto snapshot = database_->collection(collection).doc(id).get();
    // A failed read gives an empty map, the same answer as a document without fields.
    return snapshot ? snapshot->data() : DocumentMap();
}

std::vector<DocumentMap> ConsoleScreenTest::all(const QString& collection) {
    std::vector<DocumentMap> documents;
    auto snapshot = database_->collection(collection).get();
    if (!snapshot) return documents;
    for (const auto& document : *snapshot)
        documents.push_back(document.data());
    return documents;
}

void ConsoleScreenTest::settle() {
    drainEvents();
}

QString ConsoleScreenTest::location() {
    return container().read(appRouterProvider)->current().state.matchedLocation;
}

QString ConsoleScreenTest::snackBarText(const QWidget& widget) {
    // The bar is looked up on the top-level window, so any widget inside it can be passed.
    const SnackBar* bar = SnackBar::of(*widget.window());
    return bar ? bar->message() : QString();
}

QPushButton* ConsoleScreenTest::buttonLabelled(const QWidget& root, const QString& label) {
    // Visibility is judged relative to root, so buttons on a hidden part of the screen are passed
    // over; the first match wins.
    for (auto* button : root.findChildren<QPushButton*>())
        if (button->text() == label && button->isVisibleTo(&root)) return button;
    return nullptr;
}

void ConsoleScreenTest::click(QPushButton* button) {
    // A null button, as buttonLabelled returns when nothing matches, fails here before the click
    // can use it.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

QStringList ConsoleScreenTest::texts(const QWidget& root) {
    QStringList all;
    for (const auto* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root) && !label->text().isEmpty()) all.append(label->text());
    return all;
}

} // namespace morvik::testing
