/*
 * Shows five demonstration screens for taking attendance by QR code, face, RFID card, location and
 * fingerprint. No device is read and no attendance is saved: the constructors ignore the
 * container, and the button only shows a message. The base screen lays out an animated picture and
 * runs a looping animation that feeds it a phase from 0 to 1. Each derived constructor then adds
 * its texts and last its button, in the order they stand from top to bottom. The loop runs only
 * while the screen is shown.
 */
#include "app/features/attendance/presentation/screens/attendance_capture_screens.h"

#include "app/core/presentation/entrance_animation.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/presentation/surface_effect.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/material_icons.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <numbers>

namespace morvik {

namespace {

constexpr int entranceMs = 600;
const QColor darkBackground(0x12, 0x12, 0x12);

// How far a shimmer has brightened the icon at `phase`: none at the ends of a cycle, most half-way.
double shimmerOf(qreal phase) {
    // A quarter of the way through this gives about 0.71. Both ends come to zero, so the repeating
    // cycle has no visible jump.
    return std::sin(phase * std::numbers::pi);
}

// Fade and movement take the same time and so finish together. With the default scale of 1 the
// widget starts at its full size and only the fade is seen.
EntranceMotion fadeIn(int delayMs, double fromScale = 1) {
    return {.delayMs = delayMs,
            .fadeMs = entranceMs,
            .moveMs = entranceMs,
            .moveCurve = QEasingCurve::OutCubic,
            .fromScale = fromScale};
}

} // namespace

CapturePicture::CapturePicture(CaptureArt art, QWidget* parent) : QWidget(parent), art_(art) {
    setObjectName(QStringLiteral("capturePicture"));
    // The fixed policy makes layouts keep to `sizeHint`, on whose proportions the drawings are
    // based.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapturePicture::setPhase(qreal phase) {
    phase_ = phase;
    // Only asks for a repaint; Qt merges requests that arrive before the next paint, so frequent
    // phase changes do not pile up.
    update();
}

QSize CapturePicture::sizeHint() const {
    return art_ == CaptureArt::rfidCard ? QSize(280, 180) : QSize(240, 240);
}

void CapturePicture::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    const QColor primary = theme.colors.primary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The margin leaves room for the 4-pixel pens, which draw 2 pixels outside the shape's edge
    // and would otherwise be cut off. A 240-pixel square leaves a box of 232.
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    const QPointF centre = box.center();
    // At its brightest, at phase 0.5, the icon colour is 60 per cent of the way to white.
    const QColor shimmering = lerpColor(primary, Qt::white, 0.6 * shimmerOf(phase_));
    // Places the icon by its centre: size 96 at (120, 120) has its top left corner at (72, 72).
    const auto icon = [&painter](const QString& name, const QPointF& at, int size, const QColor& color) {
        MaterialIcons::paint(painter, QRectF(at.x() - size / 2.0, at.y() - size / 2.0, size, size), name, size, color);
    };

    switch (art_) {
    case CaptureArt::qrFrame: {
        const double side = std::min(box.width(), box.height());
        const QRectF frame(centre.x() - side / 2, centre.y() - side / 2, side, side);
        painter.setPen(QPen(primary, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, 20, 20);
        // Raised by 16 pixels to leave room for the caption that the QR screen lays over the lower
        // part of the frame.
        icon(QStringLiteral("qr_code_scanner"), centre - QPointF(0, 16), 96, shimmering);
        break;
    }
    case CaptureArt::faceRing: {
        // Dividing by 1.2, the largest scale below, keeps the widest ring inside the box. For a
        // box of 232 the radius is about 96.7, and the ring grows from about 77 to 116, which is
        // half the box.
        const double radius = std::min(box.width(), box.height()) / 2 / 1.2;
        const double scale = 0.8 + 0.4 * phase_;
        QColor ring = primary;
        // The ring has faded out by the time it is widest, so its jump back to the small size is
        // not seen. The phase must stay within 0 to 1 for the alpha to be valid.
        ring.setAlphaF(1.0 - phase_);
        painter.setPen(QPen(ring, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius * scale, radius * scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x26, 0x26, 0x26));
        // At 0.7 of the radius the disc stays smaller than the smallest ring at 0.8, so it does
        // not cover it.
        painter.drawEllipse(centre, radius * 0.7, radius * 0.7);
        icon(QStringLiteral("face"), centre, 88, Qt::white);
        break;
    }
    case CaptureArt::rfidCard: {
        painter.setPen(QPen(theme.colors.outlineVariant, 1));
        painter.setBrush(theme.colors.surfaceContainerHigh);
        painter.drawRoundedRect(box, 16, 16);
        icon(QStringLiteral("nfc"), centre, 96, shimmering);
        break;
    }
    case CaptureArt::radar: {
        painter.save();
        // Moving the origin to the centre first makes the icon, drawn at (0, 0), turn about its
        // own middle. A phase of 1 is a full turn and looks the same as 0, so the loop is
        // seamless.
        painter.translate(centre);
        painter.rotate(360.0 * phase_);
        icon(QStringLiteral("radar"), QPointF(0, 0), 180, primary);
        painter.restore();
        break;
    }
    case CaptureArt::fingerprintDisc: {
        const double radius = std::min(box.width(), box.height()) / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.colors.primaryContainer);
        painter.drawEllipse(centre, radius, radius);
        icon(QStringLiteral("fingerprint"), centre, 120, shimmering);
        break;
    }
    }
}

// `step` is moved from, so the picture takes its art from `step_`. Members are initialised in the
// order they are declared, so `step_` must be declared before `picture_`.
AttendanceCaptureScreen::AttendanceCaptureScreen(Step step, QWidget* parent)
    : QWidget(parent), step_(std::move(step)), picture_(new CapturePicture(step_.art)),
      loop_(new QVariantAnimation(this)) {
    if (step_.dark) {
        setObjectName(QStringLiteral("darkCaptureScreen"));
        // A plain QWidget subclass does not paint a style sheet background without this attribute.
        // The rules name the object, so they reach only this screen and the widgets inside it.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#darkCaptureScreen, #darkCaptureScreen QScrollArea, "
                                     "#darkCaptureScreen QScrollArea > QWidget > QWidget { background: %1; }"
                                     "#darkCaptureScreen QLabel { color: white; }")
                          .arg(darkBackground.name()));
    }
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    column_ = scaffold->column();
    // Pairs with the stretch at the end of `addButton`; together they centre the content
    // vertically.
    column_->addStretch();
    column_->addWidget(picture_, 0, Qt::AlignHCenter);
    column_->addSpacing(32);

    loop_->setStartValue(0.0);
    loop_->setEndValue(1.0);
    loop_->setDuration(step_.cycleMs);
    // A count of -1 repeats until the loop is stopped, which `hideEvent` does.
    loop_->setLoopCount(-1);
    // With the picture as context, Qt drops the connection when the picture is destroyed, so no
    // phase is sent to a deleted widget.
    connect(loop_, &QVariantAnimation::valueChanged, picture_,
            [this](const QVariant& value) { picture_->setPhase(value.toReal()); });
}

// `bold` chooses between a heading, with 22-pixel text and a small gap, and body text at 15 pixels
// with a wider gap. The label is returned so that the caller can give it an entrance.
QWidget* AttendanceCaptureScreen::addText(const QString& text, bool bold) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(bold ? 22 : 15);
    font.setBold(bold);
    label->setFont(font);
    column_->addWidget(label);
    column_->addSpacing(bold ? 8 : 24);
    return label;
}

void AttendanceCaptureScreen::addButton() {
    const ColorScheme& colors = ActiveTheme::data().colors;
    button_ = new QPushButton(step_.buttonText);
    button_->setObjectName(QStringLiteral("captureButton"));
    button_->setCursor(Qt::PointingHandCursor);
    button_->setMinimumHeight(44);
    if (!step_.buttonIcon.isEmpty())
        button_->setIcon(MaterialIcons::icon(step_.buttonIcon, 20, colors.primary, colors.outline));
    // The options are put together at the click, so the success colour comes from the theme active
    // then, not from the one at construction.
    connect(button_, &QPushButton::clicked, this, [this] {
        SnackBarOptions options{.message = step_.confirmation, .durationMs = 4000};
        if (step_.successColour) options.background = ActiveTheme::data().erp.success;
        SnackBar::showOn(*this, options);
    });
    column_->addWidget(button_, 0, Qt::AlignHCenter);
    // Closes the column, so this must be the last addition: a widget added afterwards would land
    // below the stretch, at the bottom of the screen.
    column_->addStretch();
}

// Call this once per widget. The widget owns its graphics effect and deletes it when another is
// set, which would leave an earlier entrance working on a deleted effect.
void AttendanceCaptureScreen::enter(QWidget& widget, const EntranceMotion& entrance) {
    auto* effect = new SurfaceEffect(&widget);
    widget.setGraphicsEffect(effect);
    entrances_.push_back(new EntranceAnimation(widget, *effect, entrance));
}

void AttendanceCaptureScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // With animations off the loop does not start, and the picture stays still at its resting
    // phase.
    if (!AnimationPolicy::enabled()) return;
    // Stopping first makes the loop begin a fresh cycle even if a show event arrives while it is
    // running.
    loop_->stop();
    loop_->start();
}

void AttendanceCaptureScreen::hideEvent(QHideEvent* event) {
    loop_->stop();
    // Returns the picture to its resting phase, so the next showing does not open on a frame from
    // mid-cycle, even if animations have been turned off meanwhile.
    picture_->setPhase(0);
    QWidget::hideEvent(event);
}

QRAttendanceScreen::QRAttendanceScreen(ProviderContainer&, QWidget* parent)
    : AttendanceCaptureScreen({.art = CaptureArt::qrFrame,
                               .cycleMs = 2000,
                               .buttonText = QStringLiteral("Simulate Scan"),
                               .confirmation = QStringLiteral("Simulated QR Scan Processed"),
                               .successColour = true,
                               .dark = true},
                              parent) {
    // The layout makes the caption a child of the picture, drawn over it. The bottom margin of 28
    // puts the caption's lower edge at 212 of 240 pixels, 24 above the frame line at 236.
    auto* frame = new QGridLayout(picture());
    frame->setContentsMargins(16, 16, 16, 28);
    auto* caption = new QLabel(QStringLiteral("Align QR code within frame"));
    caption->setObjectName(QStringLiteral("captureCaption"));
    frame->addWidget(caption, 0, 0, Qt::AlignHCenter | Qt::AlignBottom);
    // An effect on a widget also covers its children, so the caption appears together with the
    // frame.
    enter(*picture(), fadeIn(0, 0.9));
    // Accepts text that nothing reads: the scan is simulated.
    auto* manual = new MorvikTextField({.label = QStringLiteral("Manual Entry (Fallback)")});
    manual->setObjectName(QStringLiteral("manualEntry"));
    manual->setMaximumWidth(360);
    column()->addWidget(manual, 0, Qt::AlignHCenter);
    column()->addSpacing(24);
    enter(*manual, fadeIn(200));
    addButton();
    // `addButton` must come first, as it creates the button. Starting at 300 ms and lasting 600,
    // this is the last entrance to end, at 900 ms.
    enter(*actionButton(), fadeIn(300));
}

FaceRecognitionScreen::FaceRecognitionScreen(ProviderContainer&, QWidget* parent)
    : AttendanceCaptureScreen({.art = CaptureArt::faceRing,
                               .cycleMs = 2000,
                               .buttonText = QStringLiteral("Simulate Verification"),
                               .confirmation = QStringLiteral("Simulated Face Auth Success"),
                               .successColour = true,
                               .dark = true},
                              parent) {
    // The delays of 0, 200, 300 and 400 ms bring the parts in from top to bottom, each starting
    // before the one above has finished; the last ends after 1000 ms.
    enter(*picture(), fadeIn(0));
    enter(*addText(QStringLiteral("Position face in the circle"), true), fadeIn(200));
    enter(*addText(QStringLiteral("AI is scanning for biometrics..."), false), fadeIn(300));
    addButton();
    enter(*actionButton(), fadeIn(400));
}

RfidScanScreen::RfidScanScreen(ProviderContainer&, QWidget* parent)
    : AttendanceCaptureScreen({.art = CaptureArt::rfidCard,
                               .cycleMs = 1500,
                               .buttonText = QStringLiteral("Simulate Tap"),
                               .confirmation = QStringLiteral("RFID Card Read (Simulated)")},
                              parent) {
    // Only the picture and the button get an entrance here; the two texts stand in place from the
    // start.
    enter(*picture(), fadeIn(0, 0.9));
    addText(QStringLiteral("Tap RFID Card"), true);
    addText(QStringLiteral("Place your card near the scanner."), false);
    addButton();
    enter(*actionButton(), fadeIn(200));
}

GpsAttendanceScreen::GpsAttendanceScreen(ProviderContainer&, QWidget* parent)
    : AttendanceCaptureScreen({.art = CaptureArt::radar,
                               .cycleMs = 4000,
                               .buttonText = QStringLiteral("Mark Attendance"),
                               .buttonIcon = QStringLiteral("my_location"),
                               .confirmation = QStringLiteral("Location Verified (Simulated)")},
                              parent) {
    // The pin lies over the turning radar and drops into place once.
    auto* grid = new QGridLayout(picture());
    grid->setContentsMargins(0, 0, 0, 0);
    QLabel* pin = iconLabel(QStringLiteral("location_on"), 72, ActiveTheme::data().colors.error);
    pin->setObjectName(QStringLiteral("locationPin"));
    pin->setAlignment(Qt::AlignCenter);
    grid->addWidget(pin, 0, 0, Qt::AlignCenter);
    // The entrance belongs to the pin alone. The radar is turned inside the picture's painting, so
    // the pin, a widget of its own, stays upright above it.
    enter(*pin, {.fadeMs = 0, .moveMs = entranceMs, .moveCurve = QEasingCurve::OutBounce, .fromShift = -0.2});
    addText(QStringLiteral("Verifying Geofence..."), true);
    addText(QStringLiteral("Ensuring you are within the school premises."), false);
    addButton();
}

BiometricSyncScreen::BiometricSyncScreen(ProviderContainer&, QWidget* parent)
    : AttendanceCaptureScreen({.art = CaptureArt::fingerprintDisc,
                               .cycleMs = 2000,
                               .buttonText = QStringLiteral("Manual Sync"),
                               .buttonIcon = QStringLiteral("sync"),
                               .confirmation = QStringLiteral("Sync Completed (Simulated)")},
                              parent) {
    // The disc grows from nothing, without a fade; the OutBack curve carries it slightly past full
    // size before it settles.
    enter(*picture(), {.fadeMs = 0, .moveMs = entranceMs, .moveCurve = QEasingCurve::OutBack, .fromScale = 0});
    addText(QStringLiteral("Syncing with Biometric Device..."), true);
    addText(QStringLiteral("Please wait while attendance logs are fetched."), false);
    addButton();
}

} // namespace morvik
