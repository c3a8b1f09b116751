#pragma once

#include "app/core/presentation/form_dialog.h"

#include <functional>
#include <optional>

namespace morvik {

// The confirmation of a list's delete: the title, "Delete <record>?" naming the record, "Cancel" (false) and
// "Delete" (true, in the error colour). Escape or a click outside it dismisses it with nothing.
class DeleteDialog final : public FormDialog {
    Q_OBJECT

public:
    static constexpr int dismissed = 2;

    DeleteDialog(const QString& title, const QString& recordName, QWidget* parent = nullptr);

    // Opens a dialog over `parent` and hands its answer to `then` once it has closed.
    static DeleteDialog* ask(QWidget& parent, const QString& title, const QString& recordName,
                             std::function<void(std::optional<bool>)> then);
    static std::optional<bool> answerOf(int resultCode);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
};

// Makes `dialog` go on a click outside it (with the code its reject() gives).
void dismissOnClickOutside(QDialog& dialog);
// Shows a dialog made dismissible so; its `finished` tells when it has closed.
void showDismissible(QDialog& dialog);
// Moves `dialog` to the centre of its parent's window.
void centreOverParent(QDialog& dialog);

} // namespace morvik
