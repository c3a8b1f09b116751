/*
 * Shows one tenant and runs the operations on it. Two sources feed the page: the tenant record is
 * looked up in the watched tenant list at each redraw, while users, branches and the bootstrap
 * record sit in data_, which is replaced when load() succeeds. Both lead to render(), which swaps
 * the content of body_ for a busy indicator, a message or the full page. Operations that change
 * the tenant fetch the lifecycle service when they run, show a failure in a snack bar, and on
 * success call load() or invalidate the list, depending on which source they affect.
 */
#include "app/features/tenant_console/presentation/saas_tenant_detail_screen.h"

#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/features/tenant_console/data/saas_repository.h"
#include "app/features/tenant_console/data/tenant_lifecycle_service.h"
#include "app/features/tenant_console/presentation/saas_console_routes.h"
#include "app/features/tenant_console/presentation/saas_console_services.h"
#include "app/features/tenant_console/presentation/saas_providers.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

QLabel* selectableLine(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Widgets added to the layout beforehand have no parent yet; setLayout makes them children of the
// body, which then carries them into the card.
QWidget* cardOf(QLayout* layout) {
    auto* body = new QWidget;
    body->setLayout(layout);
    return new MorvikCard(body);
}

} // namespace

SaasTenantDetailScreen::SaasTenantDetailScreen(ProviderContainer& container, const QString& tenantId, QWidget* parent)
    : QWidget(parent), scope_(container), tenantId_(tenantId), body_(new ContentSlot) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_);
    // A change in the tenant list only redraws; it does not read users and branches again. body_
    // must already be in place here, since render() writes to it, and loading_ starts out true, so
    // a redraw before the first load shows the busy indicator.
    scope_.watch(saasTenantsProvider, [this](const auto&) { render(); });
    load();
}

// Looked up at each use instead of being stored, so an operation gets the service, or the failure,
// that holds at that moment.
FailureOr<std::shared_ptr<TenantLifecycleService>> SaasTenantDetailScreen::service() const {
    return consoleLifecycleService(scope_.container());
}

// Searches the current list for this screen's id and returns a copy. No result means either that
// the list has no value yet or that the id is not in it; render() rules out the first case while
// the list is loading.
std::optional<SaasTenant> SaasTenantDetailScreen::tenant() const {
    const auto tenants = scope_.container().read(saasTenantsProvider);
    if (!tenants.hasValue()) return std::nullopt;
    for (const SaasTenant& each : tenants.value())
        if (each.id == tenantId_) return each;
    return std::nullopt;
}

// Clears the old error, shows the busy indicator, reads, then redraws with the outcome. data_ is
// replaced only on success: after a failure it keeps its earlier content, but error_ hides the
// page until a later load succeeds.
void SaasTenantDetailScreen::load() {
    loading_ = true;
    error_.reset();
    render();
    auto repository = consoleRepository(scope_.container());
    auto lifecycle = service();
    // Both services are needed, and the repository's failure is reported first if both are
    // missing. The conditional also keeps either from being dereferenced while it holds a failure.
    FailureOr<TenantDetailData> loaded = !repository  ? FailureOr<TenantDetailData>(repository.failure())
                                         : !lifecycle ? FailureOr<TenantDetailData>(lifecycle.failure())
                                                      : loadTenantDetail(**repository, **lifecycle, tenantId_);
    loading_ = false;
    if (loaded)
        data_ = std::move(loaded).value();
    else
        error_ = failureText(loaded.failure());
    render();
}

// The order of the checks decides what is shown: loading comes before an error, an error before
// "Tenant not found", and the page is built only when a tenant record was found.
void SaasTenantDetailScreen::render() {
    const auto tenants = scope_.container().read(saasTenantsProvider);
    // A list that is being read again but still holds a value does not count as loading, so the
    // page stays visible during a refresh.
    if (loading_ || (tenants.isLoading() && !tenants.hasValue())) {
        body_->setContent(centredBusyIndicator());
        return;
    }
    if (error_) {
        body_->setContent(centredMessage(*error_));
        return;
    }
    const std::optional<SaasTenant> shown = tenant();
    if (!shown) {
        body_->setContent(centredMessage(QStringLiteral("Tenant not found")));
        return;
    }
    // The page is built anew at each redraw, so a button obtained from actionButton() should not
    // be kept across one.
    body_->setContent(buildPage(*shown));
}

QWidget* SaasTenantDetailScreen::buildPage(const SaasTenant& tenant) {
    auto* scaffold = new ScreenScaffold;
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);
    column->addWidget(buildCredentialsCard(tenant));
    column->addWidget(sectionHeading(QStringLiteral("Tenant actions")));
    column->addWidget(buildActions(tenant));
    column->addWidget(sectionHeading(QStringLiteral("Users (%1)").arg(data_.users.size())));
    column->addWidget(buildUsers());
    column->addWidget(sectionHeading(QStringLiteral("Branches (%1)").arg(data_.branches.size())));
    column->addWidget(buildBranches());
    column->addWidget(buildSummary(tenant));
    column->addStretch();
    return scaffold;
}

QWidget* SaasTenantDetailScreen::buildCredentialsCard(const SaasTenant& tenant) {
    auto* lines = new QVBoxLayout;
    lines->setSpacing(6);
    // Without a bootstrap record there is nothing to show or copy, so the card ends after the
    // hint.
    if (!data_.bootstrap) {
        lines->addWidget(sectionHeading(QStringLiteral("No bootstrap credentials")));
        lines->addWidget(
            new QLabel(QStringLiteral("This tenant may predate Phase J.1. Re-provision or reset password.")));
        return cardOf(lines);
    }
    const TenantCredentials credentials = TenantCredentials::of(*data_.bootstrap, tenant);
    lines->addWidget(sectionHeading(QStringLiteral("School Admin credentials")));
    for (const QString& line : credentials.lines())
        lines->addWidget(selectableLine(line));
    auto* note = new QLabel(QStringLiteral("Force password change is enabled on first login."));
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    lines->addWidget(note);
    // The text is copied into the handler because credentials is local to this method and gone by
    // the time of the click.
    lines->addWidget(new IconPushButton(ButtonKind::outlined, QStringLiteral("content_copy"),
                                        QStringLiteral("Copy credentials"),
                                        [this, text = credentials.clipboardText()] {
                                            QGuiApplication::clipboard()->setText(text);
                                            showSnackBar(*this, QStringLiteral("Credentials copied"));
                                        }),
                     0, Qt::AlignLeft);
    return cardOf(lines);
}

// Handlers that need the tenant capture a copy, as the reference passed in does not outlive the
// redraw. They therefore act on the record the page was built from; a change in the list builds
// new buttons with the new record.
QWidget* SaasTenantDetailScreen::buildActions(const SaasTenant& tenant) {
    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("tenantActions"));
    auto* flow = new FlowLayout(actionSpacing, actions);
    const auto add = [flow](ButtonKind kind, const char* icon, const char* label, std::function<void()> action) {
        flow->addWidget(
            new IconPushButton(kind, QString::fromLatin1(icon), QString::fromUtf8(label), std::move(action)));
    };
    add(ButtonKind::filled, "open_in_new", "Open School", [this, tenant] { openSchool(tenant); });
    add(ButtonKind::tonal, "login", "Login as School Admin", [this, tenant] { loginAsSchoolAdmin(tenant); });
    add(ButtonKind::outlined, "key", "Reset Password", [this] { resetPassword(); });
    // An active tenant gets "Suspend", a suspended or draft one gets "Activate", and a tenant in
    // another status gets neither.
    if (tenant.status == TenantStatus::active)
        add(ButtonKind::outlined, "pause", "Suspend", [this] { changeStatus(true); });
    if (tenant.status == TenantStatus::suspended || tenant.status == TenantStatus::draft)
        add(ButtonKind::outlined, "play_arrow", "Activate", [this] { changeStatus(false); });
    add(ButtonKind::outlined, "archive", "Archive / Soft Delete", [this] { archive(); });
    add(ButtonKind::outlined, "palette", "White Label",
        [this] { goToLocation(scope_.container(), SaasConsolePaths::branding); });
    add(ButtonKind::outlined, "insights", "AI / Comm / Storage Usage",
        [this] { goToLocation(scope_.container(), SaasConsolePaths::usage); });
    add(ButtonKind::outlined, "add_business", "Create Branch", [this, tenant] { createBranch(tenant); });
    return actions;
}

// Searches the whole page, not just the action row, and compares the full label exactly. "Switch"
// appears once per branch, so asking for it gives the first one found. While a busy indicator or
// message is shown, the tenant's buttons are not there to be found.
QPushButton* SaasTenantDetailScreen::actionButton(const QString& label) const {
    QWidget* page = body_->content();
    if (!page) return nullptr;
    for (auto* button : page->findChildren<IconPushButton*>())
        if (button->text() == label) return button;
    return nullptr;
}

QWidget* SaasTenantDetailScreen::buildUsers() {
    auto* users = new QWidget;
    users->setObjectName(QStringLiteral("tenantUsers"));
    auto* column = new QVBoxLayout(users);
    column->setContentsMargins(0, 0, 0, 0);
    for (const DocumentMap& user : data_.users) {
        column->addWidget(new ListTile({.leading = iconLabel(QStringLiteral("person"), 24),
                                        .title = tenantUserTitle(user),
                                        .subtitle = tenantUserSubtitle(user),
                                        .dense = true}));
    }
    return users;
}

QWidget* SaasTenantDetailScreen::buildBranches() {
    auto* branches = new QWidget;
    branches->setObjectName(QStringLiteral("tenantBranches"));
    auto* column = new QVBoxLayout(branches);
    column->setContentsMargins(0, 0, 0, 0);
    for (const DocumentMap& branch : data_.branches) {
        // The branch is captured by value: the loop variable refers into data_, which the next
        // successful load replaces.
        auto* switchButton = new IconPushButton(ButtonKind::text, {}, QStringLiteral("Switch"),
                                                [this, branch] { switchBranch(branch); });
        const QString icon = isHeadquartersBranch(branch) ? QStringLiteral("apartment") : QStringLiteral("store");
        column->addWidget(new ListTile({.leading = iconLabel(icon, 24),
                                        .title = documentText(branch, QStringLiteral("name")),
                                        .subtitle = tenantBranchSubtitle(branch),
                                        .trailing = switchButton,
                                        .dense = true}));
    }
    return branches;
}

QWidget* SaasTenantDetailScreen::buildSummary(const SaasTenant& tenant) {
    auto* lines = new QVBoxLayout;
    lines->setSpacing(6);
    for (const QString& line : tenantSummaryLines(tenant))
        lines->addWidget(new QLabel(line));
    return cardOf(lines);
}

// Sets the preview context before navigating, so that the dashboard opens with this school already
// in place. The tenant id comes from the screen itself, and the branch may be absent.
void SaasTenantDetailScreen::openPreview(const QString& displayName, const QString& schoolCode, const QString& schoolId,
                                         std::optional<QString> branchId) {
    ProviderContainer& container = scope_.container();
    container.notifier(tenantContextProvider)
        .openSchoolPreview(displayName, schoolCode, schoolId, tenantId_, std::move(branchId));
    goToLocation(container, SaasConsolePaths::schoolAdminDashboard);
}

// Takes the branch from the list of the last load, without asking the lifecycle service as
// loginAsSchoolAdmin() does.
void SaasTenantDetailScreen::openSchool(const SaasTenant& tenant) {
    openPreview(tenant.displayName, tenant.schoolCode, tenant.schoolId, previewBranchId(data_.branches));
}

void SaasTenantDetailScreen::loginAsSchoolAdmin(const SaasTenant& tenant) {
    // Without a bootstrap record the address is an empty string, which goes into the question as
    // it is.
    const QString email = data_.bootstrap ? documentText(*data_.bootstrap, QStringLiteral("adminEmail")) : QString();
    auto* dialog = new ConfirmDialog({.title = QStringLiteral("Login as School Admin?"),
                                      .message = schoolAdminPreviewQuestion(tenant, email),
                                      .confirmLabel = QStringLiteral("Continue")},
                                     this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The preview is requested after confirmation, not when the dialog opens, so its names and
    // branch come from the service's answer and not from the record on the page.
    connect(dialog, &QDialog::accepted, this, [this] {
        auto lifecycle = service();
        if (!lifecycle) {
            showSnackBar(*this, lifecycle.failure().message);
            return;
        }
        const FailureOr<TenantSchoolPreview> preview = (*lifecycle)->schoolAdminPreview(tenantId_);
        if (!preview) {
            showSnackBar(*this, preview.failure().message);
            return;
        }
        openPreview(preview->displayName, preview->schoolCode, preview->schoolId, preview->branchId);
    });
    dialog->open();
}

// Works in two stages: the call returns at once if there is no service, otherwise the new password
// arrives in the continuation, where the page is reloaded and the password shown.
void SaasTenantDetailScreen::resetPassword() {
    auto lifecycle = service();
    if (!lifecycle) {
        showSnackBar(*this, lifecycle.failure().message);
        return;
    }
    (*lifecycle)->resetAdminPassword(tenantId_).then(this, [this](const FailureOr<QString>& password) {
        if (!password) {
            showSnackBar(*this, password.failure().message);
            return;
        }
        // Reloads first so that the credentials card is built from the bootstrap record as it is
        // after the reset. The dialog opens even if this reload fails, so the new password is
        // still shown.
        load();
        auto* dialog = new SelectableTextDialog(QStringLiteral("Password reset"),
                                                QStringLiteral("New temporary password:\n") + *password,
                                                passwordDialogWidth, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->addClosingButton(QStringLiteral("Close"), QDialog::Accepted);
        dialog->open();
    });
}

// One method serves both directions, true for suspending and false for activating, so that failure
// handling and refresh stay the same for the two.
void SaasTenantDetailScreen::changeStatus(bool suspend) {
    auto lifecycle = service();
    const FailureOr<void> changed = !lifecycle ? FailureOr<void>(lifecycle.failure())
                                    : suspend  ? (*lifecycle)->suspendTenant(tenantId_)
                                               : (*lifecycle)->activateTenant(tenantId_);
    if (!changed) {
        showSnackBar(*this, changed.failure().message);
        return;
    }
    // The status belongs to the tenant list, not to data_, so the list is invalidated and load()
    // is not needed. The watch set up in the constructor then redraws, and the "Suspend" and
    // "Activate" buttons follow the new status.
    scope_.container().invalidate(saasTenantsProvider);
    showSnackBar(*this, suspend ? QStringLiteral("Tenant suspended") : QStringLiteral("Tenant activated"));
}

void SaasTenantDetailScreen::archive() {
    auto* dialog =
        new ConfirmDialog({.title = QStringLiteral("Soft-delete tenant?"),
                           .message = QStringLiteral("This archives the tenant. Data is retained. No hard delete."),
                           .confirmLabel = QStringLiteral("Archive")},
                          this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Nothing is changed until the dialog is accepted; cancelling leaves the tenant as it is.
    connect(dialog, &QDialog::accepted, this, [this] {
        auto lifecycle = service();
        const FailureOr<void> archived =
            lifecycle ? (*lifecycle)->softDeleteTenant(tenantId_) : FailureOr<void>(lifecycle.failure());
        if (!archived) {
            showSnackBar(*this, archived.failure().message);
            return;
        }
        ProviderContainer& container = scope_.container();
        // Invalidated before navigating, so that the tenant list screen does not start from the
        // list as it was before archiving.
        container.invalidate(saasTenantsProvider);
        goToLocation(container, SaasConsolePaths::tenants);
    });
    dialog->open();
}

// Asks for a code and a name, then creates the branch under the tenant's school and current
// academic session. The dialog closes on "Create" before the result is known, so a failure appears
// in the screen's snack bar and the entries have to be typed again.
void SaasTenantDetailScreen::createBranch(const SaasTenant& tenant) {
    auto* dialog = new FormDialog(QStringLiteral("Create branch"), 400, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* code = new MorvikTextField({.label = QStringLiteral("Code")});
    auto* name = new MorvikTextField({.label = QStringLiteral("Name")});
    dialog->content()->addWidget(code);
    dialog->content()->addWidget(name);
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addClosingButton(QStringLiteral("Create"), QDialog::Accepted);
    // The fields belong to the dialog, which is deleted on close. That deletion waits for the
    // event loop, so the handler can still read them, but it must do so before it returns.
    connect(dialog, &QDialog::accepted, this, [this, tenant, code, name] {
        auto lifecycle = service();
        const FailureOr<QString> created =
            lifecycle ? (*lifecycle)
                            ->createBranch(tenant.id, tenant.schoolId, code->text().trimmed(), name->text().trimmed(),
                                           tenant.currentAcademicSession)
                      : FailureOr<QString>(lifecycle.failure());
        if (!created) {
            showSnackBar(*this, created.failure().message);
            return;
        }
        // Branches come from data_, not from the watched list, so only a load brings in the new
        // one, both for the list and its count and for the branch openSchool() picks.
        load();
        showSnackBar(*this, QStringLiteral("Branch created"));
    });
    dialog->open();
}

// Changes only the branch of the shared tenant context. The screen neither navigates nor reloads,
// so the snack bar is the sign that the switch was made.
void SaasTenantDetailScreen::switchBranch(const DocumentMap& branch) {
    scope_.container().notifier(tenantContextProvider).switchBranch(documentText(branch, QStringLiteral("id")));
    showSnackBar(*this, QStringLiteral("Branch context: ") + documentText(branch, QStringLiteral("name")));
}

} // namespace morvik
