/*
 * Shows the signed-in user's chat rooms as rows and starts direct chats from a typed user id. The
 * constructor builds the frame once; from then on each value of chatRoomsProvider replaces the
 * whole body with a busy indicator, an error, a text for no rooms or a new list. Tapping a row and
 * starting a chat both end by pushing the location from roomLocation, so this screen never creates
 * the room screen itself.
 */
#include "app/features/chat/presentation/chat_list_screen.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/features/chat/presentation/chat_providers.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {
constexpr int chatRowSpacing = 8;
constexpr int newChatDialogWidth = 420;
} // namespace

// For participants [a, b] the result is b for user a and a for user b. A room that holds only the
// user gives "Unknown", and in a group only the first other id counts.
QString ChatListScreen::otherParticipant(const ChatRoom& room, const QString& userId) {
    for (const QString& id : room.participantIds)
        if (id != userId) return id;
    return unknownParticipant;
}

// The fallback title covers only an absent group name; a name that is present but empty is used as
// it is.
QString ChatListScreen::roomTitle(const ChatRoom& room, const QString& userId) {
    if (room.type == groupChatRoomType) return room.name.value_or(groupChatTitle);
    return QStringLiteral("User ") + otherParticipant(room, userId);
}

// The id becomes the last path segment, which chatRoomPage gets back as its "roomId" parameter, so
// the prefix here and the route's path have to change together.
QString ChatListScreen::roomLocation(const QString& roomId) {
    return QStringLiteral("/dashboard/chat/") + roomId;
}

ChatListScreen::ChatListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), body_(new ContentSlot) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new ScreenScaffold;
    scaffold->column()->addWidget(body_, 1);
    newChat_ = new FilledIconButton(QStringLiteral("message"), newChatTitle, [this] { openNewChatDialog(); });
    newChat_->setObjectName(QStringLiteral("newChatButton"));
    scaffold->addFloatingButton(newChat_);
    column->addWidget(scaffold);
    // The explicit render below fills the body from the provider's current value, so the first
    // display does not depend on the watch calling back at once.
    scope_.watch(chatRoomsProvider, [this](const AsyncValue<std::vector<ChatRoom>>& rooms) { render(rooms); });
    render(container.read(chatRoomsProvider));
}

QWidget* ChatListScreen::content() const {
    return body_->content();
}

QString ChatListScreen::userId() const {
    const std::optional<AppUser> user = scope_.container().read(signedInUserProvider);
    return user ? user->uid : QString();
}

void ChatListScreen::render(const AsyncValue<std::vector<ChatRoom>>& rooms) {
    rooms.when([this] { body_->setContent(centredBusyIndicator()); },
               [this](const Failure& failure) {
                   body_->setContent(centredMessage(QStringLiteral("Error: ") + failure.toString()));
               },
               [this](const std::vector<ChatRoom>& list) {
                   body_->setContent(list.empty() ? centredMessage(emptyText) : buildRooms(list));
               });
}

// Called with at least one room, since render shows emptyText for an empty list. The user is read
// once, so all rows are built for the same user.
QWidget* ChatListScreen::buildRooms(const std::vector<ChatRoom>& rooms) {
    const QString user = userId();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("chatRoomList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(chatRowSpacing);
    for (const ChatRoom& room : rooms) {
        const QString other = otherParticipant(room, user);
        // The avatar letter comes from the other participant even in a group: "maria" gives "M",
        // and the "Unknown" fallback gives "U". simplified() folds line breaks and runs of spaces
        // into single spaces, so a multi-line last message reads as one line. The tap handler
        // holds the location by value because the room reference does not outlive this build.
        column->addWidget(new ListTile({.leading = other.isEmpty() ? nullptr : letterAvatar(other.left(1).toUpper()),
                                        .title = roomTitle(room, user),
                                        .subtitle = room.lastMessageText.value_or(noLastMessageText).simplified(),
                                        .onTap = [this, location = roomLocation(room.id)] {
                                            scope_.container().read(appRouterProvider)->push(location);
                                        }}));
    }
    column->addStretch();
    return list;
}

// open() returns without waiting for an answer, so the caller receives a dialog that is still
// showing. The dialog deletes itself once closed, and the pointer must not be used after that.
FormDialog* ChatListScreen::openNewChatDialog() {
    auto* dialog = new FormDialog(newChatTitle, newChatDialogWidth, this, FormDialog::ContentScroll::fixed);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* field = new MorvikTextField({.hint = newChatHint});
    field->setObjectName(QStringLiteral("newChatUserField"));
    dialog->content()->addWidget(field);
    dialog->addClosingButton(cancelLabel, QDialog::Rejected);
    dialog->addButton(startLabel, [this, dialog, field] {
        // The text is copied out before accept(), because closing leads to the deletion of the
        // dialog and its field. Blank input returns early and leaves the dialog open.
        const QString other = field->text().trimmed();
        if (other.isEmpty()) return;
        dialog->accept();
        startChat(other);
    });
    dialog->open();
    return dialog;
}

void ChatListScreen::startChat(const QString& otherUserId) {
    const std::shared_ptr<ChatRepository> repository = scope_.container().read(chatRepositoryProvider);
    // A missing repository is turned into a failure of the same type as the call's result, so one
    // check below handles both cases and the room is opened only on success.
    const FailureOr<ChatRoom> room = repository ? repository->createOrGetDirectChatRoom(userId(), otherUserId)
                                                : FailureOr<ChatRoom>(documentDatabaseUnavailable());
    if (!room) {
        showSnackBar(*this, room.failure().message);
        return;
    }
    scope_.container().read(appRouterProvider)->push(roomLocation(room->id));
}

} // namespace morvik
