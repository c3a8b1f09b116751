#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

namespace morvik {

// A text of a few lines at most, wrapped to the width it is given and ended with an ellipsis when it
// does not fit.
class ElidedTextLabel final : public QWidget {
    Q_OBJECT

public:
    ElidedTextLabel(const QString& text, int maxLines, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // The lines as they are shown at the current width.
    QStringList visibleLines() const;

    void setText(const QString& text);
    void setTextFont(const QFont& font);
    void setColor(const QColor& color);
    void setTextAlignment(Qt::Alignment alignment);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int maxLines_;
    QColor color_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
};

} // namespace morvik
