/*
 * Checks what a round avatar shows for a photo address: the photo, the person icon, or a loading
 * state while an HTTP fetch runs. File addresses and unusable ones are settled by the time the
 * constructor returns, so those tests read the result at once. HTTP addresses need the event loop,
 * and their tests wait until the avatar is no longer loading. A fake local server gives the
 * scripted answers and records the requests and the connections dropped.
 */
#include "app/core/presentation/widgets/photo_avatar.h"

#include "storage/folder_file_storage.h"
#include "support/event_loop.h"
#include "support/fake_http_server.h"
#include "support/temporary_folder.h"

#include <QtCore/QBuffer>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace morvik {
namespace {

using Shown = PhotoAvatar::Shown;

// A 3 by 2 picture in one colour, as PNG bytes.
QByteArray photoAvatarPng(QColor color = Qt::red) {
    // Unequal sides would show a swap of width and height, and PNG is lossless, so the colours can
    // be compared exactly after decoding.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into bytes, which is declared first so that it outlives the
    // buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The fake server answering "/photos/st-1.png" and "/slow.png" (never, for the latter).
std::unique_ptr<testing::FakeHttpServer> photoAvatarServer(int status, QByteArray body) {
    auto server = std::make_unique<testing::FakeHttpServer>();
    // The content type is no image type even for a real picture, so the avatar has to recognise a
    // photo by its bytes.
    server->script(QStringLiteral("/photos/st-1.png"),
                   {.status = status, .contentType = "application/octet-stream", .body = std::move(body)});
    // The request is taken and the answer held back, which keeps a fetch open for as long as a
    // test needs it.
    server->script(QStringLiteral("/slow.png"),
                   {.body = photoAvatarPng(), .timing = testing::FakeHttpServer::Timing::never});
    return server;
}

QString photoAvatarUrl(const testing::FakeHttpServer& server, const char* path) {
    return server.baseUrl().toString() + QString::fromLatin1(path);
}

// Runs the event loop until the fetch has ended in a photo or in the icon. A false result means
// that the avatar was still loading when the wait gave up.
bool photoAvatarSettles(PhotoAvatar& avatar) {
    return testing::waitForEventsUntil([&avatar] { return avatar.shown() != Shown::loading; });
}

TEST(PhotoAvatarTest, IsRoundOfItsRadiusAndKeepsItsIconSize) {
    // A radius of 80 gives a widget of twice that each way, 160 by 160, and the icon size stays at
    // the 80 asked for.
    PhotoAvatar avatar(std::nullopt, 80, 80);
    EXPECT_EQ(avatar.size(), QSize(160, 160));
    EXPECT_EQ(avatar.iconSize(), 80);
    EXPECT_EQ(avatar.shown(), Shown::icon);
}

TEST(PhotoAvatarTest, AStoredPhotoIsReadFromItsFileAddress) {
    testing::TemporaryFolder folder;
    FolderFileStorage storage(folder.filePath(QStringLiteral("storage")), folder.filePath(QStringLiteral("meta")));
    // A blank in the name: the address is percent-encoded and must be decoded to find the file.
    ASSERT_TRUE(storage.putData(QStringLiteral("photos/student 1.png"), photoAvatarPng(Qt::blue)));
    const auto url = storage.downloadUrl(QStringLiteral("photos/student 1.png"));
    ASSERT_TRUE(url);
    ASSERT_TRUE(url->startsWith(QStringLiteral("file:///"))) << url->toStdString();

    // No wait follows, because a file address is read while the avatar is constructed.
    PhotoAvatar avatar(*url, 40, 40);
    ASSERT_EQ(avatar.shown(), Shown::photo);
    EXPECT_EQ(avatar.photo().size(), QSize(3, 2));
    EXPECT_EQ(avatar.photo().pixelColor(0, 0), QColor(Qt::blue));
}

// Whatever cannot give a photo without the network shows the person icon at once.
TEST(PhotoAvatarTest, WithoutAReadablePhotoTheIconShows) {
    testing::TemporaryFolder folder;
    folder.write(QStringLiteral("notes.png"), "this is text, not a picture");
    folder.write(QStringLiteral("photo.png"), photoAvatarPng());
    // Fully encoded, so that a blank in the temporary folder's own path cannot make a case show
    // the icon for the wrong reason.
    const auto fileUrl = [&folder](const char* name) {
        return QUrl::fromLocalFile(folder.filePath(QString::fromLatin1(name))).toString(QUrl::FullyEncoded);
    };
    // photo.png is a real picture in the folder, so the bare path fails for want of a scheme and
    // not for want of a file. QString() is an address that is present but empty, unlike nullopt.
    const std::vector<std::pair<const char*, std::optional<QString>>> cases{
        {"no address", std::nullopt},
        {"an empty address", QString()},
        {"a missing file", fileUrl("missing.png")},
        {"a file that is no image", fileUrl("notes.png")},
        {"a bare path, not an address", folder.filePath(QStringLiteral("photo.png"))},
        {"another scheme", QStringLiteral("ftp://127.0.0.1/photo.png")},
    };
    for (const auto& [name, url] : cases) {
        PhotoAvatar avatar(url, 40, 24);
        EXPECT_EQ(avatar.shown(), Shown::icon) << name;
        EXPECT_TRUE(avatar.photo().isNull()) << name;
    }
}

// One scripted answer and what the avatar shows once it is in. Status and body vary separately: a
// picture under status 500 and plain text under status 200 both end in the icon.
struct PhotoAvatarFetchCase {
    const char* name;
    int status;
    QByteArray body;
    Shown shown;
};

TEST(PhotoAvatarTest, AnHttpPhotoIsFetchedAndAFailedFetchShowsTheIcon) {
    const std::vector<PhotoAvatarFetchCase> cases{
        {"a photo", 200, photoAvatarPng(Qt::green), Shown::photo},
        {"not found", 404, "<html>missing</html>", Shown::icon},
        {"a server error with a picture", 500, photoAvatarPng(), Shown::icon},
        {"no image data", 200, "plain text", Shown::icon},
        {"an empty body", 200, "", Shown::icon},
    };
    for (const PhotoAvatarFetchCase& c : cases) {
        const auto server = photoAvatarServer(c.status, c.body);
        PhotoAvatar avatar(photoAvatarUrl(*server, "/photos/st-1.png"), 40, 24);
        // The answer cannot be handled before the event loop runs, so the avatar is certain to be
        // loading here.
        EXPECT_EQ(avatar.shown(), Shown::loading) << c.name;
        int settled = 0;
        // Connected after construction without missing the signal, since the avatar is still
        // loading and the loop has not run yet.
        QObject::connect(&avatar, &PhotoAvatar::settled, [&settled] { ++settled; });
        ASSERT_TRUE(photoAvatarSettles(avatar)) << c.name;
        EXPECT_EQ(avatar.shown(), c.shown) << c.name;
        EXPECT_EQ(settled, 1) << c.name;
        // Exactly one request also after a failed answer: the avatar does not ask again.
        ASSERT_EQ(server->requests().size(), 1u) << c.name;
        EXPECT_EQ(server->requests()[0].method, "GET") << c.name;
        EXPECT_EQ(server->requests()[0].target, "/photos/st-1.png") << c.name;
        if (c.shown == Shown::photo) {
            // The last pixel of the 3 by 2 picture, so the far corner is checked as well as the
            // colour.
            EXPECT_EQ(avatar.photo().pixelColor(2, 1), QColor(Qt::green)) << c.name;
        }
    }
}

TEST(PhotoAvatarTest, NoServerAtTheAddressShowsTheIcon) {
    quint16 closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of the block, which
        // leaves a known port with no listener for the avatar to try.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    PhotoAvatar avatar(QStringLiteral("http://127.0.0.1:%1/photo.png").arg(closedPort), 40, 24);
    ASSERT_TRUE(photoAvatarSettles(avatar));
    EXPECT_EQ(avatar.shown(), Shown::icon);
}

TEST(PhotoAvatarTest, AnAvatarGoneBeforeTheAnswerDropsItsFetch) {
    const auto server = photoAvatarServer(200, photoAvatarPng());
    auto avatar = std::make_unique<PhotoAvatar>(photoAvatarUrl(*server, "/slow.png"), 40, 24);
    // The request has to reach the server before the avatar goes; otherwise there would be no open
    // connection to drop, and the wait at the end would have nothing to see.
    ASSERT_TRUE(testing::waitForEventsUntil([&server] { return server->requests().size() == 1; }));
    EXPECT_EQ(avatar->shown(), Shown::loading);
    avatar.reset();
    EXPECT_TRUE(testing::waitForEventsUntil([&server] { return server->abandonedConnections() == 1; }))
        << "the connection of a page that closed is not left open";
}

} // namespace
} // namespace morvik
