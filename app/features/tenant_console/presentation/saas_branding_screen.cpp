/*
 * Lets the user pick a tenant and edit its branding. The tenant list drives the outer page: it
 * shows a busy sign, a message or the editor, and it keeps the selection by tenant id. Selecting a
 * tenant starts a watch on its branding, whose first usable value fills a new BrandingForm in the
 * slot. From then on the form owns the typed text, and later branding values do not touch it until
 * another tenant is selected.
 */
#include "app/features/tenant_console/presentation/saas_branding_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/tenant_console/data/saas_repository.h"
#include "app/features/tenant_console/presentation/saas_console_services.h"
#include "app/features/tenant_console/presentation/saas_providers.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

BrandingForm::BrandingForm(ProviderContainer& container, SaasTenant tenant, const SaasBranding& branding,
                           QWidget* parent)
    : QWidget(parent), container_(container), tenant_(std::move(tenant)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const BrandingTexts texts = brandingTextsOf(branding);
    // One index serves the enum, the texts and the fields, so BrandingInput must run from 0
    // without gaps and in the order of BrandingTexts.
    for (std::size_t index = 0; index < brandingInputCount; ++index) {
        inputs_[index] = new MorvikTextField({.label = brandingInputLabel(static_cast<BrandingInput>(index))});
        inputs_[index]->setText(texts[index]);
    }
    // Stays null until the primary colour is reached. The accent joins the row only because it
    // comes later in the enum; placed before it, the accent would land in the column by itself.
    QHBoxLayout* colours = nullptr;
    for (std::size_t index = 0; index < brandingInputCount; ++index) {
        const auto which = static_cast<BrandingInput>(index);
        if (which == BrandingInput::primary) {
            // The two brand colours side by side.
            colours = new QHBoxLayout;
            colours->setSpacing(12);
            column->addLayout(colours);
        }
        if (colours && (which == BrandingInput::primary || which == BrandingInput::accent)) {
            colours->addWidget(inputs_[index], 1);
            continue;
        }
        column->addWidget(inputs_[index]);
    }
    column->addWidget(new IconPushButton(ButtonKind::filled, QStringLiteral("save"), QStringLiteral("Save branding"),
                                         [this] { save(); }),
                      0, Qt::AlignLeft);
}

// Collects the fields in the same index order in which the constructor filled them, which is what
// brandingFromTexts relies on.
BrandingTexts BrandingForm::texts() const {
    BrandingTexts texts;
    for (std::size_t index = 0; index < brandingInputCount; ++index)
        texts[index] = inputs_[index]->text();
    return texts;
}

void BrandingForm::save() {
    auto repository = consoleRepository(container_);
    const FailureOr<void> saved = repository ? (*repository)->saveBranding(brandingFromTexts(tenant_, texts()))
                                             : FailureOr<void>(repository.failure());
    showSnackBar(*this, saved ? QStringLiteral("Branding saved") : saved.failure().message);
}

SaasBrandingScreen::SaasBrandingScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), body_(new ContentSlot) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(body_);
    scaffold->column()->addStretch();
    scope_.watch(saasTenantsProvider,
                 [this](const AsyncValue<std::vector<SaasTenant>>& tenants) { renderTenants(tenants); });
    renderTenants(container.read(saasTenantsProvider));
}

// Null while there is no editor, and also while the slot holds a progress bar or a message, since
// the cast accepts only a BrandingForm.
BrandingForm* SaasBrandingScreen::form() const {
    return formSlot_ ? qobject_cast<BrandingForm*>(formSlot_->content()) : nullptr;
}

void SaasBrandingScreen::renderTenants(const AsyncValue<std::vector<SaasTenant>>& tenants) {
    // Forgets the editor before the body gets other content, so that no pointer to the replaced
    // widgets is used later. Resetting the selection matters as well: otherwise select() would
    // return early for the same tenant when the list comes back, and the new editor would stay
    // without a form.
    const auto leaveEditor = [this] {
        editor_ = nullptr;
        choice_ = nullptr;
        formSlot_ = nullptr;
        selected_.reset();
        branding_.cancel();
    };
    if (tenants.isLoading() || tenants.hasError()) {
        leaveEditor();
        body_->setContent(tenants.isLoading() ? centredBusyIndicator()
                                              : centredMessage(failureText(tenants.failure())));
        return;
    }
    tenants_ = tenants.value();
    if (tenants_.empty()) {
        leaveEditor();
        body_->setContent(
            new ErpEmptyState({.icon = QStringLiteral("palette"),
                               .title = QStringLiteral("No tenants"),
                               .message = QStringLiteral("Create a tenant to configure white-label branding.")}));
        return;
    }
    // Built once and reused for later deliveries, so an update of the tenant list does not disturb
    // the form.
    if (!editor_) {
        editor_ = new QWidget;
        auto* column = new QVBoxLayout(editor_);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        auto* choice = new LabelledChoice(QStringLiteral("Tenant"));
        choice_ = choice->comboBox();
        // The index is looked up in the current tenants_, which is replaced together with the
        // items of the box; the range check covers an index with no tenant behind it.
        connect(choice_, &QComboBox::activated, this, [this](int index) {
            if (index >= 0 && static_cast<std::size_t>(index) < tenants_.size())
                select(tenants_[static_cast<std::size_t>(index)]);
        });
        formSlot_ = new ContentSlot;
        column->addWidget(choice);
        column->addWidget(formSlot_);
        body_->setContent(editor_);
    }
    // The choice follows the live list; the selection stays while its tenant is in it.
    const QSignalBlocker quiet(choice_);
    // Refilling an emptied box makes its first item current, so the index has to be set again
    // below.
    choice_->clear();
    std::optional<int> kept;
    for (std::size_t index = 0; index < tenants_.size(); ++index) {
        choice_->addItem(tenants_[index].displayName);
        // Matches by id because positions can shift: if B was second in A, B and the new list is
        // C, A, B, the kept index is 2.
        if (selected_ && tenants_[index].id == selected_->id) kept = static_cast<int>(index);
    }
    if (kept) {
        choice_->setCurrentIndex(*kept);
        // Takes the fresh record but does not call select(), so the form and the text typed in it
        // stay.
        selected_ = tenants_[static_cast<std::size_t>(*kept)];
        return;
    }
    choice_->setCurrentIndex(0);
    // The selected tenant is gone or there was none, so the first one's id differs from the
    // selection and select() does not return early.
    select(tenants_.front());
}

void SaasBrandingScreen::select(const SaasTenant& tenant) {
    // Choosing the current tenant again changes nothing, which protects unsaved text in the form.
    if (selected_ && selected_->id == tenant.id) return;
    selected_ = tenant;
    // The old form must go first, because renderBranding() returns at once while a form is shown.
    formSlot_->setContent(nullptr);
    const auto branding = saasBrandingProvider(tenant.id);
    branding_ = scope_.container().watch(
        branding, [this](const AsyncValue<std::optional<SaasBranding>>& value) { renderBranding(value); });
    renderBranding(scope_.container().read(branding));
}

void SaasBrandingScreen::renderBranding(const AsyncValue<std::optional<SaasBranding>>& branding) {
    // A form once shown keeps what is typed in it; it is filled afresh only when the tenant changes.
    if (form() || !selected_) return;
    // The progress bar and the message are not forms, so a value arriving after either of them
    // still gets through the check above.
    branding.when([this] { formSlot_->setContent(thinProgressBar()); },
                  [this](const Failure& failure) { formSlot_->setContent(centredMessage(failureText(failure))); },
                  [this](const std::optional<SaasBranding>& stored) {
                      // A tenant with no stored branding starts from defaults derived from its own
                      // record; they are only shown here, and saving is left to the user.
                      formSlot_->setContent(new BrandingForm(scope_.container(), *selected_,
                                                             stored.value_or(defaultBrandingOf(*selected_))));
                  });
}

} // namespace morvik
