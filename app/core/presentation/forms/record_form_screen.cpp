/*
 * Carries a form from construction through loading and saving to leaving. A derived form adds its
 * rows, which also register their text fields and checks in vectors, then calls finish, which
 * creates the Save button and, when there is an id, queues the load. Pressing Save runs the
 * registered checks, then refuseSave, saveRecord and invalidateList, which the derived form
 * supplies or overrides, and ends in leave. The load and save steps share save_ and loaded_, which
 * together decide whether Save can be pressed.
 */
#include "app/core/presentation/forms/record_form_screen.h"

#include "app/core/offline/save_outcome_messages.h"
#include "app/core/presentation/centred_row.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// The lambda holds its own copy of `trims`, so it can outlive this call. For a text of two spaces
// it answers "Required" with `trims` set, but passes it without, since the untrimmed text is not
// empty.
FieldValidator requiredFieldCheck(bool trims) {
    return [trims](const QString& text) -> std::optional<QString> {
        if ((trims ? text.trimmed() : text).isEmpty()) return QStringLiteral("Required");
        return std::nullopt;
    };
}

RecordFormScreen::RecordFormScreen(ProviderContainer& container, std::optional<QString> id, QString listRoute,
                                   QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), id_(std::move(id)), listRoute_(std::move(listRoute)),
      form_(new QWidget), column_(nullptr) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    form_->setMaximumWidth(maxFormWidth);
    column_ = new QVBoxLayout(form_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(16);
    scaffold->column()->addLayout(makeCentredRow(form_));
    // Later rows go into column_, inside form_, so this stretch stays beneath them and takes up
    // the spare height, keeping the form at the top.
    scaffold->column()->addStretch();
}

MorvikTextField* RecordFormScreen::addTextField(const QString& label, const QString& text, bool trims) {
    auto* field = new MorvikTextField({.label = label, .validator = requiredFieldCheck(trims)});
    field->setText(text);
    addCheckedRow(field, label, field);
    return field;
}

// `row` and `field` are separate because the field may sit inside a larger row: the row is what
// gets laid out, the field is what validateAll checks and textField finds.
void RecordFormScreen::addCheckedRow(QWidget* row, const QString& label, MorvikTextField* field) {
    column_->addWidget(row);
    textFields_.emplace_back(label, field);
}

void RecordFormScreen::addCheckedRow(QWidget* row, const std::vector<std::pair<QString, MorvikTextField*>>& fields) {
    column_->addWidget(row);
    textFields_.insert(textFields_.end(), fields.begin(), fields.end());
}

void RecordFormScreen::addCheckedRow(QWidget* row, std::function<bool()> check) {
    column_->addWidget(row);
    rowChecks_.push_back(std::move(check));
}

QAbstractButton* RecordFormScreen::addSwitch(const QString& label, bool on) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(label), 1);
    auto* toggle = new ToggleSwitch(on);
    toggle->setAccessibleName(label);
    layout->addWidget(toggle);
    column_->addWidget(row);
    switches_.emplace_back(label, toggle);
    return toggle;
}

void RecordFormScreen::addRow(QWidget* row) {
    column_->addWidget(row);
}

void RecordFormScreen::setMaximumFormWidth(int width) {
    form_->setMaximumWidth(width);
}

void RecordFormScreen::finish(const QString& saveLabel) {
    // The lambda calls the virtual save(), so a form that overrides it has its own version run on
    // a press.
    save_ = new MorvikPrimaryButton(saveLabel, {.onPressed = [this] { save(); }});
    save_->setObjectName(QStringLiteral("saveButton"));
    column_->addWidget(save_);
    if (!id_) return;
    // Nothing may be saved before the record is known: an update needs its id, and saving the defaults
    // would make a second record.
    save_->setEnabled(false);
    // A zero timer fires from the event loop, after the derived constructor that called finish has
    // returned, so loadRecord reaches the derived override with its fields built. With `this` as
    // context, the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this] { load(); });
}

// Labels are compared exactly, and if two fields share one, the first added is returned. The later
// one is still validated on save.
MorvikTextField* RecordFormScreen::textField(const QString& label) const {
    for (const auto& [name, field] : textFields_)
        if (name == label) return field;
    return nullptr;
}

QAbstractButton* RecordFormScreen::switchField(const QString& label) const {
    for (const auto& [name, toggle] : switches_)
        if (name == label) return toggle;
    return nullptr;
}

// Reached from finish when there is an id, so dereferencing id_ holds. On failure loaded_ stays
// false, which keeps setSaving from enabling Save later.
void RecordFormScreen::load() {
    const FailureOr<void> loaded = loadRecord(*id_);
    if (!loaded) {
        showMessage(loaded.failure().message);
        return;
    }
    loaded_ = true;
    save_->setEnabled(true);
}

bool RecordFormScreen::validateAll() {
    bool valid = true;
    // The check stands left of `&&` so that it runs even after an earlier failure. Swapped, the
    // first invalid field would short-circuit the rest and their messages would not appear.
    for (const auto& [name, field] : textFields_)
        valid = field->validate() && valid;
    for (const std::function<bool()>& check : rowChecks_)
        valid = check() && valid;
    return valid;
}

// Invalid fields return before Save is disabled, so nothing needs undoing there. From then on,
// each early return must call setSaving(false), or the form stays open with Save disabled.
void RecordFormScreen::save() {
    if (!validateAll()) return;
    setSaving(true);
    if (const std::optional<QString> refused = refuseSave()) {
        showMessage(*refused);
        setSaving(false);
        return;
    }
    const FailureOr<void> saved = saveRecord();
    if (!saved) {
        showMessage(saveFailureMessage(container_, saved.failure()));
        setSaving(false);
        return;
    }
    // Save stays disabled: the form is closing.
    invalidateList();
    if (const auto notice = savedOnDeskNotice(container_)) showMessage(*notice);
    leave();
}

void RecordFormScreen::setSaving(bool saving) {
    // A new record has no id, so this follows `saving` alone. An edit also needs loaded_: with an
    // id and a failed load, setSaving(false) still leaves Save disabled. save_ is null until
    // finish has run, so this must not be called earlier.
    save_->setEnabled(!saving && (!id_ || loaded_));
}

// On the window, so the message outlasts this page when it is left.
void RecordFormScreen::showMessage(const QString& message) {
    showSnackBar(*this, message);
}

// Back to the page below, else to the list the form belongs to.
void RecordFormScreen::leave() {
    AppRouter& router = *container_.read(appRouterProvider);
    // pop reports whether there was a page to return to; when it returns false, the list route is
    // opened instead.
    if (!router.pop()) router.go(listRoute_);
}

} // namespace morvik
