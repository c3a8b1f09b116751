#pragma once

#include <QtWidgets/QPushButton>

#include <functional>

class QVariantAnimation;

namespace morvik {

struct MorvikPrimaryButtonOptions {
    std::function<void()> onPressed{};
    bool loading = false;
    bool fullWidth = false;
};

// The common primary button: a filled gold button with its label. While loading it is disabled and
// shows a white progress ring in place of the label; without an action it is disabled. Label and ring
// cross-fade over 200 ms.
class MorvikPrimaryButton final : public QPushButton {
    Q_OBJECT

public:
    static constexpr int crossFadeMs = 200;
    static constexpr int ringSize = 22;
    static constexpr double ringStroke = 2.5;

    explicit MorvikPrimaryButton(const QString& label, MorvikPrimaryButtonOptions options = {},
                                 QWidget* parent = nullptr);

    bool isLoading() const { return options_.loading; }
    void setLoading(bool loading);
    void setOnPressed(std::function<void()> onPressed);
    // 0 shows the label, 1 the ring; between them while they cross-fade.
    double ringShare() const { return ringShare_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateState();
    void paintRing(QPainter& painter, const QRectF& area) const;

    MorvikPrimaryButtonOptions options_;
    double ringShare_ = 0;
    int ringAngle_ = 0;
    QVariantAnimation* crossFade_;
    QVariantAnimation* spin_;
};

} // namespace morvik
