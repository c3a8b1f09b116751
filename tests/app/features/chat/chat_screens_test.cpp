/*
 * Runs the chat list and chat room screens under a real router, with a scripted store in place of
 * the chat repository. A test fills in the store's rooms, messages or failure, opens a location
 * through ChatScreensEnvironment and then reads labels, tiles and bubbles or works the controls.
 * What the screens ask for is recorded in the store and checked there. The script has to be set
 * before the page is opened, because the store answers a watch once and keeps no listener.
 */
#include "app/features/chat/presentation/chat_list_screen.h"
#include "app/features/chat/presentation/chat_room_screen.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/state/clock_provider.h"
#include "app/features/chat/presentation/chat_providers.h"
#include "app/features/chat/presentation/chat_routes.h"

#include "support/event_loop.h"
#include "support/signed_in_container.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::drainEvents;

// A chat store that answers what a test scripts and records what the screens ask of it.
class ScriptedChatRepository final : public ChatRepository {
public:
    // Answers inside the call, before the subscription is returned. The listener is not kept, so
    // rooms changed later do not reach a screen that is already open.
    Subscription watchChatRooms(const QString&, ChatRoomsListener listener) override {
        if (readFailure)
            listener(*readFailure);
        else
            listener(rooms);
        return {};
    }
    // The room id is ignored: whichever room is opened gets the same messages.
    Subscription watchMessages(const QString&, ChatMessagesListener listener) override {
        if (readFailure)
            listener(*readFailure);
        else
            listener(messages);
        return {};
    }
    // The message is only recorded, not added to `messages`, so sending does not make a bubble
    // appear.
    FailureOr<void> sendMessage(const ChatMessage& message) override {
        sent.push_back(message);
        return {};
    }
    // Recorded as "current>other", for example "me>p2", so one string shows both ids and their
    // order.
    FailureOr<ChatRoom> createOrGetDirectChatRoom(const QString& current, const QString& other) override {
        started << current + QLatin1Char('>') + other;
        return startResult;
    }
    // Recorded as "room/user", for example "r1/me"; repeated calls add repeated entries, which
    // lets a test count them.
    FailureOr<void> markRoomAsRead(const QString& roomId, const QString& userId) override {
        markedRead << roomId + QLatin1Char('/') + userId;
        return {};
    }

    std::vector<ChatRoom> rooms;
    std::vector<ChatMessage> messages;
    // When set, every list read answers it.
    std::optional<Failure> readFailure;
    // The id differs from the ids typed in the tests, so arriving at "new-room" proves that the
    // screen followed the answer and not the input.
    FailureOr<ChatRoom> startResult = ChatRoom{.id = "new-room", .participantIds = {"me", "p2"}, .type = "direct"};
    std::vector<ChatMessage> sent;
    QStringList started;
    QStringList markedRead;
};

// The chat pages under the router for "me" (or nobody), over the scripted store.
class ChatScreensEnvironment : public testing::SignedInContainer {
public:
    // The container is started in the body, not by the base class, because `chat` is a member and
    // does not exist until the base is constructed.
    explicit ChatScreensEnvironment(std::optional<AppUser> user) : SignedInContainer(std::move(user)) {
        start({chatRepositoryProvider.overrideWithValue(std::shared_ptr<ChatRepository>(chat)),
               hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&clock()),
               appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   // The room route is a child of the list's, so "/dashboard/chat/r1" opens the
                   // room page with "r1" as its `roomId`.
                   std::vector<Route> routes{
                       {.pattern = "/home", .page = [](const RouteState&) -> QWidget* { return new QLabel("home"); }},
                       {.pattern = "/dashboard/chat",
                        .page = chatListPage(container),
                        .children = {{.pattern = ":roomId", .page = chatRoomPage(container)}}}};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/home"));
               })});
        // The page stack takes the router from the container, so it can only be made after start()
        // has installed the overrides.
        stack = std::make_unique<RouterPageStack>(container().read(appRouterProvider));
        stack->resize(900, 700);
        stack->show();
        drainEvents();
    }

    AppRouter& router() { return *container().read(appRouterProvider); }
    // The screens get this same clock through clockProvider, so a test can compare timestamps for
    // equality.
    QDateTime now() const { return clock().now(); }
    // Gives the screen whether it is the page itself or sits somewhere inside it, and null when
    // the location shows no such screen, so callers check before use.
    template <class Screen> Screen* open(const QString& location) {
        router().go(location);
        drainEvents();
        QWidget* page = stack->currentPage();
        if (auto* screen = qobject_cast<Screen*>(page)) return screen;
        return page ? page->findChild<Screen*>() : nullptr;
    }

    std::shared_ptr<ScriptedChatRepository> chat = std::make_shared<ScriptedChatRepository>();
    // Declared last and therefore destroyed first: the pages go while the store and the container
    // they work with still exist.
    std::unique_ptr<RouterPageStack> stack;
};

AppUser me() {
    return AppUser{.uid = QStringLiteral("me"), .role = UserRole::teacher, .schoolId = QStringLiteral("s1")};
}

// Labels that are hidden or empty are left out, so a comparison with a one-element list means that
// nothing else is written there.
QStringList labelTexts(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (label->isVisibleTo(&widget) && !label->text().isEmpty()) texts << label->text();
    return texts;
}

TEST(ChatListScreenTest, RowsNameTheOtherParticipantOrTheGroup) {
    ChatScreensEnvironment env(me());
    // The three rooms cover the naming cases: no other participant, a group without a name, and a
    // direct room whose own name must give way to the other participant's id.
    env.chat->rooms = {
        ChatRoom{.id = "self", .participantIds = {"me"}, .type = "direct"},
        ChatRoom{.id = "group", .participantIds = {"me", "p2", "p3"}, .type = "group"},
        ChatRoom{.id = "named",
                 .participantIds = {"me", "p2"},
                 .type = "direct",
                 .name = "Ignored",
                 .lastMessageText = "See you"},
    };
    auto* screen = env.open<ChatListScreen>("/dashboard/chat");
    ASSERT_TRUE(screen);
    const auto tiles = screen->content()->findChildren<ListTile*>();
    ASSERT_EQ(tiles.size(), 3);
    struct Row {
        QString title;
        QString subtitle;
        QString avatar;
    };
    // The avatar is not simply the title's first letter: "Group Chat" and "User p2" both expect
    // "P".
    const std::vector<Row> expected{
        {"User Unknown", "No messages yet", "U"}, {"Group Chat", "No messages yet", "P"}, {"User p2", "See you", "P"}};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(tiles[index]->title(), expected[index].title);
        EXPECT_EQ(tiles[index]->subtitle(), expected[index].subtitle);
        ASSERT_TRUE(tiles[index]->leading());
        EXPECT_EQ(tiles[index]->leading()->accessibleName(), expected[index].avatar);
    }
    // The row is opened by keyboard alone: its card takes the focus and Return acts as a click
    // would. The third row belongs to the room "named", whose id ends the location.
    tiles[2]->card()->setFocus();
    QTest::keyClick(tiles[2]->card(), Qt::Key_Return);
    drainEvents();
    EXPECT_EQ(env.router().current().state.matchedLocation, "/dashboard/chat/named");
}

TEST(ChatListScreenTest, NoRoomsShowsTheEmptyText) {
    ChatScreensEnvironment env(me());
    auto* screen = env.open<ChatListScreen>("/dashboard/chat");
    ASSERT_TRUE(screen);
    // The store's room list is empty by default, and the hint has to be the only text in the
    // content.
    EXPECT_EQ(labelTexts(*screen->content()), QStringList{"No messages yet."});
}

// A list the store cannot read says so; it never looks like a school without messages.
TEST(ChatScreensTest, AFailedReadShowsItsErrorNotAnEmptyList) {
    ChatScreensEnvironment env(me());
    env.chat->readFailure = GenericFailure(QStringLiteral("Offline chat rooms: disk I/O error"));
    auto* list = env.open<ChatListScreen>("/dashboard/chat");
    ASSERT_TRUE(list);
    EXPECT_EQ(labelTexts(*list->content()), QStringList{"Error: GenericFailure: Offline chat rooms: disk I/O error"});
    // Rooms and messages share one scripted failure, so it is replaced between the two openings to
    // tell which read each screen reports.
    env.chat->readFailure = GenericFailure(QStringLiteral("Failed to parse messages: text"));
    auto* room = env.open<ChatRoomScreen>("/dashboard/chat/r1");
    ASSERT_TRUE(room);
    // The whole room page is searched here, not just its content, so the error may stand among
    // other labels.
    EXPECT_TRUE(labelTexts(*room).contains("Error: GenericFailure: Failed to parse messages: text"))
        << labelTexts(*room).join('|').toStdString();
}

TEST(ChatListScreenTest, TheNewChatDialogStartsOnlyWithAnIdAndShowsAFailure) {
    ChatScreensEnvironment env(me());
    auto* screen = env.open<ChatListScreen>("/dashboard/chat");
    ASSERT_TRUE(screen);
    FormDialog* dialog = screen->openNewChatDialog();
    auto* field = dialog->findChild<MorvikTextField*>();
    // Blanks alone count as no id: the dialog stays and the store is not asked.
    field->setText("   ");
    dialog->button("Start")->click();
    drainEvents();
    EXPECT_TRUE(dialog->isVisible()) << "blanks keep the dialog open";
    EXPECT_TRUE(env.chat->started.isEmpty());
    // The blanks around the id are trimmed, so the store is asked for "me>p2".
    field->setText("  p2 ");
    dialog->button("Start")->click();
    drainEvents();
    EXPECT_EQ(env.chat->started, QStringList{"me>p2"});
    EXPECT_EQ(env.router().current().state.matchedLocation, "/dashboard/chat/new-room");

    // The successful start led to the new room, so the list is opened again for the failing
    // attempt.
    auto* list = env.open<ChatListScreen>("/dashboard/chat");
    env.chat->startResult = GenericFailure("Failed to create or get chat room: permission-denied");
    dialog = list->openNewChatDialog();
    dialog->findChild<MorvikTextField*>()->setText("ghost");
    dialog->button("Start")->click();
    drainEvents();
    // The snack bar belongs to the window, not to the list, and must exist before its message is
    // read. The location stays at the list because there is no room to go to.
    ASSERT_TRUE(SnackBar::of(*list->window()));
    EXPECT_EQ(SnackBar::of(*list->window())->message(), "Failed to create or get chat room: permission-denied");
    EXPECT_EQ(env.router().current().state.matchedLocation, "/dashboard/chat");
}

TEST(ChatRoomScreenTest, BubblesStartFromTheNewestAtTheBottomOwnOnTheRight) {
    ChatScreensEnvironment env(me());
    const QDateTime at(QDate(2026, 6, 1), QTime(9, 0));
    // The store delivers the newest message first, as the screen expects it; the bubbles come out
    // in the opposite order, from the oldest to the newest.
    env.chat->messages = {
        ChatMessage{.id = "3", .roomId = "r1", .senderId = "p2", .text = "newest", .timestamp = at.addSecs(2)},
        ChatMessage{.id = "2", .roomId = "r1", .senderId = "me", .text = "mine", .timestamp = at.addSecs(1)},
        ChatMessage{.id = "1", .roomId = "r1", .senderId = "p2", .text = "oldest", .timestamp = at},
    };
    auto* screen = env.open<ChatRoomScreen>("/dashboard/chat/r1");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->roomId(), "r1");
    QStringList order;
    // The object name tells whose bubble it is: "ownChatBubble" for messages sent by "me",
    // "otherChatBubble" for the rest.
    for (const QLabel* bubble : screen->content()->findChildren<QLabel*>())
        order << bubble->objectName() + ':' + bubble->text();
    EXPECT_EQ(order, QStringList({"otherChatBubble:oldest", "ownChatBubble:mine", "otherChatBubble:newest"}));
}

TEST(ChatRoomScreenTest, SendsTrimmedTextOnEnterAndByButtonButNeverBlanks) {
    ChatScreensEnvironment env(me());
    auto* screen = env.open<ChatRoomScreen>("/dashboard/chat/r1");
    ASSERT_TRUE(screen);
    EXPECT_EQ(labelTexts(*screen->content()), QStringList{"No messages here yet."});
    screen->messageField()->setText("   ");
    screen->sendButton()->click();
    EXPECT_TRUE(env.chat->sent.empty());
    EXPECT_EQ(screen->messageField()->text(), "   ") << "a blank message keeps the field";
    screen->messageField()->setText(" Hello ");
    // The key goes to the line edit inside the field, since that is the widget that takes typing.
    QTest::keyClick(screen->messageField()->lineEdit(), Qt::Key_Return);
    screen->messageField()->setText("Again");
    screen->sendButton()->click();
    ASSERT_EQ(env.chat->sent.size(), 2u);
    EXPECT_EQ(env.chat->sent[0].text, "Hello");
    EXPECT_EQ(env.chat->sent[0].roomId, "r1");
    EXPECT_EQ(env.chat->sent[0].senderId, "me");
    EXPECT_FALSE(env.chat->sent[0].isRead);
    // Both messages carry the clock's one reading, so their ids cannot be made from the time
    // alone.
    EXPECT_EQ(env.chat->sent[0].timestamp, env.now());
    EXPECT_EQ(env.chat->sent[1].timestamp, env.chat->sent[0].timestamp);
    EXPECT_NE(env.chat->sent[1].id, env.chat->sent[0].id) << "two messages of one millisecond";
    EXPECT_TRUE(screen->messageField()->text().isEmpty());
}

TEST(ChatRoomScreenTest, MarksTheRoomReadOncePerOpeningAndNeverWhenSignedOut) {
    ChatScreensEnvironment env(me());
    env.open<ChatRoomScreen>("/dashboard/chat/r1");
    // open() has already handled the pending events; this further turn would bring out a second,
    // delayed marking.
    drainEvents();
    EXPECT_EQ(env.chat->markedRead, QStringList{"r1/me"});
    // Going to the list leaves the room, so the next opening counts as a new one and adds a
    // second, equal entry.
    env.open<ChatListScreen>("/dashboard/chat");
    env.open<ChatRoomScreen>("/dashboard/chat/r1");
    drainEvents();
    EXPECT_EQ(env.chat->markedRead, QStringList({"r1/me", "r1/me"}));

    // A separate environment with its own store, so the entries above do not count. The router has
    // no redirect, so the room page opens even with nobody signed in.
    ChatScreensEnvironment signedOut(std::nullopt);
    auto* screen = signedOut.open<ChatRoomScreen>("/dashboard/chat/r1");
    ASSERT_TRUE(screen);
    drainEvents();
    EXPECT_TRUE(signedOut.chat->markedRead.isEmpty());
}

} // namespace
} // namespace morvik
