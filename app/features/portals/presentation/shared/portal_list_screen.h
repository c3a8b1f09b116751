#pragma once

#include "app/core/session/app_user.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/portals/presentation/shared/portal_list.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace morvik {

class ListRefresh;

// A portal page that is one list filling the page, below whatever the page puts above it. F5 and the
// wheel turned on past the top of the list read the page's records again.
class PortalListScreen : public QWidget {
    Q_OBJECT

public:
    PortalListScreen(ProviderContainer& container, PortalListOptions options, std::function<void()> refresh,
                     QWidget* parent = nullptr);

    PortalList* list() const { return list_; }
    ListRefresh* refresh() const { return refresh_; }

protected:
    ProviderContainer& container() const { return container_; }
    // The page's column: what goes above the list is inserted before it.
    QVBoxLayout* column() const { return column_; }

    // Shows `provider` through `render` now and whenever it changes.
    template <class P, class Render> void follow(const P& provider, Render render) {
        follows_.watch(provider, [render](const typename P::Value& value) { render(value); });
        render(container_.read(provider));
    }
    // Follows what `followFor` follows for the signed-in user, afresh when the user changes; with nobody
    // signed in the page shows only `signedOutText` in the centre.
    void followSignedInUser(const QString& signedOutText, std::function<void(const AppUser&)> followFor);

private:
    ProviderContainer& container_;
    ConsumerScope userScope_;
    ConsumerScope follows_;
    ListRefresh* refresh_;
    PortalList* list_;
    QVBoxLayout* column_;
};

} // namespace morvik
