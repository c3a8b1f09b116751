/*
 * Puts the fee ledger of the signed-in user into a slot, or a message when there is none. One
 * lambda builds the content both for the first showing and for each change of user.
 */
#include "app/features/portals/presentation/student/student_portal_fees_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/features/fees/presentation/student_fee_ledger_screen.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

StudentPortalFeesScreen::StudentPortalFeesScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), body_(new ContentSlot) {
    setObjectName(QStringLiteral("studentPortalFeesScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body_);
    const auto render = [this](const std::optional<AppUser>& user) {
        if (!user) return body_->setContent(centredMessage(QStringLiteral("User not authenticated.")));
        // A new ledger is made for each user, since the uid is fixed at its construction.
        body_->setContent(new StudentFeeLedgerScreen(container_, user->uid));
    };
    scope_.watch(signedInUserProvider, render);
    // Fills the slot at once, without waiting for the user to change.
    render(container_.read(signedInUserProvider));
}

} // namespace morvik
