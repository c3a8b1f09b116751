#pragma once

#include <QtWidgets/QWidget>

#include <vector>

class QPushButton;
class QVariantAnimation;
class QVBoxLayout;

namespace morvik {

class EntranceAnimation;
class ProviderContainer;
struct EntranceMotion;

// What a capture picture draws; `phase` (0 to 1) is where its looping animation stands.
enum class CaptureArt { qrFrame, faceRing, rfidCard, radar, fingerprintDisc };

// The picture of a capture step, painted from Material icons.
class CapturePicture final : public QWidget {
    Q_OBJECT

public:
    explicit CapturePicture(CaptureArt art, QWidget* parent = nullptr);

    qreal phase() const { return phase_; }
    void setPhase(qreal phase);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CaptureArt art_;
    qreal phase_ = 0;
};

// A simulated capture step: a picture with a looping animation, prompts and one button that only
// confirms the step in a snack bar for 4 seconds. Nothing is read from a camera, card, location or device
// and nothing is stored. The loop runs while the screen is shown (from its start each time) and stops
// while it is hidden; with animations off, nothing moves.
class AttendanceCaptureScreen : public QWidget {
    Q_OBJECT

public:
    QPushButton* actionButton() const { return button_; }
    // The looping animation of the picture.
    QVariantAnimation* loop() const { return loop_; }
    CapturePicture* picture() const { return picture_; }
    // The one-time entrances, in the order they were set up.
    const std::vector<EntranceAnimation*>& entrances() const { return entrances_; }

protected:
    struct Step {
        CaptureArt art = CaptureArt::qrFrame;
        int cycleMs = 0;
        QString buttonText{};
        QString buttonIcon{};
        QString confirmation{};
        bool successColour = false;
        bool dark = false;
    };

    AttendanceCaptureScreen(Step step, QWidget* parent);

    QVBoxLayout* column() const { return column_; }
    // A prompt line; `bold` for the title line.
    QWidget* addText(const QString& text, bool bold);
    // Adds the action button at the bottom of the column.
    void addButton();
    // Runs `entrance` on `widget` when the screen is first shown.
    void enter(QWidget& widget, const EntranceMotion& entrance);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Step step_;
    QVBoxLayout* column_;
    CapturePicture* picture_;
    QVariantAnimation* loop_;
    QPushButton* button_ = nullptr;
    std::vector<EntranceAnimation*> entrances_;
};

class QRAttendanceScreen final : public AttendanceCaptureScreen {
    Q_OBJECT

public:
    explicit QRAttendanceScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class FaceRecognitionScreen final : public AttendanceCaptureScreen {
    Q_OBJECT

public:
    explicit FaceRecognitionScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class RfidScanScreen final : public AttendanceCaptureScreen {
    Q_OBJECT

public:
    explicit RfidScanScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class GpsAttendanceScreen final : public AttendanceCaptureScreen {
    Q_OBJECT

public:
    explicit GpsAttendanceScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class BiometricSyncScreen final : public AttendanceCaptureScreen {
    Q_OBJECT

public:
    explicit BiometricSyncScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
