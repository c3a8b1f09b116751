/*
 * Lays out a modal dialog as heading, content column and a row of buttons. Callers fill content()
 * and add buttons after construction, so the final size is worked out only when the dialog is
 * shown. The text dialog puts a self-scrolling text box into the same frame.
 */
#include "app/core/presentation/form_dialog.h"

#include "app/core/presentation/plain_scroll_area.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

FormDialog::FormDialog(const QString& title, int maxWidth, QWidget* parent, ContentScroll scroll)
    : QDialog(parent), body_(new QWidget), content_(nullptr), actions_(new QWidget) {
    setWindowTitle(title);
    setModal(true);
    setMaximumWidth(maxWidth);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 16);
    outer->setSpacing(16);
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    QFont font = heading->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    heading->setWordWrap(true);
    outer->addWidget(heading);

    content_ = new QVBoxLayout(body_);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(12);
    if (scroll == ContentScroll::scrolls) {
        // Stays null for fixed content, which showEvent tests before setting a height.
        scroll_ = makePlainScrollArea(body_);
        outer->addWidget(scroll_, 1);
    } else {
        outer->addWidget(body_, 1);
    }

    auto* row = new QHBoxLayout(actions_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The leading stretch pushes the buttons to the right, in the order they are added.
    row->addStretch();
    outer->addWidget(actions_);
}

void FormDialog::showEvent(QShowEvent* event) {
    // Content 300 px high asks for 300, and content 900 px high asks for 520 and scrolls.
    if (scroll_) scroll_->setMinimumHeight(std::min(body_->sizeHint().height(), maxContentHeight));
    adjustSize();
    // adjustSize settles the height; the width is then opened to the maximum.
    resize(maximumWidth(), height());
    QDialog::showEvent(event);
}

QPushButton* FormDialog::addClosingButton(const QString& label, DialogCode result) {
    return addButton(label, [this, result] { done(result); });
}

QPushButton* FormDialog::addButton(const QString& label, std::function<void()> action) {
    auto* button = new QPushButton(label);
    button->setProperty("buttonStyle", QStringLiteral("text"));
    // Push buttons in a dialog are auto-default, so Enter in a field could otherwise press one of
    // them.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    actions_->layout()->addWidget(button);
    return button;
}

QPushButton* FormDialog::button(const QString& label) const {
    // The label must match exactly; with duplicates the first one found is returned.
    for (auto* each : actions_->findChildren<QPushButton*>())
        if (each->text() == label) return each;
    return nullptr;
}

SelectableTextDialog::SelectableTextDialog(const QString& title, const QString& text, int maxWidth, QWidget* parent)
    : FormDialog(title, maxWidth, parent, ContentScroll::fixed), text_(new QPlainTextEdit(text)) {
    text_->setObjectName(QStringLiteral("selectableText"));
    text_->setReadOnly(true);
    // setReadOnly resets the interaction flags, so keyboard selection has to be enabled after it.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tall enough for the whole text (with room for a wrapped line or two) up to a limit; beyond it the box
    // scrolls.
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    // Three lines at a spacing of 16 give (3 + 2) * 16 + 24 = 104; from 29 lines on, the limit of
    // 520 holds.
    text_->setMinimumHeight(std::min(maxContentHeight, (lines + 2) * text_->fontMetrics().lineSpacing() + 24));
    content()->addWidget(text_);
}

QString SelectableTextDialog::text() const {
    return text_->toPlainText();
}

QPushButton* SelectableTextDialog::addCopyButton() {
    // The text is read at the click, not when the button is added.
    return addButton(QStringLiteral("Copy"), [this] { QGuiApplication::clipboard()->setText(text()); });
}

} // namespace morvik
