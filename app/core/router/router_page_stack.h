#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QStackedLayout;

namespace morvik {

class AppRouter;
struct RouteEntry;

// Shows the router's top page, built afresh on every navigation: the matched route's page inside the
// frames of its outer routes, or the error page where no route serves the location.
class RouterPageStack final : public QWidget {
public:
    explicit RouterPageStack(std::shared_ptr<AppRouter> router, QWidget* parent = nullptr);

    QWidget* currentPage() const;

private:
    void showTop();
    QWidget* buildPage(const RouteEntry& entry);

    std::shared_ptr<AppRouter> router_;
    QStackedLayout* layout_;
};

} // namespace morvik
