/*
 * Shows the tenant list and runs the two provisioning flows that start from it. The constructor
 * watches saasTenantsProvider and hands its values to render, which replaces the content of body_;
 * a tap on a row leads to that tenant's detail location. Provisioning one school goes from dialog
 * to request to progress to result: a failure shows a message and opens the form again, a success
 * invalidates saasTenantsProvider so that the watch brings the new list. The demo flow has no form
 * and, when at least two schools came back, checks their isolation before it reports.
 */
#include "app/features/tenant_console/presentation/saas_tenants_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/logging/app_log.h"
#include "app/features/tenant_console/data/tenant_lifecycle_service.h"
#include "app/features/tenant_console/presentation/provision_school_dialog.h"
#include "app/features/tenant_console/presentation/saas_console_routes.h"
#include "app/core/presentation/form_dialog.h"
#include "app/features/tenant_console/presentation/saas_progress_dialog.h"
#include "app/features/tenant_console/presentation/saas_console_services.h"
#include "app/features/tenant_console/presentation/saas_providers.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/utils/field_reader.h"
#include "app/core/session/session_providers.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int resultDialogWidth = 460;
constexpr int demoDialogWidth = 480;

// The demonstration schools and, when both were made, whether their data stays apart.
} // namespace

SaasTenantsScreen::SaasTenantsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), body_(new ContentSlot) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(body_);
    scaffold->column()->addStretch();
    scaffold->addFloatingButton(new FilledIconButton(QStringLiteral("science"), QStringLiteral("Demo tenants"),
                                                     [this] { startDemoProvisioning(); }));
    scaffold->addFloatingButton(new FilledIconButton(QStringLiteral("add_business"), QStringLiteral("Provision school"),
                                                     [this] { startProvisioning(); }));

    // The watch covers later changes, and the read after it draws the value that is there now.
    // Without that read the first picture would depend on the next change.
    scope_.watch(saasTenantsProvider, [this](const AsyncValue<std::vector<SaasTenant>>& tenants) { render(tenants); });
    render(container.read(saasTenantsProvider));
}

void SaasTenantsScreen::render(const AsyncValue<std::vector<SaasTenant>>& tenants) {
    showAsyncContent(*body_, tenants, [this](const std::vector<SaasTenant>& list) { return buildList(list); });
}

// Builds a new widget tree on every call and keeps no pointer to it. The result has no parent yet,
// so the caller has to place it.
QWidget* SaasTenantsScreen::buildList(const std::vector<SaasTenant>& tenants) {
    if (tenants.empty()) {
        return new ErpEmptyState(
            {.icon = QStringLiteral("business"),
             .title = QStringLiteral("No tenants"),
             .message = QStringLiteral("Provision a school to create tenant, admin, roles, and isolation."),
             .actionLabel = QStringLiteral("Provision school"),
             .onAction = [this] { startProvisioning(); }});
    }
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("tenantList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(entrySpacing);
    for (const SaasTenant& tenant : tenants) {
        // The tap handler copies the id, because `tenant` refers to an element of a list that the
        // handler may outlive.
        column->addWidget(new ListTile({.leading = letterAvatar(tenantAvatarLetter(tenant.displayName)),
                                        .title = tenant.displayName,
                                        .subtitle = tenantListSubtitle(tenant),
                                        .trailing = iconLabel(QStringLiteral("chevron_right"), 24),
                                        .onTap = [this, id = tenant.id] {
                                            goToLocation(scope_.container(), SaasConsolePaths::tenantDetail(id));
                                        }}));
    }
    return list;
}

// Gives nullopt when nobody is signed in, so a request can tell a missing operator from an empty
// uid. Both provisioning flows read it as they start, before the progress begins.
std::optional<QString> SaasTenantsScreen::operatorUid() const {
    const std::optional<AppUser> user = scope_.container().read(signedInUserProvider);
    return user ? std::optional<QString>(user->uid) : std::nullopt;
}

// open() returns at once, so the flow goes on in the accepted handler; a cancelled dialog ends it
// with nothing provisioned.
void SaasTenantsScreen::startProvisioning(const ProvisionSchoolInputs& typed) {
    auto* dialog = new ProvisionSchoolDialog(typed, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Deletion on close is deferred to the event loop, so the dialog still exists while accepted
    // is handled and its inputs can be read here.
    connect(dialog, &QDialog::accepted, this, [this, dialog] { provision(dialog->inputs()); });
    dialog->open();
}

// Builds the request, lets runWithProgress carry it out and deals with the outcome in the second
// callback. That callback keeps its own copy of `inputs`, because the dialog they came from is
// gone by then and a failed attempt needs them again.
void SaasTenantsScreen::provision(const ProvisionSchoolInputs& inputs) {
    ProviderContainer& container = scope_.container();
    const TenantProvisionRequest request = provisionRequestFrom(inputs, operatorUid());
    // A service that could not be obtained is not reported here. The task turns it into a finished
    // future holding the failure, so it reaches the same message and reopened dialog as a refused
    // provisioning.
    auto service = consoleLifecycleService(container);
    // The task copies the service and the request, as it may outlast this call. `container` is
    // itself a reference, so capturing it by reference binds to the ProviderContainer and not to a
    // local.
    runWithProgress(
        *this,
        [service, request]() -> QFuture<FailureOr<TenantProvisionResult>> {
            if (!service) return QtFuture::makeReadyFuture(FailureOr<TenantProvisionResult>(service.failure()));
            return (*service)->provisionSchool(request);
        },
        [this, &container, inputs](const FailureOr<TenantProvisionResult>& result) {
            if (!result) {
                showSnackBar(*this, result.failure().message);
                // The dialog again with what was typed, to be put right.
                startProvisioning(inputs);
                return;
            }
            // The list read earlier lacks the new school, so it is dropped before the result
            // dialog covers the screen.
            container.invalidate(saasTenantsProvider);
            showProvisionResult(*result);
        });
}

void SaasTenantsScreen::showProvisionResult(const TenantProvisionResult& result) {
    auto* dialog = new SelectableTextDialog(QStringLiteral("Tenant provisioned"), provisionResultText(result),
                                            resultDialogWidth, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addCopyButton();
    // The id is copied because `result` belongs to the caller and the button is pressed later. The
    // dialog is closed first, so that it does not stay open over the tenant's page.
    dialog->addButton(QStringLiteral("Open tenant"), [this, dialog, id = result.tenantId] {
        dialog->accept();
        goToLocation(scope_.container(), SaasConsolePaths::tenantDetail(id));
    });
    dialog->open();
}

// Runs without a form: the service decides what the demo schools are, and this method adds just
// the operator. As in provision, a missing service becomes a failed result inside the task.
void SaasTenantsScreen::startDemoProvisioning() {
    ProviderContainer& container = scope_.container();
    auto service = consoleLifecycleService(container);
    runWithProgress(
        *this,
        [service, createdBy = operatorUid()]() -> QFuture<FailureOr<std::vector<TenantProvisionResult>>> {
            using Demo = FailureOr<std::vector<TenantProvisionResult>>;
            if (!service) return QtFuture::makeReadyFuture(Demo(service.failure()));
            return (*service)->provisionDemoSchools(createdBy);
        },
        [this, &container, service](const FailureOr<std::vector<TenantProvisionResult>>& results) {
            if (!results) {
                showSnackBar(*this, results.failure().message);
                return;
            }
            // Has three states: empty when there were too few schools to compare, a failure when
            // the check could not run, and a report otherwise.
            std::optional<FailureOr<Json>> isolation;
            // The check needs a pair, so one result skips it and the index 1 stays in range; of
            // three results the first two would be compared. `service` holds a value here, since a
            // failed one would have come back as failed `results`.
            if (results->size() > 1)
                isolation = (*service)->verifyIsolation((*results)[0].schoolId, (*results)[1].schoolId);
            // Comes before the outcome of the check is examined, because the early return below
            // would otherwise leave the created schools out of the list.
            container.invalidate(saasTenantsProvider);
            // Stays empty when no check was made, which lets the text tell "not checked" from
            // "checked and failed".
            std::optional<bool> passed;
            if (isolation) {
                if (!*isolation) {
                    // The schools stay created; only the check could not run.
                    AppLog::error(QStringLiteral("Isolation check of the demo schools failed"), Json::object(),
                                  isolation->failure().message, QStringLiteral("saas"));
                    showSnackBar(*this, isolation->failure().message);
                    return;
                }
                // The first star opens the optional, the second the FailureOr; both were tested
                // above. `report` refers into `isolation`, so the flag is read while that is still
                // in scope.
                const Json& report = **isolation;
                passed = JsonFieldReader(report).flag("passed");
            }
            auto* dialog = new SelectableTextDialog(QStringLiteral("Demo schools provisioned"),
                                                    demoSchoolsText(*results, passed), demoDialogWidth, this);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->addCopyButton();
            dialog->addClosingButton(QStringLiteral("Done"), QDialog::Accepted);
            dialog->open();
        });
}

} // namespace morvik
