#pragma once

#include "app/core/presentation/morvik_text_field.h"

#include <QtCore/QFuture>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

class QCompleter;
class QLineEdit;
class QMouseEvent;
class QStringListModel;

namespace morvik {

class TextController;

// The suggestions for the text typed so far; they may arrive later.
using SuggestionSource = std::function<QFuture<QStringList>(const QString& text)>;

struct SearchableDropdownOptions {
    QString label{};
    // The form's controller of the text; it outlives the field.
    TextController* controller = nullptr;
    SuggestionSource options{};
    FieldValidator validator{};
};

// A type-ahead text field: while the user types (and when the field gains focus) it asks for suggestions
// for the current text and lists them under the field. Choosing one, or pressing Enter with one
// highlighted (the first, unless the user moves on), puts it into the field. Any text may be typed. A
// press outside the list closes it and reaches what it pressed, the same press.
class SearchableDropdown : public QWidget {
    Q_OBJECT

public:
    explicit SearchableDropdown(SearchableDropdownOptions options, QWidget* parent = nullptr);

    QString text() const;
    bool validate() { return field_->validate(); }
    QString errorText() const { return field_->errorText(); }
    QLineEdit* lineEdit() const { return field_->lineEdit(); }
    // The suggestions last offered, in order.
    QStringList suggestions() const;
    bool suggestionsShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the press on the open list was taken: outside it, the list closes and the press is passed on.
    bool pressBeyondSuggestions(const QMouseEvent& press);
    void requestSuggestions();
    void offer(const QStringList& suggestions);

    SuggestionSource source_;
    MorvikTextField* field_;
    QCompleter* completer_;
    QStringListModel* model_;
    quint64 request_ = 0; // only the answer to the latest request is shown
};

} // namespace morvik
