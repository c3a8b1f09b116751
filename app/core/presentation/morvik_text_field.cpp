/*
 * Wraps a bare Qt editor in a box, label, icon and error message that the widget paints or lays
 * out itself. buildEditor creates either a QLineEdit or a QPlainTextEdit, and the rest of the code
 * picks its path by which pointer is set. Text changes arrive in textEdited and focus changes in
 * eventFilter; both lead to updateLabelPosition, which moves labelFloat_ between 0 and 1 for
 * paintEvent. Colours, fonts and insets come from applyTheme, which runs once the editor exists
 * and again on each theme change.
 */
#include "app/core/presentation/morvik_text_field.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/material_icons.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {
constexpr int floatMs = 150;
constexpr int floatingLabelTop = 8;
constexpr int floatingLabelLine = 16;
constexpr int labelGap = 2;
constexpr int prefixIconSize = 24;
constexpr int prefixGap = 12;
constexpr int suffixInset = 8;
constexpr double floatingScale = 0.75; // the floating label is 12 px where the resting one is 16
} // namespace

MorvikTextField::MorvikTextField(MorvikTextFieldOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), floatAnimation_(new QVariantAnimation(this)) {
    // Hidden text relies on the echo mode of QLineEdit, so it forces a single line. The lower
    // bound of 1 also keeps the range given to std::clamp in fitLines valid.
    if (options_.obscureText) options_.maxLines = 1;
    options_.maxLines = std::max(1, options_.maxLines);
    setFocusPolicy(Qt::NoFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    row_ = new QHBoxLayout;
    row_->setSpacing(suffixInset);
    column->addLayout(row_);
    buildEditor();
    if (options_.suffixButton) {
        // Without a focus policy the button leaves the focus in the editor when it is clicked, and
        // focusNextField passes over it.
        options_.suffixButton->setParent(this);
        options_.suffixButton->setFocusPolicy(Qt::NoFocus);
        row_->addWidget(options_.suffixButton, 0, Qt::AlignVCenter);
    }
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("fieldError"));
    error_->setWordWrap(true);
    error_->setContentsMargins(16, 0, 16, 0);
    // A hidden widget takes no room in the layout, so the field gets taller only when a message
    // shows.
    error_->hide();
    column->addWidget(error_);

    floatAnimation_->setDuration(floatMs);
    floatAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(floatAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        labelFloat_ = value.toDouble();
        update();
    });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &MorvikTextField::applyTheme);
    // Needs the editor, the row and the error label, so it comes after all three are built.
    applyTheme();
    labelFloat_ = text().isEmpty() ? 0 : 1;
    updateLabelPosition();
}

// Creates exactly one of the two editors, which stays for the life of the field. The settings
// common to both are applied at the end.
void MorvikTextField::buildEditor() {
    Qt::InputMethodHints hints = options_.inputHints;
    if (!options_.autocorrect) hints |= Qt::ImhNoPredictiveText;
    QWidget* editing = nullptr;
    if (options_.maxLines == 1) {
        lineEdit_ = new QLineEdit(this);
        lineEdit_->setFrame(false);
        lineEdit_->setEchoMode(options_.obscureText ? QLineEdit::Password : QLineEdit::Normal);
        // textChanged also fires for text set by code, so setText goes through the same steps as
        // typing.
        connect(lineEdit_, &QLineEdit::textChanged, this, &MorvikTextField::textEdited);
        connect(lineEdit_, &QLineEdit::returnPressed, this, &MorvikTextField::submitted);
        editing = lineEdit_;
    } else {
        plainTextEdit_ = new QPlainTextEdit(this);
        plainTextEdit_->setFrameShape(QFrame::NoFrame);
        // With no document margin, the text starts at the editor's left edge, which is also where
        // paintEvent starts the label.
        plainTextEdit_->document()->setDocumentMargin(0);
        // Tab moves to the next widget instead of inserting a tab character.
        plainTextEdit_->setTabChangesFocus(true);
        plainTextEdit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(plainTextEdit_, &QPlainTextEdit::textChanged, this, &MorvikTextField::textEdited);
        editing = plainTextEdit_;
    }
    editing->setProperty("inputRole", QStringLiteral("bare"));
    editing->setInputMethodHints(hints);
    editing->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Focus and resize events go to the editor, not to this widget, so they have to be watched
    // from outside.
    editing->installEventFilter(this);
    row_->addWidget(editing, 1);
}

QWidget* MorvikTextField::editor() const {
    return lineEdit_ ? static_cast<QWidget*>(lineEdit_) : static_cast<QWidget*>(plainTextEdit_);
}

QString MorvikTextField::text() const {
    return lineEdit_ ? lineEdit_->text() : plainTextEdit_->toPlainText();
}

QString MorvikTextField::label() const {
    return options_.label;
}

void MorvikTextField::setLabel(const QString& label) {
    options_.label = label;
    update();
}

void MorvikTextField::setText(const QString& text) {
    // Setting the same text again does nothing: the cursor stays put and onChanged is not called.
    // This also ends the round when an onChanged handler writes the same text back.
    if (text == this->text()) return;
    if (lineEdit_)
        lineEdit_->setText(text);
    else
        plainTextEdit_->setPlainText(text);
}

bool MorvikTextField::validate() {
    // A field without a validator is valid. The presence of a message decides the result, and the
    // repaint is needed because the border and label colours depend on it.
    const std::optional<QString> message = options_.validator ? options_.validator(text()) : std::nullopt;
    error_->setText(message.value_or(QString()));
    error_->setVisible(message.has_value());
    update();
    return !message.has_value();
}

QString MorvikTextField::errorText() const {
    // isVisible also requires the parents to be shown, so a message set on a page not yet on
    // screen reads as empty until then.
    return error_->isVisible() ? error_->text() : QString();
}

// The height, label and message are settled before onChanged runs, so the handler sees the field
// in its new state. The message check uses isHidden, which looks at the error label alone and so
// also works while the page is not shown.
void MorvikTextField::textEdited() {
    if (plainTextEdit_) fitLines();
    updateLabelPosition();
    // A message shown follows the text, typed or filled in: it goes once the text passes.
    if (!error_->isHidden()) validate();
    if (options_.onChanged) options_.onChanged(text());
}

// Only the single-line editor is connected to this; in a multi-line one Enter starts a new line.
// The handler runs before the focus moves on.
void MorvikTextField::submitted() {
    if (options_.onSubmitted) options_.onSubmitted(text());
    if (options_.inputAction == TextInputAction::next) focusNextField();
}

// As Tab would: the next widget in the chain that takes focus by Tab.
void MorvikTextField::focusNextField() {
    QWidget* const from = editor();
    // The focus chain is a ring, so coming back to the editor means that no other widget qualifies
    // and the focus stays where it is.
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        // Tests the Tab bit, so StrongFocus passes and ClickFocus does not. isVisibleTo leaves out
        // widgets that are hidden within the window, such as those on another page of a stack.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(window())) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// A multi-line field grows with its text up to its most lines, then scrolls.
void MorvikTextField::fitLines() {
    // The layout of a QPlainTextEdit document gives its height in lines, not pixels, with wrapped
    // lines counted. With maxLines 4 and a line spacing of 20, a text of 6 lines is held to 4 and
    // the editor becomes 84 px high.
    const int lines =
        std::clamp(static_cast<int>(std::ceil(plainTextEdit_->document()->size().height())), 1, options_.maxLines);
    plainTextEdit_->setFixedHeight(lines * plainTextEdit_->fontMetrics().lineSpacing() + 4);
}

bool MorvikTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor()) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            focused_ = event->type() == QEvent::FocusIn;
            updateLabelPosition();
        } else if (event->type() == QEvent::Resize && plainTextEdit_) {
            // A new width changes where lines wrap, and with it the number of lines.
            fitLines();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MorvikTextField::updateLabelPosition() {
    // A field without a label counts as floating, so its hint can show from the start.
    const bool floating = options_.label.isEmpty() || focused_ || !text().isEmpty();
    // The hint shows only once the label has made room for it.
    const QString hint = floating ? options_.hint : QString();
    if (lineEdit_) lineEdit_->setPlaceholderText(hint);
    if (plainTextEdit_) plainTextEdit_->setPlaceholderText(hint);
    const double target = floating ? 1 : 0;
    // An animation already on its way to the target is left alone; otherwise each key typed would
    // start its 150 ms afresh. Before the first run the end value is invalid, hence the isValid
    // check.
    if (floatAnimation_->endValue().isValid() && floatAnimation_->endValue().toDouble() == target &&
        floatAnimation_->state() == QAbstractAnimation::Running)
        return;
    floatAnimation_->stop();
    if (AnimationPolicy::enabled() && labelFloat_ != target) {
        // Starts from the current position, so a label caught at 0.6 when an empty field loses
        // focus glides back from there.
        floatAnimation_->setStartValue(labelFloat_);
        floatAnimation_->setEndValue(target);
        floatAnimation_->start();
    } else {
        labelFloat_ = target;
    }
    update();
}

void MorvikTextField::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    QWidget* editing = editor();
    editing->setFont(theme.font(TextRole::bodyLarge));
    QPalette colors = editing->palette();
    // The editor's own background is transparent, so the fill painted by this widget shows
    // through.
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, theme.textColor);
    colors.setColor(QPalette::PlaceholderText, theme.input.hint);
    editing->setPalette(colors);

    // An icon and its gap add 36 px: with a horizontal padding of 16 the editor starts at 52.
    const int left = theme.input.padding.width() + (options_.prefixIcon.isEmpty() ? 0 : prefixIconSize + prefixGap);
    const int right = options_.suffixButton ? suffixInset : theme.input.padding.width();
    row_->setContentsMargins(left, editorTop(), right, theme.input.padding.height());

    error_->setFont(theme.font(TextRole::bodySmall));
    QPalette errorColors = error_->palette();
    errorColors.setColor(QPalette::WindowText, theme.input.errorBorder);
    error_->setPalette(errorColors);
    // Comes after the new font is set, because the height is measured from its line spacing.
    if (plainTextEdit_) fitLines();
    update();
}

int MorvikTextField::editorTop() const {
    const int padding = ActiveTheme::data().input.padding.height();
    // With a label the editor starts at 8 + 16 + 2 = 26 px, which leaves the floating label its
    // own line. The room is kept while the label rests, so the text does not move when it rises.
    return options_.label.isEmpty() ? padding : floatingLabelTop + floatingLabelLine + labelGap;
}

QRectF MorvikTextField::boxRect() const {
    // The row's geometry includes its contents margins, so it is the whole box with its padding
    // but without the error message below.
    return QRectF(row_->geometry());
}

void MorvikTextField::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    const InputStyle& input = theme.input;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // An error takes precedence over focus in the width and colour of the border and in the
    // label's colour.
    const bool hasError = error_->isVisible();
    const double borderWidth = hasError   ? input.errorBorderWidth
                               : focused_ ? input.focusedBorderWidth
                                          : input.borderWidth;
    const QColor borderColor = hasError ? input.errorBorder : focused_ ? input.focusedBorder : input.border;
    // The pen straddles the path, so a 2 px border is drawn 1 px further in with a radius 1 px
    // smaller. Its outer edge then keeps to the box and the theme's radius at any border width.
    const double half = borderWidth / 2;
    const QRectF box = boxRect().adjusted(half, half, -half, -half);
    painter.setPen(QPen(borderColor, borderWidth));
    painter.setBrush(input.fill);
    painter.drawRoundedRect(box, input.radius - half, input.radius - half);

    const QRectF full = boxRect();
    if (!options_.prefixIcon.isEmpty()) {
        const QRectF icon(full.left() + input.padding.width(), full.center().y() - prefixIconSize / 2.0, prefixIconSize,
                          prefixIconSize);
        MaterialIcons::paint(painter, icon, options_.prefixIcon, prefixIconSize,
                             focused_ ? input.focusedBorder : input.label);
    }
    if (options_.label.isEmpty()) return;

    // The label moves between the text line (resting) and the line above it (floating), shrinking as it rises.
    const QRect editing = editor()->geometry();
    // Measured at the full font size, since the painter's scale does the shrinking.
    const QFontMetricsF metrics(theme.font(TextRole::bodyLarge));
    // At rest a single-line label sits in the middle of the box, several lines' on the first line.
    const double restingTop = lineEdit_ ? full.center().y() - metrics.height() / 2 : editing.top();
    // A plain interpolation: with a resting top of 20 and labelFloat_ at 0.5, the label is at 20 +
    // (8 - 20) * 0.5 = 14 and its scale is 0.875.
    const double top = restingTop + (floatingLabelTop - restingTop) * labelFloat_;
    const double scale = 1 + (floatingScale - 1) * labelFloat_;
    const QColor color = hasError ? input.errorBorder : focused_ ? input.focusedBorder : input.label;
    painter.save();
    // Translating before scaling keeps the position in widget pixels; only the text shrinks.
    painter.translate(editing.left(), top);
    painter.scale(scale, scale);
    painter.setFont(theme.font(TextRole::bodyLarge));
    painter.setPen(color);
    // The text is elided in unscaled units, so the width is divided by the scale: 300 px leave
    // room for 400 units at 0.75.
    const double room = (full.right() - editing.left() - input.padding.width()) / scale;
    painter.drawText(QPointF(0, metrics.ascent()), metrics.elidedText(options_.label, Qt::ElideRight, room));
    painter.restore();
}

} // namespace morvik
