#pragma once

#include <QtWidgets/QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace morvik {

// The common dialog (of the console and of the registers): a title, a scrolling column of content and
// the actions at the bottom right.
// Closing it any other way than through an action (Escape, the window's close) counts as cancel.
class FormDialog : public QDialog {
    Q_OBJECT

public:
    // Content taller than `maxContentHeight` scrolls; content that scrolls by itself (a text box) needs
    // no scroll area around it.
    enum class ContentScroll { scrolls, fixed };
    static constexpr int maxContentHeight = 520;

    FormDialog(const QString& title, int maxWidth, QWidget* parent = nullptr,
               ContentScroll scroll = ContentScroll::scrolls);

    QString title() const { return windowTitle(); }
    QVBoxLayout* content() const { return content_; }
    // A button that closes the dialog with `result` (Accepted or Rejected).
    QPushButton* addClosingButton(const QString& label, DialogCode result);
    // A button that runs `action` and leaves the dialog open.
    QPushButton* addButton(const QString& label, std::function<void()> action);
    // The action button labelled `label`, or null.
    QPushButton* button(const QString& label) const;

protected:
    // Opens as wide as it may be and as tall as its content, up to the scrolling limit.
    void showEvent(QShowEvent* event) override;

private:
    QWidget* body_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* content_;
    QWidget* actions_;
};

// Text to read and copy (credentials, a new password), selectable and scrolling.
class SelectableTextDialog final : public FormDialog {
    Q_OBJECT

public:
    SelectableTextDialog(const QString& title, const QString& text, int maxWidth, QWidget* parent = nullptr);

    QString text() const;
    // "Copy": puts the whole text on the clipboard; the dialog stays open.
    QPushButton* addCopyButton();

private:
    QPlainTextEdit* text_;
};

} // namespace morvik
