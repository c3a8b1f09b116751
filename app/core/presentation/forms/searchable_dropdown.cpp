#include "app/core/presentation/forms/searchable_dropdown.h"

#include "app/core/async/future_outcome.h"
#include "app/core/forms/text_controller.h"
#include "app/core/presentation/forms/field_bindings.h"

#include <QtCore/QStringListModel>
#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

SearchableDropdown::SearchableDropdown(SearchableDropdownOptions options, QWidget* parent)
    : QWidget(parent), source_(std::move(options.options)),
      field_(new MorvikTextField({.label = options.label, .validator = std::move(options.validator)}, this)),
      completer_(new QCompleter(this)), model_(new QStringListModel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field_);

    QLineEdit* edit = field_->lineEdit();
    if (options.controller) bindTextController(edit, options.controller);
    // The suggestions are the source's own choice and order: the completer shows them unfiltered.
    completer_->setModel(model_);
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setWidget(edit);
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), edit,
            [edit](const QString& chosen) { edit->setText(chosen); });
    connect(edit, &QLineEdit::textEdited, this, &SearchableDropdown::requestSuggestions);
    edit->installEventFilter(this);
    // After the completer's own filter, so it sees a press first; the press is passed on here, never
    // replayed by the platform as well.
    completer_->popup()->installEventFilter(this);
    completer_->popup()->setAttribute(Qt::WA_NoMouseReplay);
}

QString SearchableDropdown::text() const {
    return field_->text();
}

QStringList SearchableDropdown::suggestions() const {
    return model_->stringList();
}

bool SearchableDropdown::suggestionsShown() const {
    return completer_->popup()->isVisible();
}

bool SearchableDropdown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == completer_->popup() && event->type() == QEvent::MouseButtonPress)
        return pressBeyondSuggestions(*static_cast<QMouseEvent*>(event));
    if (watched == field_->lineEdit() && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        requestSuggestions();
    return QWidget::eventFilter(watched, event);
}

// A press outside the open list closes it and goes on to what it pressed (a form's Save button), as if
// the list had not been open: taken by the list, a press on Save right after typing would do nothing.
bool SearchableDropdown::pressBeyondSuggestions(const QMouseEvent& press) {
    QAbstractItemView* popup = completer_->popup();
    const QPoint global = press.globalPosition().toPoint();
    if (popup->rect().contains(popup->mapFromGlobal(global))) return false;
    popup->hide();
    QWidget* pressed = QApplication::widgetAt(global);
    QWindow* window = pressed ? pressed->window()->windowHandle() : nullptr;
    if (!window) return true;
    const QPointF local = window->mapFromGlobal(QPointF(global));
    QMouseEvent again(QEvent::MouseButtonPress, local, local, QPointF(global), press.button(), press.buttons(),
                      press.modifiers(), press.pointingDevice());
    QCoreApplication::sendEvent(window, &again);
    return true;
}

void SearchableDropdown::requestSuggestions() {
    if (!source_) return;
    const quint64 request = ++request_;
    whenFinished<QStringList>(source_(text()), this, [this, request](const QFuture<QStringList>& answer) {
        if (request != request_) return;
        const FailureOr<QStringList> suggestions = futureOutcome(answer);
        offer(suggestions ? *suggestions : QStringList());
    });
}

void SearchableDropdown::offer(const QStringList& suggestions) {
    model_->setStringList(suggestions);
    if (suggestions.isEmpty() || !field_->lineEdit()->hasFocus()) {
        completer_->popup()->hide();
        return;
    }
    completer_->complete();
    completer_->popup()->setCurrentIndex(model_->index(0, 0));
}

} // namespace morvik
