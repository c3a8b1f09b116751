/*
 * Gives the fee screen tests a signed-in user, a fake fee repository and a real router with the
 * fee routes. A test calls open() first, which builds and shows the window and goes to a location;
 * the other helpers then read widgets from the page on display. Navigation drains the event loop,
 * so queued page changes and loads have run before a test looks.
 */
#pragma once

#include "app/features/fees/presentation/fee_routes.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/features/fees/presentation/fee_providers.h"

#include "fee_fake_repository.h"
#include "support/event_loop.h"
#include "support/signed_in_container.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

// Header only: the fee home, structure and report screen tests share this harness.
namespace morvik::testing {

// The fee pages under their routes for an accountant (or another role) of school A, over a fake repository.
class FeeScreensTest : public ::testing::Test {
protected:
    // A derived fixture can pass another role to see the pages as that user.
    explicit FeeScreensTest(UserRole role = UserRole::accountant) : env_(role) {}

    // Must come before the helpers that look at the page, because the window does not exist until
    // then. The size is fixed so the layout does not depend on the platform's default.
    void open(const QString& location) {
        window_ = std::make_unique<RouterPageStack>(env_.container().read(appRouterProvider));
        window_->resize(1000, 800);
        window_->show();
        go(location);
    }
    AppRouter& router() { return *env_.container().read(appRouterProvider); }
    QString location() { return router().current().state.matchedLocation; }
    void go(const QString& to) {
        router().go(to);
        drainEvents();
    }
    QWidget* page() { return window_->currentPage(); }
    // Labels are matched by object name, so the result does not depend on where they sit in the
    // layout.
    QStringList texts(const QString& objectName) {
        QStringList found;
        for (QLabel* label : page()->findChildren<QLabel*>(objectName))
            found << label->text();
        return found;
    }
    std::vector<ListTile*> tiles() {
        std::vector<ListTile*> all;
        for (ListTile* tile : page()->findChildren<ListTile*>())
            all.push_back(tile);
        return all;
    }
    // Reads the message a page shows in its content slot, or an empty text when there is none.
    QString centredText() {
        auto* slot = page()->findChild<ContentSlot*>();
        auto* label = slot && slot->content() ? slot->content()->findChild<QLabel*>() : nullptr;
        // findChild searches descendants and not the widget itself, so content that is itself a
        // label needs this second look.
        if (!label && slot) label = qobject_cast<QLabel*>(slot->content());
        return label ? label->text() : QString();
    }

    class Environment : public testing::SignedInContainer {
    public:
        explicit Environment(UserRole role)
            : SignedInContainer(
                  AppUser{.uid = QStringLiteral("acc-1"), .role = role, .schoolId = QStringLiteral("A")}) {
            // Called in the constructor body because the fake repository is a member, not yet
            // built while the base class is being constructed.
            start({feeRepositoryProvider.overrideWithValue(fees), appRouterProvider.overrideWith([](Ref& ref) {
                       ProviderContainer& container = ref.container();
                       // Stands in for the ledger page, so a test can follow navigation there
                       // without building it.
                       const auto stub = [](const RouteState&) -> QWidget* { return new QLabel("elsewhere"); };
                       std::vector<Route> routes{
                           {.pattern = "/dashboard/financials",
                            .page = feeDashboardPage(container),
                            .children = {{.pattern = "structures", .page = feeStructureListPage(container)},
                                         {.pattern = "reports", .page = feeReportsPage(container)},
                                         {.pattern = "ledgers", .page = stub}}}};
                       return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                          QStringLiteral("/dashboard/financials"));
                   })});
        }
        // Shared with the container, so a test can prepare or inspect the same repository the
        // pages use.
        std::shared_ptr<testing::FeeFakeRepository> fees = std::make_shared<testing::FeeFakeRepository>();
    };

    Environment env_;
    // Declared after the environment so that it is destroyed first: the page stack uses the router
    // held by the container.
    std::unique_ptr<RouterPageStack> window_;
};

} // namespace morvik::testing
