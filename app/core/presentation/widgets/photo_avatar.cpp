/*
 * Picks the photo's source once, in the constructor, and paints whatever state has been reached. A
 * file is read on the spot, an http or https address starts a request that ends in fetched(), and
 * anything else goes straight to the icon. All outcomes pass through showImage(), which sets the
 * state that paintEvent() branches on; while a fetch runs, only the coloured circle is drawn.
 */
#include "app/core/presentation/widgets/photo_avatar.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <utility>

namespace morvik {

namespace {

// A file that cannot be opened or decoded gives a null image, which showImage() turns into the
// icon.
QImage imageOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QImage::fromData(file.readAll());
}

} // namespace

PhotoAvatar::PhotoAvatar(const std::optional<QString>& photoUrl, int radius, int iconSize, QWidget* parent)
    : QWidget(parent), radius_(radius), iconSize_(iconSize) {
    setObjectName(QStringLiteral("photoAvatar"));
    setFixedSize(2 * radius, 2 * radius);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));

    const QUrl url(photoUrl.value_or(QString()));
    const QString scheme = url.scheme().toLower();
    if (url.isLocalFile())
        showImage(imageOfFile(url.toLocalFile()));
    else if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        fetch(url);
    else
        showImage({});
}

PhotoAvatar::~PhotoAvatar() {
    // Null when nothing was fetched or the fetch has ended, as fetched() clears it.
    if (!reply_) return;
    // Aborting finishes the reply; this avatar is no longer there to hear it.
    disconnect(reply_, nullptr, this, nullptr);
    reply_->abort();
}

void PhotoAvatar::fetch(const QUrl& url) {
    network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // A server that stops answering leaves the icon, not an avatar that loads for ever.
    request.setTransferTimeout();
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::finished, this, &PhotoAvatar::fetched);
}

void PhotoAvatar::fetched() {
    // Cleared first, so that the destructor does not touch a finished reply. Deletion waits for
    // the event loop because the reply is still emitting its signal.
    QNetworkReply* reply = std::exchange(reply_, nullptr);
    reply->deleteLater();
    showImage(reply->error() == QNetworkReply::NoError ? QImage::fromData(reply->readAll()) : QImage());
    Q_EMIT settled();
}

void PhotoAvatar::showImage(QImage image) {
    photo_ = std::move(image);
    shown_ = photo_.isNull() ? Shown::icon : Shown::photo;
    // Without this a new photo of the same painted size would keep showing the old cut.
    scaled_ = {};
    update();
}

void PhotoAvatar::paintEvent(QPaintEvent*) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF face(rect());
    QPainterPath circle;
    circle.addEllipse(face);
    painter.fillPath(circle, colors.primaryContainer);

    if (shown_ == Shown::photo) {
        // The photo covers the circle: scaled to fill it and cut to its square around the centre.
        const qreal ratio = devicePixelRatioF();
        // Counted in device pixels, as QPixmap::size() is, so moving to a screen with another
        // ratio also renews the cut.
        const QSize target = (QSizeF(size()) * ratio).toSize();
        if (scaled_.isNull() || scaled_.size() != target) {
            // For a 40 by 40 target a 400 by 300 photo becomes 53 by 40, and the square starts at
            // x = 6, y = 0.
            const QImage covering = photo_.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QRect square((covering.width() - target.width()) / 2, (covering.height() - target.height()) / 2,
                               target.width(), target.height());
            scaled_ = QPixmap::fromImage(covering.copy(square));
            scaled_.setDevicePixelRatio(ratio);
        }
        painter.setClipPath(circle);
        painter.drawPixmap(rect(), scaled_);
    } else if (shown_ == Shown::icon) {
        MaterialIcons::paint(painter, face, QStringLiteral("person"), iconSize_, colors.onPrimaryContainer);
    }
}

} // namespace morvik
