// Renders the chat and documents screens to PNG files, for a person to look at.
// Usage: chat_documents_screenshots <output folder>
//   chat_<screen>_<width>_<theme>.png for the room list (a direct room with its last message, one without
//   messages and a group), the new-chat dialog over it and one room's conversation, over real rooms and
//   messages under the access rules; documents_<screen>_<width>_<theme>.png for the documents dashboard,
//   the list, the upload form with a picked file and the presets of a staff member's photo, and the
//   previews of an image and of a PDF; at 1000 and 600 pixels wide in the light and dark themes.
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/chat/presentation/chat_list_screen.h"
#include "app/features/chat/presentation/chat_room_screen.h"
#include "app/features/documents/documents_harness.h"
#include "app/shell/routes/dashboard_areas.h"

#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"
#include "support/screenshots.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

using namespace morvik;
using morvik::testing::DocumentsHarness;
using morvik::testing::saveScreenshot;

namespace {

// Draws a small landscape in memory and returns it as PNG bytes, so the image preview has a real
// picture to decode without a file kept beside the program.
QByteArray documentsShotPhoto() {
    QImage image(480, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 320);
    sky.setColorAt(0, QColor(0x4f, 0x8a, 0xd6));
    sky.setColorAt(1, QColor(0xd8, 0xe8, 0xf8));
    // A new QImage starts with undefined pixels; filling the whole rectangle first gives each of
    // them a colour.
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(0x3d, 0x8b, 0x4a));
    painter.setPen(Qt::NoPen);
    // Centre and radii put the top of this ellipse at 420 - 200 = 220, and its middle lies below
    // the 320 pixel high image. Only the crest shows, as a green hill across the full width.
    painter.drawEllipse(QPoint(240, 420), 360, 200);
    painter.setBrush(QColor(0xf6, 0xc9, 0x45));
    painter.drawEllipse(QPoint(380, 70), 36, 36);
    // Painting has to end before the image is saved. Left to the destructor, it would end only
    // when the function returns, after the save.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension to tell it from.
    image.save(&buffer, "PNG");
    return bytes;
}

// A fixed day in May 2026 at 10:00, so the dates on the pictures do not depend on the day of the
// run.
Timestamp documentsShotDay(int day) {
    return Timestamp::fromDateTime(QDateTime(QDate(2026, 5, day), QTime(10, 0)));
}

// Stores four documents that differ in category, file type, size and day. The ids "photo" and
// "policy" are part of the preview locations in documentsShots, so they must be renamed together.
void storeDocumentsShots(DocumentsHarness& env) {
    // This is the one document stored with content, since its preview draws the picture itself.
    // The size is only a stored number and is not taken from the bytes.
    env.store("photo",
              {{"title", "Sports day 2026"},
               {"category", "General"},
               {"fileType", "Image"},
               {"sizeBytes", 182400},
               {"uploadedAt", documentsShotDay(28)}},
              morvik::testing::documentsSchool, "sports_day.png", documentsShotPhoto());
    // The size is exactly 1.5 MB, as 1.5 * 1024 * 1024 = 1572864. This is also the one document
    // marked as a favourite.
    env.store("policy",
              {{"title", "Leave and attendance policy"},
               {"category", "Policy"},
               {"fileType", "PDF"},
               {"sizeBytes", 1572864},
               {"isFavorite", true},
               {"uploadedAt", documentsShotDay(20)},
               {"documentKind", "Other"}},
              morvik::testing::documentsSchool, "leave_policy.pdf");
    env.store("joining",
              {{"title", "Offer letter – R. Menon"},
               {"category", "Joining"},
               {"fileType", "DOCX"},
               {"sizeBytes", 48213},
               {"uploadedAt", documentsShotDay(12)},
               {"documentKind", "JoiningDocuments"}},
              morvik::testing::documentsSchool, "offer_letter.docx");
    env.store("certificate", {{"title", "Science fair certificate"},
                              {"category", "Certificate"},
                              {"fileType", "PDF"},
                              {"sizeBytes", 310000},
                              {"uploadedAt", documentsShotDay(3)}});
}

// Takes the five documents pictures in a window of its own, over a store filled before the first
// screen opens.
bool documentsShots(const QDir& out, const QString& suffix, int width) {
    bool ok = true;
    DocumentsHarness env(morvik::testing::documentsUser(), QSize(width, 720));
    storeDocumentsShots(env);
    // Goes to a location, saves it and folds the result into ok through the reference capture. The
    // upload form does not use it, because a file has to be picked between the two steps.
    const auto shot = [&](const QString& location, const char* name) {
        env.go(location);
        ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("documents_%1_%2").arg(name, suffix)));
    };
    shot("/dashboard/documents", "dashboard");
    shot("/dashboard/documents/list", "list");
    // The query carries the presets: the category, the kind of document and the staff member it
    // belongs to.
    env.go("/dashboard/documents/upload?category=Staff&kind=ProfilePhoto&ownerId=staff-9");
    // The answer is queued before the button is clicked, because the click is what asks for a
    // file. The content is 84 * 1024 = 86016 bytes of filler and not a picture; the form is given
    // a name and a size to show.
    env.selector->answers.push_back(env.localFile("menon_photo.jpg", QByteArray(84 * 1024, 'x')));
    // The button is found by its object name, so renaming it in the form would leave this loop
    // with nothing to click.
    for (QPushButton* button : env.window->findChildren<QPushButton*>(QStringLiteral("chooseFile")))
        button->click();
    morvik::testing::drainEvents();
    ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("documents_upload_") + suffix));
    shot("/dashboard/documents/preview/photo", "preview_image");
    shot("/dashboard/documents/preview/policy", "preview_pdf");
    return ok;
}

// The id "teacher-a" is a participant of all three rooms and the sender of some messages in
// storeConversations, so it must stay the same in both places.
AppUser chattingTeacher() {
    return AppUser{.uid = QStringLiteral("teacher-a"),
                   .firstName = QStringLiteral("Meera"),
                   .lastName = QStringLiteral("Iyer"),
                   .role = UserRole::teacher,
                   .schoolId = QStringLiteral("A")};
}

// The chat area of the route table for a teacher, over the document database under the access rules.
class ChatScreensHarness : public morvik::testing::RuledDocuments, public morvik::testing::RoutedScreens {
public:
    // Both bases get the same teacher. RuledDocuments is built first because the class names it
    // first, whatever the order of this list, so it is ready when the arguments of RoutedScreens
    // are worked out.
    explicit ChatScreensHarness(QSize size)
        : RuledDocuments(chattingTeacher()), RoutedScreens(chattingTeacher(), asSignedInUser()) {
        // Replaces three providers before any screen is built: the offline bootstrap gives null,
        // the clock is the harness's own, so the screens and the stored message times share one
        // idea of now, and the router knows just the chat area and a plain home location, where it
        // starts.
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr),
               clockProvider.overrideWith([this](Ref&) { return static_cast<const Clock*>(&clock()); }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   std::vector<Route> routes{chatArea(ref.container()),
                                             morvik::testing::locationLabelRoute(QStringLiteral("/dashboard/home"))};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/home"));
               })});
        // The rooms are stored before the window is shown, so the first screen already finds them.
        storeConversations();
        showWindow(size);
    }

private:
    void storeConversations() {
        const DocumentDatabase stored = service();
        // Gives three of the participants a user document with their school. The other members of
        // the group, t-2 and t-3, get none.
        for (const char* uid : {"teacher-a", "parent-b", "principal-1"})
            (void)stored.collection("users").doc(uid).set({{"schoolId", "A"}});
        // Takes the extra fields by value and adds the participants and the type to that copy, so
        // a room without extras just passes an empty map.
        const auto room = [&](const char* id, DocumentList participants, const char* type, DocumentMap more) {
            more.set("participantIds", std::move(participants));
            more.set("type", type);
            (void)stored.collection("chatRooms").doc(id).set(more);
        };
        // The last message is stored on the room as well as in the conversation. This text repeats
        // the final entry below and has to be changed with it.
        room("r1", {"teacher-a", "parent-b"}, "direct",
             {{"lastMessageText", "Thank you, see you at the parents' meeting on Friday."}});
        room("r2", {"principal-1", "teacher-a"}, "direct", {});
        room("g1", {"teacher-a", "t-2", "t-3"}, "group", {{"name", "Class 5 teachers"}});
        // The conversation begins an hour before the harness's now. At 300 seconds apart, the
        // sixth message comes 25 minutes later, 35 minutes before now.
        const QDateTime start = clock().now().addSecs(-3600);
        const std::vector<std::pair<const char*, const char*>> conversation{
            {"parent-b", "Good morning. Asha was unwell yesterday, so she missed the maths test."},
            {"teacher-a", "Good morning! Thank you for letting me know. I hope she is feeling better."},
            {"teacher-a", "She can take the test on Thursday after the second period."},
            {"parent-b", "That works. Should she revise chapter 4 as well?"},
            {"teacher-a", "Yes, chapters 3 and 4. The worksheet from last week is a good start."},
            {"parent-b", "Thank you, see you at the parents' meeting on Friday."},
        };
        // The index gives both the id and the time: m0 is sent at the start, m1 five minutes later
        // and so on to m5, so the order of the list is the order of the conversation.
        for (int index = 0; index < static_cast<int>(conversation.size()); ++index)
            (void)stored.documentAt(QStringLiteral("chatRooms/r1/messages/m%1").arg(index))
                .set({{"roomId", "r1"},
                      {"senderId", conversation[index].first},
                      {"text", conversation[index].second},
                      {"timestamp", isoDateTimeText(start.addSecs(index * 300))},
                      {"isRead", true}});
    }
};

} // namespace

// Each of the four passes over theme and width makes three chat and five documents pictures, 32 in
// all. A failed save is remembered and gives exit code 1 at the end.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    bool ok = true;
    for (const bool dark : {false, true}) {
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        for (const int width : {1000, 600}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(width).arg(dark ? "dark" : "light");
            ChatScreensHarness env({width, 700});
            env.go(QStringLiteral("/dashboard/chat"));
            auto* list = env.page<ChatListScreen>();
            // Without the list there is no dialog to open, so the run ends here and does not go on
            // to the other passes.
            if (!list) return 1;
            ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("chat_list_") + suffix));
            FormDialog* dialog = list->openNewChatDialog();
            // Fills the first text field found inside the dialog. The dialog is then saved as a
            // widget by itself, not through the window behind it.
            dialog->findChild<MorvikTextField*>()->setText(QStringLiteral("principal-1"));
            ok &= saveScreenshot(*dialog, out.filePath(QStringLiteral("chat_new_dialog_") + suffix));
            // Closes the dialog without starting a chat, so it is gone before the window moves on
            // to the room.
            dialog->reject();
            env.go(QStringLiteral("/dashboard/chat/r1"));
            auto* room = env.page<ChatRoomScreen>();
            if (!room) return 1;
            // The text stays in the message field and is not sent, so the picture shows a reply
            // being written below the stored conversation.
            room->messageField()->setText(QStringLiteral("See you then."));
            ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("chat_room_") + suffix));
            ok &= documentsShots(out, suffix, width);
        }
    }
    return ok ? 0 : 1;
}
