/*
 * Builds a screen that turns an asynchronous list state into rows and runs the add and delete
 * actions on them. A derived class calls showRows with each new state; the rows kept there then
 * serve buildRow, which the lazy list calls by index. The add button and a row's delete button go
 * through the virtual addDialog and remove, so this code decides how a form or a failure is shown
 * while the derived class decides what is stored. Neither action edits the kept rows: a change
 * appears when showRows is called again.
 */
#include "app/features/inventory/presentation/inventory_master_list_screen.h"

#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QString masterDeleteName = QStringLiteral("inventoryMasterDelete");

} // namespace

InventoryMasterListScreen::InventoryMasterListScreen(ProviderContainer& container, Options options, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), options_(std::move(options)) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    body_ = new ContentSlot;
    body_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    scaffold->column()->addWidget(body_, 1);
    // An empty reload function leaves refresh_ null, which showRows checks before watching a list.
    if (options_.reload) refresh_ = new ListRefresh(*this, options_.reload);
    add_ = new QPushButton(options_.addLabel);
    add_->setObjectName(QStringLiteral("inventoryMasterAdd"));
    add_->setIcon(MaterialIcons::icon(options_.addIcon, 18, ActiveTheme::data().colors.onPrimary,
                                      ActiveTheme::data().mutedText()));
    connect(add_, &QPushButton::clicked, this, [this] { openAddDialog(); });
    scaffold->addFloatingButton(add_);
}

void InventoryMasterListScreen::showRows(const AsyncValue<std::vector<InventoryMasterRow>>& rows) {
    // Both are cleared before the state is shown, so a loading or failed state leaves list() null
    // and rows() empty instead of exposing the previous list.
    list_ = nullptr;
    rows_.clear();
    showAsyncContent(
        *body_, rows,
        [this](const std::vector<InventoryMasterRow>& loaded) -> QWidget* {
            rows_ = loaded;
            if (rows_.empty()) return options_.emptyView();
            list_ = new LazyRowList(options_.rowHeight, [this](int row) { return buildRow(row); });
            list_->setObjectName(QStringLiteral("inventoryMasterList"));
            // Keeps room for four rows even when fewer are loaded: at the default height of 56
            // this is 224.
            list_->setMinimumHeight(options_.rowHeight * 4);
            list_->setRowCount(static_cast<int>(rows_.size()));
            if (refresh_) refresh_->watch(*list_);
            return list_;
        },
        FailureDisplay::message);
}

QWidget* InventoryMasterListScreen::buildRow(int row) {
    const InventoryMasterRow& entry = rows_.at(static_cast<std::size_t>(row));
    QToolButton* remove = iconToolButton(QStringLiteral("delete"), QStringLiteral("Delete"), masterDeleteName,
                                         ActiveTheme::data().colors.error);
    // The id is copied into the handler because entry refers into rows_, which the next showRows
    // clears.
    connect(remove, &QToolButton::clicked, this, [this, id = entry.id] { removeRow(id); });
    return new ListTile({.title = entry.title, .subtitle = entry.subtitle, .trailing = remove, .dense = true});
}

QToolButton* InventoryMasterListScreen::deleteButton(int row) const {
    QWidget* shown = list_ ? list_->rowWidget(row) : nullptr;
    return shown ? shown->findChild<QToolButton*>(masterDeleteName) : nullptr;
}

void InventoryMasterListScreen::removeRow(const QString& id) {
    // remove is the derived class's code and may end with this screen destroyed, so the guard is
    // tested before the screen is used for the message.
    const QPointer<InventoryMasterListScreen> self(this);
    const FailureOr<void> removed = remove(id);
    if (self && !removed) showSnackBar(*this, removed.failure().message);
}

FormDialog* InventoryMasterListScreen::openAddDialog() {
    std::optional<AddDialog> form = addDialog();
    if (!form) return nullptr;
    auto* dialog = new FormDialog(form->title, 480, this);
    dialog->setObjectName(QStringLiteral("inventoryMasterDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    std::vector<MorvikTextField*> fields;
    for (qsizetype index = 0; index < form->fieldLabels.size(); ++index) {
        FieldValidator validator;
        if (index == 0)
            validator = [](const QString& text) -> std::optional<QString> {
                if (text.trimmed().isEmpty()) return QStringLiteral("Required");
                return std::nullopt;
            };
        // A check with the same label replaces the validator chosen so far, even the first field's
        // Required rule; if two checks share a label, the later one wins.
        for (const auto& [label, check] : form->checks)
            if (label == form->fieldLabels[index]) validator = check;
        auto* field = new MorvikTextField({.label = form->fieldLabels[index], .validator = std::move(validator)});
        dialog->content()->addWidget(field);
        fields.push_back(field);
    }
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addButton(QStringLiteral("Save"), [dialog, fields, save = form->save] {
        bool valid = true;
        // validate() stands on the left of && so that it still runs after an earlier field has
        // failed. With a blank name and a failing second field, valid goes false and stays false,
        // and both fields have been checked.
        for (MorvikTextField* field : fields)
            valid = field->validate() && valid;
        if (!valid) return;
        QStringList texts;
        for (const MorvikTextField* field : fields)
            texts.push_back(field->text().trimmed());
        const QPointer<FormDialog> open(dialog);
        const FailureOr<void> saved = save(texts);
        if (!open) return;
        if (!saved) {
            showSnackBar(*dialog, saved.failure().message);
            return;
        }
        dialog->accept();
    });
    dialog->open();
    return dialog;
}

} // namespace morvik
