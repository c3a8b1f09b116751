#pragma once

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

namespace morvik {

// A round avatar with a person's photo: read from disk for a file address (as the embedded file storage
// gives them), fetched for an http or https one. A person icon stands in when there is no address, the
// address is of another kind, the photo cannot be read or fetched, or what arrives is no image.
class PhotoAvatar final : public QWidget {
    Q_OBJECT

public:
    enum class Shown { loading, photo, icon };

    // `iconSize` is the person icon's size in logical pixels; the avatar is `radius` * 2 across.
    PhotoAvatar(const std::optional<QString>& photoUrl, int radius, int iconSize, QWidget* parent = nullptr);
    ~PhotoAvatar() override;

    Shown shown() const { return shown_; }
    // The photo shown, null unless `shown()` is photo.
    const QImage& photo() const { return photo_; }
    int radius() const { return radius_; }
    int iconSize() const { return iconSize_; }

Q_SIGNALS:
    // A fetch ended: the photo or the icon is shown now.
    void settled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fetch(const QUrl& url);
    void fetched();
    void showImage(QImage image);

    int radius_;
    int iconSize_;
    Shown shown_ = Shown::loading;
    QImage photo_;
    QPixmap scaled_; // the photo cut to the circle's square at the last painted size
    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* reply_ = nullptr;
};

} // namespace morvik
