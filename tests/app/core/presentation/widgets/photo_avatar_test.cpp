#include "app/core/presentation/widgets/photo_avatar.h"

#include "storage/folder_file_storage.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <QtCore/QBuffer>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace morvik {
namespace {

using Shown = PhotoAvatar::Shown;

// A 3 by 2 picture in one colour, as PNG bytes.
QByteArray photoAvatarPng(QColor color = Qt::red) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An HTTP server on 127.0.0.1 that answers every request with one status and body, or, when told to
// stay silent, takes the request and never answers.
class PhotoAvatarServer {
public:
    PhotoAvatarServer(QByteArray status, QByteArray body, bool silent = false)
        : status_(std::move(status)), body_(std::move(body)), silent_(silent) {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { accept(); });
        listening_ = server_.listen(QHostAddress::LocalHost, 0);
    }

    bool listening() const { return listening_; }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    int requests() const { return requests_; }
    int hangUps() const { return hangUps_; }
    const QByteArray& lastRequest() const { return lastRequest_; }

private:
    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { ++hangUps_; });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                auto& received = buffers_[socket];
                received += socket->readAll();
                if (!received.contains("\r\n\r\n")) return;
                ++requests_;
                lastRequest_ = received;
                if (silent_) return;
                socket->write("HTTP/1.1 " + status_ + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                              QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer server_;
    QByteArray status_;
    QByteArray body_;
    bool silent_;
    bool listening_ = false;
    int requests_ = 0;
    int hangUps_ = 0;
    QByteArray lastRequest_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

bool photoAvatarSettles(PhotoAvatar& avatar) {
    return testing::waitForEventsUntil([&avatar] { return avatar.shown() != Shown::loading; });
}

TEST(PhotoAvatarTest, IsRoundOfItsRadiusAndKeepsItsIconSize) {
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
    const auto fileUrl = [&folder](const char* name) {
        return QUrl::fromLocalFile(folder.filePath(QString::fromLatin1(name))).toString(QUrl::FullyEncoded);
    };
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

struct PhotoAvatarFetchCase {
    const char* name;
    QByteArray status;
    QByteArray body;
    Shown shown;
};

TEST(PhotoAvatarTest, AnHttpPhotoIsFetchedAndAFailedFetchShowsTheIcon) {
    const std::vector<PhotoAvatarFetchCase> cases{
        {"a photo", "200 OK", photoAvatarPng(Qt::green), Shown::photo},
        {"not found", "404 Not Found", "<html>missing</html>", Shown::icon},
        {"a server error with a picture", "500 Internal Server Error", photoAvatarPng(), Shown::icon},
        {"no image data", "200 OK", "plain text", Shown::icon},
        {"an empty body", "200 OK", "", Shown::icon},
    };
    for (const PhotoAvatarFetchCase& c : cases) {
        PhotoAvatarServer server(c.status, c.body);
        ASSERT_TRUE(server.listening());
        PhotoAvatar avatar(server.url(QStringLiteral("/photos/st-1.png")), 40, 24);
        EXPECT_EQ(avatar.shown(), Shown::loading) << c.name;
        int settled = 0;
        QObject::connect(&avatar, &PhotoAvatar::settled, [&settled] { ++settled; });
        ASSERT_TRUE(photoAvatarSettles(avatar)) << c.name;
        EXPECT_EQ(avatar.shown(), c.shown) << c.name;
        EXPECT_EQ(settled, 1) << c.name;
        EXPECT_EQ(server.requests(), 1) << c.name;
        EXPECT_TRUE(server.lastRequest().startsWith("GET /photos/st-1.png ")) << c.name;
        if (c.shown == Shown::photo) {
            EXPECT_EQ(avatar.photo().pixelColor(2, 1), QColor(Qt::green)) << c.name;
        }
    }
}

TEST(PhotoAvatarTest, NoServerAtTheAddressShowsTheIcon) {
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    PhotoAvatar avatar(QStringLiteral("http://127.0.0.1:%1/photo.png").arg(closedPort), 40, 24);
    ASSERT_TRUE(photoAvatarSettles(avatar));
    EXPECT_EQ(avatar.shown(), Shown::icon);
}

TEST(PhotoAvatarTest, AnAvatarGoneBeforeTheAnswerDropsItsFetch) {
    PhotoAvatarServer server("200 OK", photoAvatarPng(), true);
    ASSERT_TRUE(server.listening());
    auto avatar = std::make_unique<PhotoAvatar>(server.url(QStringLiteral("/slow.png")), 40, 24);
    ASSERT_TRUE(testing::waitForEventsUntil([&server] { return server.requests() == 1; }));
    EXPECT_EQ(avatar->shown(), Shown::loading);
    avatar.reset();
    EXPECT_TRUE(testing::waitForEventsUntil([&server] { return server.hangUps() == 1; }))
        << "the connection of a page that closed is not left open";
}

} // namespace
} // namespace morvik
