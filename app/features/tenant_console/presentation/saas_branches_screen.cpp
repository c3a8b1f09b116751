/*
 * Shows the live branch list and lets the user switch branches on or off or add one. Two watches
 * feed the screen: the branches redraw the body, and the tenants are kept at hand for the dialog.
 * Writes go through the console repository and never edit the list directly; a change becomes
 * visible when the branch provider delivers it and render() builds the list again.
 */
#include "app/features/tenant_console/presentation/saas_branches_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/theme_palette.h"
#include "app/features/tenant_console/data/saas_repository.h"
#include "app/features/tenant_console/presentation/saas_branches_view_model.h"
#include "app/features/tenant_console/presentation/saas_console_services.h"
#include "app/core/presentation/form_dialog.h"
#include "app/features/tenant_console/presentation/saas_providers.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/toggle_switch.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

SaasBranchesScreen::SaasBranchesScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), body_(new ContentSlot) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(body_);
    scaffold->column()->addStretch();
    scaffold->addFloatingButton(
        new FilledIconButton(QStringLiteral("add"), QStringLiteral("Add branch"), [this] { startAddBranch(); }));

    scope_.watch(saasAllBranchesProvider,
                 [this](const AsyncValue<std::vector<SaasBranch>>& branches) { render(branches); });
    // The dialog offers the tenants as the live list holds them.
    scope_.watch(saasTenantsProvider, [](const auto&) {});
    // Draws the value the provider holds now, so the page need not wait for the next change.
    render(container.read(saasAllBranchesProvider));
}

void SaasBranchesScreen::render(const AsyncValue<std::vector<SaasBranch>>& branches) {
    showAsyncContent(*body_, branches, [this](const std::vector<SaasBranch>& list) { return buildList(list); });
}

// Makes a whole new widget for each delivery, so no switch or label is carried over from the
// previous list.
QWidget* SaasBranchesScreen::buildList(const std::vector<SaasBranch>& branches) {
    if (branches.empty()) {
        return new ErpEmptyState(
            {.icon = QStringLiteral("account_tree"),
             .title = QStringLiteral("No branches"),
             .message = QStringLiteral(
                 "Branches isolate attendance, inventory, transport, fees & analytics under one school.")});
    }
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("branchList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(entrySpacing);
    const AppThemeData& theme = ActiveTheme::data();
    for (const SaasBranch& branch : branches) {
        const QString icon = branch.isHeadquarters ? QStringLiteral("apartment") : QStringLiteral("store");
        // An inactive branch gets the muted colour at half opacity, while the icon's shape still
        // tells a headquarters from an ordinary branch.
        const QColor iconColor = branch.active ? theme.colors.primary : withOpacity(theme.mutedText(), 0.5);
        auto* toggle = new ToggleSwitch(branch.active);
        toggle->setAccessibleName(QStringLiteral("active"));
        // The id is copied because the branch is a reference into the list being drawn, and the
        // click comes long after this call has returned.
        connect(toggle, &ToggleSwitch::clicked, this, [this, toggle, id = branch.id](bool on) {
            // The list shows the new state once the live list delivers it; a refused change must not
            // look done, so the switch goes back and says why.
            auto repository = consoleRepository(scope_.container());
            // A repository that could not be had and a change that was refused end up in the same
            // result, so one path below handles both.
            const FailureOr<void> changed =
                repository ? (*repository)->setBranchActive(id, on) : FailureOr<void>(repository.failure());
            if (changed) return;
            // Puts back the state before the click: a refused switch to on is set to off again.
            toggle->setChecked(!on);
            showSnackBar(*this, changed.failure().message);
        });
        column->addWidget(new ListTile({.leading = iconLabel(icon, 24, iconColor),
                                        .title = branch.name,
                                        .subtitle = branchListSubtitle(branch),
                                        .trailing = toggle}));
    }
    return list;
}

void SaasBranchesScreen::startAddBranch() {
    ProviderContainer& container = scope_.container();
    const auto tenantsValue = container.read(saasTenantsProvider);
    // A list still without a value, or one with an error, counts as empty, so the dialog does not
    // open in those cases either.
    const std::vector<SaasTenant> tenants =
        tenantsValue.hasValue() && !tenantsValue.hasError() ? tenantsValue.value() : std::vector<SaasTenant>();
    if (tenants.empty()) {
        showSnackBar(*this, QStringLiteral("Create a tenant first"));
        return;
    }
    auto* dialog = new FormDialog(QStringLiteral("New branch"), dialogWidth, this);
    // The dialog is opened without blocking and outlives this function, so it deletes itself on
    // closing. Qt defers that deletion to the event loop, which leaves the fields readable in the
    // accepted handler.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* choice = new LabelledChoice(QStringLiteral("Tenant"));
    for (const SaasTenant& tenant : tenants)
        choice->comboBox()->addItem(tenant.displayName);
    auto* code = new MorvikTextField({.label = QStringLiteral("Branch code")});
    auto* name = new MorvikTextField({.label = QStringLiteral("Branch name")});
    auto* city = new MorvikTextField({.label = QStringLiteral("City")});
    for (QWidget* each : std::initializer_list<QWidget*>{choice, code, name, city})
        dialog->content()->addWidget(each);
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addClosingButton(QStringLiteral("Save"), QDialog::Accepted);
    // The tenants are captured by value so that the chosen index still fits the items in the box,
    // even if the live list changes while the dialog is open. The container is captured by
    // reference and must outlive the dialog.
    connect(dialog, &QDialog::accepted, this, [this, &container, tenants, choice, code, name, city] {
        // A box with no current item reports -1, which becomes 0. That entry exists because an
        // empty list returned earlier.
        const SaasTenant& tenant = tenants[static_cast<std::size_t>(std::max(0, choice->comboBox()->currentIndex()))];
        auto repository = consoleRepository(container);
        const FailureOr<QString> saved =
            repository ? (*repository)->saveBranch(newBranchOf(tenant, code->text(), name->text(), city->text()))
                       : FailureOr<QString>(repository.failure());
        showSnackBar(*this, saved ? QStringLiteral("Branch saved") : saved.failure().message);
    });
    dialog->open();
}

} // namespace morvik
