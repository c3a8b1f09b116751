/*
 * Shows the admissions held by admissionsProvider and follows their changes. Each new state goes
 * through showAsyncContent(), which fills the slot and calls rows() for the list itself. A tap on
 * a row pushes the details route with the admission attached. The two free functions make a row's
 * title and avatar letter from the admission alone.
 */
#include "app/features/admissions/presentation/screens/admission_list_screen.h"

#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/admissions/presentation/admission_paths.h"
#include "app/features/admissions/presentation/admission_providers.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// Ann Lee with enquiry number E-7 and no admission number gives "Ann Lee (E-7)"; once she has
// admission number A-3 it gives "Ann Lee (A-3)".
QString admissionRowTitle(const Admission& admission) {
    const QString number = admission.admissionNumber.isEmpty() ? admission.enquiryNumber : admission.admissionNumber;
    return admission.firstName + QLatin1Char(' ') + admission.lastName + QStringLiteral(" (") + number +
           QLatin1Char(')');
}

QString admissionAvatarLetter(const Admission& admission) {
    return admission.firstName.isEmpty() ? QStringLiteral("U") : admission.firstName.left(1);
}

AdmissionListScreen::AdmissionListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), slot_(new ContentSlot) {
    setObjectName(QStringLiteral("admissionListScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slot_);
    const auto show = [this](const AsyncValue<std::vector<Admission>>& admissions) {
        showAsyncContent(
            *slot_, admissions, [this](const std::vector<Admission>& list) { return rows(list); },
            FailureDisplay::kindAndMessage);
    };
    scope_.watch(admissionsProvider, show);
    // The watch above handles later changes; this call draws the state held now.
    show(container.read(admissionsProvider));
}

QWidget* AdmissionListScreen::rows(const std::vector<Admission>& admissions) {
    // An empty list gets a message in place of a blank scroll area.
    if (admissions.empty()) return centredMessage(QStringLiteral("No admissions found."));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    for (const Admission& admission : admissions) {
        auto* tile = new ListTile(
            {.leading = letterAvatar(admissionAvatarLetter(admission)),
             .title = admissionRowTitle(admission),
             .subtitle = QStringLiteral("Class: ") + admission.classAppliedFor + QStringLiteral(" | Status: ") +
                         admissionStatusLabel(admission.status),
             .trailing = iconLabel(QStringLiteral("chevron_right"), 24),
             .onTap = [this, admission] {
                 container_.read(appRouterProvider)->push(AdmissionPaths::details(admission.id), admission);
             }});
        tile->setObjectName(QStringLiteral("admissionRow"));
        column->addWidget(tile);
    }
    // Takes up the spare height, so a few rows stay together at the top.
    column->addStretch();
    return makePlainScrollArea(body);
}

} // namespace morvik
