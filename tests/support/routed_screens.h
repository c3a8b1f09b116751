#pragma once

#include "app/core/presentation/snack_bar.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"

#include "support/event_loop.h"
#include "support/signed_in_container.h"

#include <QtCore/QSize>
#include <QtWidgets/QLabel>

#include <memory>
#include <optional>

// Header only: the screen tests of the features share it.
namespace morvik::testing {

// The snack bar over `host` or, when it shows none, over the first widget it hosts (a page or dialog that
// puts its messages over itself); null when none shows.
inline SnackBar* shownSnackBar(const QWidget& host) {
    if (SnackBar* bar = SnackBar::of(host)) return bar;
    for (const QWidget* hosted : host.findChildren<QWidget*>())
        if (SnackBar* bar = SnackBar::of(*hosted)) return bar;
    return nullptr;
}

// The message of `shownSnackBar(host)`, or empty.
inline QString shownSnackMessage(const QWidget& host) {
    const SnackBar* bar = shownSnackBar(host);
    return bar ? bar->message() : QString();
}

// The page of a location outside the tested area: a label showing the whole location, query included.
inline QWidget* locationLabelPage(const RouteState& state) {
    return new QLabel(state.uri.toString());
}
inline Route locationLabelRoute(const QString& pattern) {
    return Route{.pattern = pattern, .page = locationLabelPage};
}

// A signed-in container whose router (the test's own routes, given through `appRouterProvider` at
// `start`) shows its pages in a window, as the program's root does.
class RoutedScreens : public SignedInContainer {
public:
    explicit RoutedScreens(std::optional<AppUser> user) : SignedInContainer(std::move(user)) {}
    RoutedScreens(std::optional<AppUser> user, std::shared_ptr<DocumentDatabase> documents)
        : SignedInContainer(std::move(user), std::move(documents)) {}
    // The pages go before the container they read.
    ~RoutedScreens() { window.reset(); }

    AppRouter& router() { return *container().read(appRouterProvider); }
    QString location() { return router().current().state.matchedLocation; }
    void go(const QString& to) {
        router().go(to);
        drainEvents();
    }
    template <class Screen> Screen* page() { return qobject_cast<Screen*>(window->currentPage()); }
    SnackBar* snackBar() { return shownSnackBar(*window); }
    QString snackMessage() { return shownSnackMessage(*window); }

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
