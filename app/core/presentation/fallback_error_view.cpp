/*
 * Keeps a screen usable when one of its parts cannot be built. buildGuarded runs the part's build
 * function and, on an exception or a null result, traces the error and asks the current builder
 * for a replacement. That builder is shared by the whole program: it starts as a plain label and
 * is swapped by installFallbackErrorView. The view itself keeps the full error and cuts it afresh
 * for the width at each resize.
 */
#include "app/core/presentation/fallback_error_view.h"

#include "app/core/utils/boot_trace.h"
#include "app/core/errors/runtime_error_logging.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int iconSize = 48;
constexpr int horizontalPadding = 24;

// Being a local static, the builder is created on first use and is ready however early a part
// fails. The reference returned lets setErrorViewBuilder replace it in place.
ErrorViewBuilder& currentBuilder() {
    static ErrorViewBuilder builder = [](const QString& error, QWidget* parent) -> QWidget* {
        auto* label = new QLabel(error, parent);
        label->setWordWrap(true);
        return label;
    };
    return builder;
}

// An amber warning triangle with a white exclamation mark.
QPixmap amberWarningSign(int size, qreal pixelRatio) {
    // The pixmap is allocated in device pixels but drawn in logical ones: size 48 at ratio 2 gives
    // 96 x 96 pixels, while the painter still works in 0 to 48.
    QPixmap pixmap(QSize(size, size) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPainterPath triangle;
    triangle.moveTo(s / 2, s * 0.08);
    triangle.lineTo(s * 0.96, s * 0.9);
    triangle.lineTo(s * 0.04, s * 0.9);
    triangle.closeSubpath();
    // The outline has the colour of the fill; its round joins soften the triangle's corners.
    painter.setPen(QPen(QColor(0xFF, 0xB3, 0x00), s * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0xFF, 0xB3, 0x00));
    painter.drawPath(triangle);
    painter.setPen(QPen(Qt::white, s * 0.09, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(s / 2, s * 0.36), QPointF(s / 2, s * 0.62));
    // With a round cap a single point becomes a dot as wide as the pen, 4.32 at size 48.
    painter.drawPoint(QPointF(s / 2, s * 0.76));
    return pixmap;
}

} // namespace

FallbackErrorView::FallbackErrorView(const QString& error, QWidget* parent) : QWidget(parent), error_(error) {
    setObjectName(QStringLiteral("fallbackErrorView"));
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, Qt::white);
    setPalette(surface);

    auto* column = new QWidget;
    // A scroll area makes its widget fill its own background, so the column needs the white
    // palette as well.
    column->setPalette(surface);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(horizontalPadding, horizontalPadding, horizontalPadding, horizontalPadding);
    columnLayout->setSpacing(12);
    columnLayout->addStretch();

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("fallbackErrorIcon"));
    icon->setPixmap(amberWarningSign(iconSize, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    columnLayout->addWidget(icon);

    auto* titleLabel = new QLabel(title());
    titleLabel->setObjectName(QStringLiteral("fallbackErrorTitle"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    columnLayout->addWidget(titleLabel);

    errorLabel_ = new QLabel;
    errorLabel_->setObjectName(QStringLiteral("fallbackErrorText"));
    QFont small = errorLabel_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    errorLabel_->setFont(small);
    QPalette grey = errorLabel_->palette();
    grey.setColor(QPalette::WindowText, QColor(0x75, 0x75, 0x75));
    errorLabel_->setPalette(grey);
    errorLabel_->setAlignment(Qt::AlignCenter);
    // The tooltip holds the whole error, including what the label cuts off.
    errorLabel_->setToolTip(error_);
    columnLayout->addWidget(errorLabel_);
    columnLayout->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(column);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Must follow the font setup, because the text is measured with the label's font.
    updateErrorLabel();
}

QString FallbackErrorView::elidedErrorText(const QString& error, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    QTextLayout layout(error, font);
    layout.beginLayout();
    QStringList lines;
    qsizetype consumed = 0;
    while (lines.size() < maxErrorLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // Setting the width decides how much text the line takes, so its start and length are read
        // only afterwards.
        line.setLineWidth(width);
        const QString text = error.mid(line.textStart(), line.textLength());
        consumed = line.textStart() + line.textLength();
        lines << text.trimmed();
    }
    layout.endLayout();
    // If five lines take 200 of 300 characters, the fifth is joined with the remaining 100 and
    // elided to the width. Without that join the last line would already fit and get no ellipsis.
    if (consumed < error.size() && !lines.isEmpty()) {
        // More text follows the last shown line: cut that line with an ellipsis.
        const QString rest = lines.last() + QStringLiteral(" ") + error.mid(consumed).simplified();
        lines.last() = metrics.elidedText(rest, Qt::ElideRight, width);
    }
    return lines.join(u'\n');
}

void FallbackErrorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateErrorLabel();
}

void FallbackErrorView::updateErrorLabel() {
    // Leaves out the column's side margins and 24 more: a view 400 wide gives 400 - 48 - 24 = 328.
    // Below a width of 152 the result stays at 80, so an unsized view still gets a usable line.
    const int width = std::max(80, this->width() - 2 * horizontalPadding - 24);
    errorLabel_->setText(elidedErrorText(error_, errorLabel_->font(), width));
}

void setErrorViewBuilder(ErrorViewBuilder builder) {
    // Affects later failures only; views already built stay. The builder must not be empty, since
    // buildGuarded calls it unchecked.
    currentBuilder() = std::move(builder);
}

void installFallbackErrorView() {
    setErrorViewBuilder(
        [](const QString& error, QWidget* parent) -> QWidget* { return new FallbackErrorView(error, parent); });
}

QWidget* buildGuarded(const QString& partName, const std::function<QWidget*()>& build, QWidget* parent) {
    QString error;
    try {
        if (QWidget* part = build()) {
            // Without a parent argument, the part keeps whatever parent its build function gave
            // it.
            if (parent) part->setParent(parent);
            return part;
        }
        error = QStringLiteral("%1 built nothing").arg(partName);
    } catch (...) {
        // The current exception is available only inside this handler, so its text is taken here.
        error = exceptionText(std::current_exception());
    }
    bootTrace(QStringLiteral("BUILD FAILED %1: %2").arg(partName, error));
    // Runs outside the try block, so an exception from the builder itself reaches the caller.
    return currentBuilder()(error, parent);
}

} // namespace morvik
