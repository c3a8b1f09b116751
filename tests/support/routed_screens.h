#pragma once

#include "app/core/presentation/snack_bar.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"

#include "support/event_loop.h"
#include "support/signed_in_container.h"

#include <QtCore/QSize>

#include <memory>
#include <optional>

// Header only: the screen tests of the registers share it.
namespace morvik::testing {

// A signed-in container whose router (the test's own routes, given through `appRouterProvider` at
// `start`) shows its pages in a window, as the program's root does.
class RoutedScreens : public SignedInContainer {
public:
    explicit RoutedScreens(std::optional<AppUser> user) : SignedInContainer(std::move(user)) {}
    // The pages go before the container they read.
    ~RoutedScreens() { window.reset(); }

    AppRouter& router() { return *container().read(appRouterProvider); }
    QString location() { return router().current().state.matchedLocation; }
    void go(const QString& to) {
        router().go(to);
        drainEvents();
    }
    template <class Screen> Screen* page() { return qobject_cast<Screen*>(window->currentPage()); }
    // The message of the window's snack bar, or empty.
    QString snackMessage() {
        SnackBar* bar = SnackBar::of(*window);
        return bar ? bar->message() : QString();
    }

    std::unique_ptr<RouterPageStack> window;

protected:
    // After `start`: the router's pages in a window of `size`, shown.
    void showWindow(QSize size = {1000, 700}) {
        window = std::make_unique<RouterPageStack>(container().read(appRouterProvider));
        window->resize(size);
        window->show();
    }
};

} // namespace morvik::testing
