/*
 * Lists the domains of the tenants under a fixed notice and lets the user add another through a
 * dialog. The list follows the live domains provider: each change goes through render() to
 * buildList(), which makes new rows. Adding works from a snapshot of the tenants taken when the
 * dialog opens, and hands the new record to the repository on acceptance. Nothing is inserted into
 * the list by hand; a successful addition comes back through the provider, and a failure is shown
 * in a snack bar.
 */
#include "app/features/tenant_console/presentation/saas_domains_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/features/tenant_console/data/saas_repository.h"
#include "app/features/tenant_console/presentation/saas_branches_view_model.h"
#include "app/features/tenant_console/presentation/saas_console_services.h"
#include "app/core/presentation/form_dialog.h"
#include "app/features/tenant_console/presentation/saas_providers.h"
#include "app/features/tenant_console/presentation/tenant_lifecycle_providers.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/toggle_switch.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The entries a domain's menu would offer; neither can be done here, so both are shown disabled.
QToolButton* domainMenuButton() {
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("domainMenu"));
    button->setAutoRaise(true);
    // The button has no action of its own, so a press opens the menu at once.
    button->setPopupMode(QToolButton::InstantPopup);
    const AppThemeData& theme = ActiveTheme::data();
    button->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), 24, theme.mutedText(), theme.mutedText()));
    // setMenu() does not take ownership, so the button is made the parent here and the menu is
    // deleted together with its row.
    auto* menu = new QMenu(button);
    for (const QString& entry : {SaasDomainsScreen::verifyEntry, SaasDomainsScreen::sslEntry}) {
        QAction* action = menu->addAction(entry);
        action->setEnabled(false);
        action->setToolTip(SaasDomainsScreen::verificationNotice);
    }
    button->setMenu(menu);
    return button;
}

QWidget* noticeCard() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(iconLabel(QStringLiteral("info"), 24, ActiveTheme::data().erp.warning), 0, Qt::AlignTop);
    auto* text = new QLabel(SaasDomainsScreen::verificationNotice);
    text->setObjectName(QStringLiteral("verificationNotice"));
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    return new MorvikCard(row);
}

} // namespace

SaasDomainsScreen::SaasDomainsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), body_(new ContentSlot) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(noticeCard());
    scaffold->column()->addSpacing(16);
    scaffold->column()->addWidget(body_);
    scaffold->column()->addStretch();
    // The button belongs to the scaffold and not to body_, so it stays available while the list is
    // loading, empty or failed.
    scaffold->addFloatingButton(
        new FilledIconButton(QStringLiteral("link"), QStringLiteral("Add domain"), [this] { startAddDomain(); }));

    scope_.watch(saasDomainsProvider, [this](const AsyncValue<std::vector<SaasDomain>>& domains) { render(domains); });
    // A change of tenants redraws nothing here. The watch keeps the provider in use while the
    // screen exists, so that startAddDomain(), which only reads the current value, can find a
    // loaded list.
    scope_.watch(saasTenantsProvider, [](const auto&) {});
    render(container.read(saasDomainsProvider));
}

void SaasDomainsScreen::render(const AsyncValue<std::vector<SaasDomain>>& domains) {
    showAsyncContent(*body_, domains, [this](const std::vector<SaasDomain>& list) { return buildList(list); });
}

QWidget* SaasDomainsScreen::buildList(const std::vector<SaasDomain>& domains) {
    // An empty list is a normal loaded result, so it gets its own explanation in place of a blank
    // area.
    if (domains.empty()) {
        return new ErpEmptyState(
            {.icon = QStringLiteral("public"),
             .title = QStringLiteral("No domains"),
             .message = QStringLiteral("Platform subdomains are reserved on tenant create. Add custom CNAMEs here.")});
    }
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("domainList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(entrySpacing);
    for (const SaasDomain& domain : domains) {
        // The icon tells the two kinds apart: "dns" marks a platform subdomain and "public" a
        // custom domain.
        const QString icon = domain.isSubdomain ? QStringLiteral("dns") : QStringLiteral("public");
        column->addWidget(new ListTile({.leading = iconLabel(icon, 24, ActiveTheme::data().colors.primary),
                                        .title = domain.hostname,
                                        .subtitle = domainListSubtitle(domain),
                                        .trailing = domainMenuButton()}));
    }
    return list;
}

void SaasDomainsScreen::startAddDomain() {
    ProviderContainer& container = scope_.container();
    const auto tenantsValue = container.read(saasTenantsProvider);
    // A list that is still loading or has failed is treated like an empty one. A value that comes
    // with an error is left out too, so a domain is not assigned from a list whose last load
    // failed.
    const std::vector<SaasTenant> tenants =
        tenantsValue.hasValue() && !tenantsValue.hasError() ? tenantsValue.value() : std::vector<SaasTenant>();
    // As the branches screen does: a domain needs a tenant to belong to.
    if (tenants.empty()) {
        showSnackBar(*this, QStringLiteral("Create a tenant first"));
        return;
    }
    // Read once when the dialog opens and copied into the handler below, so the new domain is
    // built from the settings of that moment.
    const TenantDeploymentSettings settings = container.read(tenantDeploymentSettingsProvider);
    auto* dialog = new FormDialog(QStringLiteral("Add custom domain"), dialogWidth, this);
    // open() returns at once, so the dialog has to live on the heap beyond this method. With this
    // attribute it deletes itself after closing, whether it was accepted or cancelled.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* choice = new LabelledChoice(QStringLiteral("Tenant"));
    for (const SaasTenant& tenant : tenants)
        choice->comboBox()->addItem(tenant.displayName);
    auto* hostname = new MorvikTextField(
        {.label = QStringLiteral("Hostname"), .hint = QStringLiteral("erp.greenvalleyschool.edu.in")});
    auto* subdomainRow = new QWidget;
    auto* row = new QHBoxLayout(subdomainRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Platform subdomain")), 1);
    auto* subdomain = new ToggleSwitch(false);
    subdomain->setAccessibleName(QStringLiteral("Platform subdomain"));
    row->addWidget(subdomain);
    // The element type is spelled out because the three pointers have different types, from which
    // the list could not deduce a common one.
    for (QWidget* each : std::initializer_list<QWidget*>{choice, hostname, subdomainRow})
        dialog->content()->addWidget(each);
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addClosingButton(QStringLiteral("Add"), QDialog::Accepted);
    // The tenants are captured by value, so the chosen row still matches its tenant if the live
    // list changes while the dialog is open. The input widgets belong to the dialog, whose
    // deletion waits for the event loop, so they can still be read here.
    connect(dialog, &QDialog::accepted, this, [this, &container, tenants, settings, choice, hostname, subdomain] {
        // Items were added in the order of the vector, so row 2 is tenants[2]. A combo box without
        // a selection reports -1, which becomes 0, the first tenant; that index exists because an
        // empty list returned earlier.
        const SaasTenant& tenant = tenants[static_cast<std::size_t>(std::max(0, choice->comboBox()->currentIndex()))];
        auto repository = consoleRepository(container);
        // A missing repository is turned into the same result type as a refused addition, so the
        // single check below reports both. The dialog has already closed by then, which is why the
        // message appears on the screen.
        const FailureOr<QString> added =
            repository
                ? (*repository)->addDomain(newDomainOf(tenant, hostname->text(), subdomain->isChecked(), settings))
                : FailureOr<QString>(repository.failure());
        // A new domain shows up through the live list; a refused one must say why.
        if (!added) showSnackBar(*this, added.failure().message);
    });
    dialog->open();
}

} // namespace morvik
