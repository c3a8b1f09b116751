/*
 * Drives four master list screens, for categories, vendors, units and warehouses, from one base
 * class. Each constructor passes its labels and empty view to the base, then reads its provider,
 * maps the records to rows of id, title and subtitle and hands them to showRows; a watch repeats
 * this when the provider changes. The base opens the form a subclass describes and passes the
 * trimmed texts to its save function in label order. Save and delete go to the notifier of the
 * provider the screen watches, so a changed list comes back through the watch rather than by
 * editing rows here.
 */
#include "app/features/inventory/presentation/inventory_master_lists.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"
#include "app/features/inventory/presentation/inventory_providers.h"
#include "morvik/platform/clock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QString masterDeleteName = QStringLiteral("inventoryMasterDelete");

// Loading is tested first, then failure, and value() is read after both are ruled out. Records
// keep their order, so row n on screen comes from record n in the state.
template <class Record, class ToRow>
AsyncValue<std::vector<InventoryMasterRow>> masterRowsOf(const AsyncValue<std::vector<Record>>& state, ToRow toRow) {
    if (state.isLoading()) return AsyncValue<std::vector<InventoryMasterRow>>::loading();
    if (state.hasError()) return AsyncValue<std::vector<InventoryMasterRow>>::error(state.failure());
    std::vector<InventoryMasterRow> rows;
    rows.reserve(state.value().size());
    for (const Record& record : state.value())
        rows.push_back(toRow(record));
    return AsyncValue<std::vector<InventoryMasterRow>>::data(std::move(rows));
}

// Gives an empty string both for a missing key and for a value that is not text, so a numeric name
// shows as a blank title instead of being converted.
QString masterText(const DocumentMap& entry, const QString& key) {
    const DocumentValue* value = entry.find(key);
    return value && value->isText() ? value->toText() : QString();
}

InventoryMasterRow namedListRow(const DocumentMap& entry, bool withDescription) {
    return {masterText(entry, QStringLiteral("id")), masterText(entry, QStringLiteral("name")),
            withDescription ? masterText(entry, QStringLiteral("description")) : QString()};
}

QWidget* masterCentredEmpty(const QString& text) {
    return centredMessage(text);
}

// Reads the clock through the container, so a container with another clock behind clockProvider
// changes the stamps on new records.
PreciseDateTime masterNow(ProviderContainer& container) {
    return PreciseDateTime(container.read(clockProvider)->now());
}

} // namespace

// Runs before the bodies of the subclass constructors, which call showRows: body_ and, where a
// reload is given, refresh_ must exist by then. No rows are shown here, since the subclass knows
// which provider to read.
InventoryMasterListScreen::InventoryMasterListScreen(ProviderContainer& container, Options options, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), options_(std::move(options)) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    body_ = new ContentSlot;
    body_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    scaffold->column()->addWidget(body_, 1);
    if (options_.reload) refresh_ = new ListRefresh(*this, options_.reload);
    add_ = new QPushButton(options_.addLabel);
    add_->setObjectName(QStringLiteral("inventoryMasterAdd"));
    add_->setIcon(MaterialIcons::icon(options_.addIcon, 18, ActiveTheme::data().colors.onPrimary,
                                      ActiveTheme::data().mutedText()));
    connect(add_, &QPushButton::clicked, this, [this] { openAddDialog(); });
    scaffold->addFloatingButton(add_);
}

// Replaces the whole content for each state instead of patching rows. Dropping list_ first matters
// because the old list may go away with the old content, and deleteButton would otherwise still
// use it.
void InventoryMasterListScreen::showRows(const AsyncValue<std::vector<InventoryMasterRow>>& rows) {
    list_ = nullptr;
    rows_.clear();
    showAsyncContent(
        *body_, rows,
        [this](const std::vector<InventoryMasterRow>& loaded) -> QWidget* {
            rows_ = loaded;
            if (rows_.empty()) return options_.emptyView();
            list_ = new LazyRowList(options_.rowHeight, [this](int row) { return buildRow(row); });
            list_->setObjectName(QStringLiteral("inventoryMasterList"));
            list_->setMinimumHeight(options_.rowHeight * 4);
            list_->setRowCount(static_cast<int>(rows_.size()));
            // Each new list has to be registered again, since a fresh one is made per loaded
            // state; units and warehouses pass no reload and skip this.
            if (refresh_) refresh_->watch(*list_);
            return list_;
        },
        FailureDisplay::message);
}

QWidget* InventoryMasterListScreen::buildRow(int row) {
    const InventoryMasterRow& entry = rows_.at(static_cast<std::size_t>(row));
    QToolButton* remove = iconToolButton(QStringLiteral("delete"), QStringLiteral("Delete"), masterDeleteName,
                                         ActiveTheme::data().colors.error);
    connect(remove, &QToolButton::clicked, this, [this, id = entry.id] { removeRow(id); });
    return new ListTile({.title = entry.title, .subtitle = entry.subtitle, .trailing = remove, .dense = true});
}

// Finds the button by object name inside the row's widget, so it depends on buildRow giving the
// same name. The result is null without a list and for a row that has no widget.
QToolButton* InventoryMasterListScreen::deleteButton(int row) const {
    QWidget* shown = list_ ? list_->rowWidget(row) : nullptr;
    return shown ? shown->findChild<QToolButton*>(masterDeleteName) : nullptr;
}

// On success nothing is done here: the row stays until showRows gets a state without it.
void InventoryMasterListScreen::removeRow(const QString& id) {
    const QPointer<InventoryMasterListScreen> self(this);
    const FailureOr<void> removed = remove(id);
    if (self && !removed) showSnackBar(*this, removed.failure().message);
}

// Returns while the dialog is still open, because open() does not block. The dialog deletes itself
// on closing, so a caller must not use the pointer past that point.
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
        auto* field = new MorvikTextField({.label = form->fieldLabels[index], .validator = std::move(validator)});
        dialog->content()->addWidget(field);
        fields.push_back(field);
    }
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    // The field pointers are copied into the handler, as the local vector is gone by the time Save
    // is clicked. front() needs at least one label; the forms here have between one and five.
    dialog->addButton(QStringLiteral("Save"), [dialog, fields, save = form->save] {
        if (!fields.front()->validate()) return;
        QStringList texts;
        for (const MorvikTextField* field : fields)
            texts.push_back(field->text().trimmed());
        // save runs subclass code that may lead to the dialog being destroyed, so nothing touches
        // dialog until the guard has been tested.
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

// No rowHeight is given, so the default of 56 applies and the list keeps a minimum height of 4
// times 56, or 224. The initialisers follow the order of the Options members, as C++ requires of
// designated initialisers.
InventoryCategoriesScreen::InventoryCategoriesScreen(ProviderContainer& container, QWidget* parent)
    : InventoryMasterListScreen(container,
                                {.addLabel = QStringLiteral("Add Category"),
                                 .addIcon = QStringLiteral("add"),
                                 .emptyView =
                                     [] {
                                         return new ErpEmptyState(
                                             {.icon = QStringLiteral("category"),
                                              .title = QStringLiteral("No categories yet"),
                                              .message = QStringLiteral("Tap Add Category to create one.")});
                                     },
                                 .reload = invalidating(container, inventoryCategoriesProvider)},
                                parent) {
    setObjectName(QStringLiteral("inventoryCategoriesScreen"));
    const auto render = [this] {
        // An empty description is replaced for display alone; the category itself keeps its empty
        // text.
        showRows(masterRowsOf(container_.read(inventoryCategoriesProvider), [](const InventoryCategory& category) {
            return InventoryMasterRow{category.id, category.name,
                                      category.description.isEmpty() ? QStringLiteral("No description")
                                                                     : category.description};
        }));
    };
    // The watcher ignores the state it is handed and render reads the provider again, so the first
    // showing and later ones share one path. It keeps its own copy of render, since the local ends
    // with the constructor.
    scope_.watch(inventoryCategoriesProvider,
                 [render](const AsyncValue<std::vector<InventoryCategory>>&) { render(); });
    render();
}

// Without a school id there is no form: the snack bar gives the reason and openAddDialog returns
// null.
std::optional<InventoryMasterListScreen::AddDialog> InventoryCategoriesScreen::addDialog() {
    const std::optional<QString> school = container_.read(inventorySchoolIdProvider);
    if (!school) {
        showSnackBar(*this, QStringLiteral("School context missing"));
        return std::nullopt;
    }
    // The school id is copied when the dialog opens, so a category saved after a switch of school
    // still goes to the one the form was opened for. The texts are read by position: label 0 is
    // the name and label 1 the description.
    return AddDialog{QStringLiteral("Add Category"),
                     {QStringLiteral("Name"), QStringLiteral("Description")},
                     [this, school = *school](const QStringList& texts) {
                         InventoryCategory category;
                         category.name = texts[0];
                         category.description = texts[1];
                         category.schoolId = school;
                         // The clock is read once, at saving, so both stamps are equal on a new
                         // record.
                         category.createdAt = masterNow(container_);
                         category.updatedAt = category.createdAt;
                         return container_.notifier(inventoryCategoriesProvider).save(category);
                     }};
}

FailureOr<void> InventoryCategoriesScreen::remove(const QString& id) {
    return container_.notifier(inventoryCategoriesProvider).remove(id);
}

InventoryVendorsScreen::InventoryVendorsScreen(ProviderContainer& container, QWidget* parent)
    : InventoryMasterListScreen(container,
                                {.addLabel = QStringLiteral("Add Vendor"),
                                 .addIcon = QStringLiteral("store"),
                                 .rowHeight = 76,
                                 .emptyView =
                                     [] {
                                         return new ErpEmptyState({.icon = QStringLiteral("store"),
                                                                   .title = QStringLiteral("No vendors yet")});
                                     },
                                 .reload = invalidating(container, inventoryVendorsProvider)},
                                parent) {
    setObjectName(QStringLiteral("inventoryVendorsScreen"));
    const auto render = [this] {
        // Contact Mia and phone 12 give "Mia · 12" on the first subtitle line, with the email on
        // the second. The dot and the line break are added even when a part is empty.
        showRows(masterRowsOf(container_.read(inventoryVendorsProvider), [](const InventoryVendor& vendor) {
            return InventoryMasterRow{vendor.id, vendor.name,
                                      vendor.contactPerson + QStringLiteral(" \u00B7 ") + vendor.phone +
                                          QLatin1Char('\n') + vendor.email};
        }));
    };
    scope_.watch(inventoryVendorsProvider, [render](const AsyncValue<std::vector<InventoryVendor>>&) { render(); });
    render();
}

std::optional<InventoryMasterListScreen::AddDialog> InventoryVendorsScreen::addDialog() {
    const std::optional<QString> school = container_.read(inventorySchoolIdProvider);
    if (!school) return std::nullopt;
    // The order of the labels is tied to the indexes in save: swapping two labels without their
    // indexes would store, say, the phone as the contact person. texts[4] needs the fifth label.
    return AddDialog{QStringLiteral("Add Vendor / Supplier"),
                     {QStringLiteral("Vendor name"), QStringLiteral("Contact person"), QStringLiteral("Phone"),
                      QStringLiteral("Email"), QStringLiteral("Address")},
                     [this, school = *school](const QStringList& texts) {
                         InventoryVendor vendor;
                         vendor.name = texts[0];
                         vendor.contactPerson = texts[1];
                         vendor.phone = texts[2];
                         vendor.email = texts[3];
                         vendor.address = texts[4];
                         vendor.schoolId = school;
                         vendor.createdAt = masterNow(container_);
                         vendor.updatedAt = vendor.createdAt;
                         return container_.notifier(inventoryVendorsProvider).save(vendor);
                     }};
}

FailureOr<void> InventoryVendorsScreen::remove(const QString& id) {
    return container_.notifier(inventoryVendorsProvider).remove(id);
}

// No reload is passed, so refresh_ stays null and showRows does not register the list with it.
// Rows of 48 give a minimum list height of 192.
InventoryUnitsScreen::InventoryUnitsScreen(ProviderContainer& container, QWidget* parent)
    : InventoryMasterListScreen(
          container,
          {.addLabel = QStringLiteral("Add Unit"),
           .addIcon = QStringLiteral("add"),
           .rowHeight = 48,
           .emptyView = [] { return masterCentredEmpty(QStringLiteral("No units defined yet")); }},
          parent) {
    setObjectName(QStringLiteral("inventoryUnitsScreen"));
    const auto render = [this] {
        showRows(masterRowsOf(container_.read(inventoryNamedListProvider(QStringLiteral("units"))),
                              [](const DocumentMap& entry) { return namedListRow(entry, false); }));
    };
    // The key "units" must be the same for reading, watching, adding and removing; with another
    // key here the screen would miss changes to the list it shows.
    scope_.watch(inventoryNamedListProvider(QStringLiteral("units")),
                 [render](const AsyncValue<std::vector<DocumentMap>>&) { render(); });
    render();
}

// Gives a form without asking for a school id, so openAddDialog does not return null here. The
// name goes straight to add, with no record or time stamp built on this side.
std::optional<InventoryMasterListScreen::AddDialog> InventoryUnitsScreen::addDialog() {
    return AddDialog{QStringLiteral("Add Unit"),
                     {QStringLiteral("Unit name (e.g. pcs, box, kg)")},
                     [this](const QStringList& texts) {
                         return container_.notifier(inventoryNamedListProvider(QStringLiteral("units"))).add(texts[0]);
                     }};
}

FailureOr<void> InventoryUnitsScreen::remove(const QString& id) {
    return container_.notifier(inventoryNamedListProvider(QStringLiteral("units"))).remove(id);
}

// Works like the units screen on the list keyed "warehouses", with the default row height of 56
// and the description shown as subtitle.
InventoryWarehousesScreen::InventoryWarehousesScreen(ProviderContainer& container, QWidget* parent)
    : InventoryMasterListScreen(container,
                                {.addLabel = QStringLiteral("Add Warehouse"),
                                 .addIcon = QStringLiteral("add"),
                                 .emptyView = [] { return masterCentredEmpty(QStringLiteral("No warehouses yet")); }},
                                parent) {
    setObjectName(QStringLiteral("inventoryWarehousesScreen"));
    const auto render = [this] {
        showRows(masterRowsOf(container_.read(inventoryNamedListProvider(QStringLiteral("warehouses"))),
                              [](const DocumentMap& entry) { return namedListRow(entry, true); }));
    };
    scope_.watch(inventoryNamedListProvider(QStringLiteral("warehouses")),
                 [render](const AsyncValue<std::vector<DocumentMap>>&) { render(); });
    render();
}

// Both texts are passed on; the description may be empty, as the Required rule covers the first
// field.
std::optional<InventoryMasterListScreen::AddDialog> InventoryWarehousesScreen::addDialog() {
    return AddDialog{QStringLiteral("Add Warehouse / Location"),
                     {QStringLiteral("Name"), QStringLiteral("Description / address")},
                     [this](const QStringList& texts) {
                         return container_.notifier(inventoryNamedListProvider(QStringLiteral("warehouses")))
                             .add(texts[0], texts[1]);
                     }};
}

FailureOr<void> InventoryWarehousesScreen::remove(const QString& id) {
    return container_.notifier(inventoryNamedListProvider(QStringLiteral("warehouses"))).remove(id);
}

} // namespace morvik
