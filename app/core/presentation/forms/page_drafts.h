#pragma once

#include "app/core/state/provider.h"

#include <QtCore/QMetaObject>
#include <QtCore/QString>

#include <any>
#include <memory>
#include <optional>

namespace morvik {

class AppRouter;

// What a form kept of its entries while a page pushed over it (the document upload) is shown. Pages are
// built afresh on every navigation, so the form that comes back when that page goes takes its entries
// from here. One draft is kept: that of the page on top of the router's stack when it was kept; it is
// given up as soon as that page leaves the stack, so a form opened later starts empty.
class PageDrafts {
public:
    PageDrafts() = default;
    PageDrafts(const PageDrafts&) = delete;
    PageDrafts& operator=(const PageDrafts&) = delete;
    ~PageDrafts();

    template <class Draft> void keep(AppRouter& router, Draft draft) { keepAny(router, std::move(draft)); }
    // The draft of the page the router shows on top now, taken out; none when it is not that page or the
    // draft is of another kind.
    template <class Draft> std::optional<Draft> take(const AppRouter& router) {
        std::any taken = takeAny(router);
        if (Draft* draft = std::any_cast<Draft>(&taken)) return std::move(*draft);
        return std::nullopt;
    }

private:
    void keepAny(AppRouter& router, std::any draft);
    std::any takeAny(const AppRouter& router);
    void forgetUnlessStacked(const AppRouter& router);
    void forget();

    std::any draft_;
    QString location_;
    std::size_t depth_ = 0;
    QMetaObject::Connection watching_;
};

// Kept for the program's life: the form goes before the page that comes back builds a new one.
extern const Provider<std::shared_ptr<PageDrafts>> pageDraftsProvider;

} // namespace morvik
