#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QStackedLayout;

namespace morvik {

class AppRouter;
struct Route;
struct RouteEntry;

// Shows the router's top page, built afresh on every navigation: the matched route's page inside the
// frames of its outer routes, or the error page where no route serves the location.
class RouterPageStack final : public QWidget {
public:
    explicit RouterPageStack(std::shared_ptr<AppRouter> router, QWidget* parent = nullptr);

    QWidget* currentPage() const;

private:
    void showTop();
    // The page with its frames; a frame still shown for the same frame route takes the page instead.
    QWidget* buildPage(const RouteEntry& entry);
    QWidget* errorPage(const RouteEntry& entry);

    std::shared_ptr<AppRouter> router_;
    QStackedLayout* layout_;
    // The outermost frame route of the page shown now, if it has one.
    const Route* shownFrameRoute_ = nullptr;
};

} // namespace morvik
