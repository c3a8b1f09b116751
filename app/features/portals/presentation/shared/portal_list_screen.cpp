/*
 * Joins a list, its refresh and two watch scopes into one page. userScope_ holds the watch on the
 * signed-in user and follows_ holds what is read for that user, so the second can be cleared on a
 * change of user without losing the first.
 */
#include "app/features/portals/presentation/shared/portal_list_screen.h"

#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

PortalListScreen::PortalListScreen(ProviderContainer& container, PortalListOptions options,
                                   std::function<void()> refresh, QWidget* parent)
    : QWidget(parent), container_(container), userScope_(container), follows_(container),
      refresh_(new ListRefresh(*this, std::move(refresh))), list_(new PortalList(std::move(options))),
      column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(list_, 1);
    list_->setRefresh(refresh_);
}

void PortalListScreen::followSignedInUser(const QString& signedOutText, std::function<void(const AppUser&)> followFor) {
    auto render = [this, signedOutText, followFor = std::move(followFor)](const std::optional<AppUser>& user) {
        // Clearing comes first, so that nothing followed for the previous user can draw over the
        // next user's rows or the signed-out text.
        follows_.clear();
        if (!user) return list_->slot()->setContent(centredMessage(signedOutText));
        followFor(*user);
    };
    userScope_.watch(signedInUserProvider, render);
    render(container_.read(signedInUserProvider));
}

} // namespace morvik
