#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/inventory/presentation/inventory_master_rows.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPushButton;
class QToolButton;

namespace morvik {

class ContentSlot;
class FormDialog;
class LazyRowList;
class ListRefresh;
class MorvikTextField;

// A master list of the working school: the list's state (a centred progress indicator, the error's
// text, the empty view or one row per entry in the provider's order, each ending with a red delete
// button that deletes at once), and the floating add button that opens the add dialog. A dialog whose
// name is blank shows "Required" and stays open; a failed save keeps it open with the failure shown,
// a failed delete shows its failure.
class InventoryMasterListScreen : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QString addLabel;
        QString addIcon;
        int rowHeight = 56;
        std::function<QWidget*()> emptyView;
        // Pulling the list down (and F5 or a Refresh button) reads it again; none for no reload.
        std::function<void()> reload;
    };

    // The add dialog, or null when the screen opens none (no working school for categories and vendors).
    FormDialog* openAddDialog();
    ContentSlot* body() const { return body_; }
    // The rows, or null while the body shows no list.
    LazyRowList* list() const { return list_; }
    const std::vector<InventoryMasterRow>& rows() const { return rows_; }
    QPushButton* addButton() const { return add_; }
    // The delete button of a built row, or null.
    QToolButton* deleteButton(int row) const;

protected:
    InventoryMasterListScreen(ProviderContainer& container, Options options, QWidget* parent);

    // The dialog with its fields, the first the name (required); `save` stores what they hold once every
    // field's check passes.
    struct AddDialog {
        QString title;
        QStringList fieldLabels;
        std::function<FailureOr<void>(const QStringList& trimmedTexts)> save;
        // The own checks of the fields after the name, by label.
        std::vector<std::pair<QString, FieldValidator>> checks{};
    };
    virtual std::optional<AddDialog> addDialog() = 0;
    virtual FailureOr<void> remove(const QString& id) = 0;

    void showRows(const AsyncValue<std::vector<InventoryMasterRow>>& rows);

    ProviderContainer& container_;
    ConsumerScope scope_;

private:
    QWidget* buildRow(int row);
    void removeRow(const QString& id);

    Options options_;
    ListRefresh* refresh_ = nullptr;
    ContentSlot* body_;
    LazyRowList* list_ = nullptr;
    QPushButton* add_;
    std::vector<InventoryMasterRow> rows_;
};

} // namespace morvik
