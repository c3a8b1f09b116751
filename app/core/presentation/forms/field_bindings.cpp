#include "app/core/presentation/forms/field_bindings.h"

#include "app/core/forms/text_controller.h"

#include <QtGui/QValidator>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace morvik {

void bindTextController(QLineEdit* edit, TextController* controller) {
    if (edit->text() != controller->text()) edit->setText(controller->text());
    QObject::connect(edit, &QLineEdit::textChanged, controller, [controller](const QString& text) {
        if (controller->text() != text) controller->setText(text);
    });
    QObject::connect(controller, &TextController::textChanged, edit, [edit](const QString& text) {
        if (edit->text() != text) edit->setText(text);
    });
}

namespace {

// Filters an edit before the line edit takes it, so the controller and every listener see the kept text
// only. It remembers the text before each edit, which a length limit needs to refuse a character typed
// into a full field; a text set by the program is not filtered.
class InputFilterValidator final : public QValidator {
public:
    InputFilterValidator(QLineEdit* edit, InputFilters filters)
        : QValidator(edit), filters_(std::move(filters)), before_(edit->text()) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
    }

    State validate(QString& input, int& caret) const override {
        const QString kept = applyInputFilters(filters_, before_, input);
        if (kept == input) return Acceptable;
        if (kept == before_) return Invalid; // refused: the edit keeps its text and caret
        // The caret follows what was kept of the text before it.
        caret =
            static_cast<int>(std::min(applyInputFilters(filters_, QString(), input.left(caret)).size(), kept.size()));
        input = kept;
        return Acceptable;
    }

private:
    InputFilters filters_;
    QString before_;
};

} // namespace

void installInputFilters(QLineEdit* edit, InputFilters filters) {
    edit->setValidator(new InputFilterValidator(edit, std::move(filters)));
}

} // namespace morvik
