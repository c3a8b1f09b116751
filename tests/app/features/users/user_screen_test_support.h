/*
 * Sets up the user management screens in a real window over a provider container whose repository
 * and router are replaced for the test. A test opens a location with go(), which handles events
 * but leaves the repository's pauses pending, and then calls wait() to let the answers in, so it
 * can look at a page both before and after its data arrives. The id helpers below build the
 * expected lists for the screen and repository tests alike.
 */
#pragma once

#include "app/core/async/delay_scheduler.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/shell/routes/dashboard_areas.h"
#include "app/core/state/provider_container.h"
#include "morvik/platform/clock.h"
#include "app/features/users/data/user_repository_impl.h"
#include "app/features/users/presentation/user_providers.h"
#include "app/features/users/presentation/widgets/user_list_item.h"

#include "support/event_loop.h"

#include <QtWidgets/QLabel>

#include <memory>
#include <vector>

namespace morvik::testing {

// The user management routes as the route table has them, a page elsewhere to leave them for, and a
// repository whose pauses pass only when the test says so. Every repository the screens open is fresh.
class UserScreensEnvironment {
public:
    explicit UserScreensEnvironment(const QString& location = QStringLiteral("/dashboard/users")) {
        // The repository override captures this and uses delays_ and clock_ whenever the provider
        // builds one, so the environment must stay where it was constructed.
        container_ = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
            userRepositoryProvider.overrideWith([this](Ref&) -> std::shared_ptr<UserRepository> {
                return std::make_shared<UserRepositoryImpl>(delays_, clock_);
            }),
            appRouterProvider.overrideWith([location](Ref& ref) {
                // The location is captured by value because this runs when the router is first
                // read, not when the override is made.
                std::vector<Route> routes{usersArea(ref.container()),
                                          Route{.pattern = QStringLiteral("/dashboard/library"),
                                                .page = [](const RouteState&) -> QWidget* { return new QLabel; }}};
                return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{}, location);
            }),
        });
        // Reading the router here builds it, so the start location is already set when the window
        // appears.
        window_ = std::make_unique<RouterPageStack>(container_->read(appRouterProvider));
        window_->resize(900, 700);
        window_->show();
    }

    ProviderContainer& container() { return *container_; }
    AppRouter& router() { return *container_->read(appRouterProvider); }
    QWidget& window() { return *window_; }
    ManualClock& clock() { return clock_; }
    QString location() { return router().current().state.matchedLocation; }
    // Null when the current page is of another type, so a test can also use it to check which
    // screen is shown.
    template <class Screen> Screen* page() { return qobject_cast<Screen*>(window_->currentPage()); }

    void go(const QString& location) {
        router().go(location);
        drainEvents();
    }
    // Lets the repository's pauses pass and the answers reach the screens.
    void wait(std::chrono::milliseconds pause = UserRepositoryImpl::listDelay) {
        delays_.advance(pause);
        drainEvents();
    }

    // The ids of the users the shown page lists, top to bottom.
    std::vector<QString> listedIds() {
        std::vector<QString> ids;
        if (window_->currentPage() == nullptr) return ids;
        for (const UserListItem* item : window_->currentPage()->findChildren<UserListItem*>())
            ids.push_back(item->user().id);
        return ids;
    }
    // Null when no item has the id. A page must be shown, since unlike listedIds() this does not
    // check for one.
    UserListItem* listItem(const QString& id) {
        for (UserListItem* item : window_->currentPage()->findChildren<UserListItem*>())
            if (item->user().id == id) return item;
        return nullptr;
    }

private:
    // Declared before the container and the window, so that both are gone before the clock and
    // scheduler they depend on. The window comes last because it shows the container's router.
    ManualClock clock_{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    ManualDelayScheduler delays_{&clock_};
    std::unique_ptr<ProviderContainer> container_;
    std::unique_ptr<RouterPageStack> window_;
};

// Keeps the order given: {2, 8} becomes user_2, user_8.
inline std::vector<QString> userIds(std::initializer_list<int> numbers) {
    std::vector<QString> ids;
    for (const int n : numbers)
        ids.push_back(QStringLiteral("user_") + QString::number(n));
    return ids;
}

// Both ends are included, so 0 to 19 makes a full page of 20 ids. When first is greater than last
// the list is empty.
inline std::vector<QString> userIdRange(int first, int last) {
    std::vector<QString> ids;
    for (int n = first; n <= last; ++n)
        ids.push_back(QStringLiteral("user_") + QString::number(n));
    return ids;
}

} // namespace morvik::testing
