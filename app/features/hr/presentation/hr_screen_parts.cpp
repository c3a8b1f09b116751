/*
 * Supplies what the HR screens have in common: the repository, the signed-in user and their rights
 * from the provider container, and two scrolling widgets. The container is read once per call
 * rather than watched, so a screen has to ask again to notice a change. Both widget builders
 * return a scroll area without a parent, which the caller must place in a layout or own.
 */
#include "app/features/hr/presentation/hr_screen_parts.h"

#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/require_permission.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/provider_container.h"
#include "app/features/hr/presentation/hr_providers.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

std::shared_ptr<HrRepository> hrRepositoryOf(ProviderContainer& container) {
    return container.read(hrRepositoryProvider);
}

QString hrSignedInUid(ProviderContainer& container) {
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    return user ? user->uid : QString();
}

bool hrSignedInMayWrite(ProviderContainer& container, HrArea area) {
    return static_cast<bool>(requireHrWrite(container.read(signedInUserProvider), area));
}

bool hrSignedInHolds(ProviderContainer& container, AppPermission permission) {
    return static_cast<bool>(requirePermission(container.read(signedInUserProvider), permission));
}

QWidget* hrDividedList(const std::vector<QWidget*>& rows) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("hrList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A divider goes before each row but the first, so three rows get two and an empty list none.
    // Adding a row to the layout hands it to the body, which the scroll area comes to own.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) column->addWidget(themedDivider());
        column->addWidget(rows[i]);
    }
    // The body is stretched to the viewport's height; without this a few rows would spread out
    // instead of staying at the top.
    column->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

QWidget* hrChipRow(const std::vector<QWidget*>& chips) {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* chip : chips)
        row->addWidget(chip);
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The height fixed below is measured from the body, so the chips have to be in its row by
    // then: chips 32 high and a scroll bar of 14 give 32 + 14 + 4 = 50.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the chips and, below them, the scroll bar of a narrow window.
    scroll->setFixedHeight(body->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height() + 4);
    return scroll;
}

std::optional<std::vector<HrEmployee>> hrEmployeesToPick(QWidget& screen, ProviderContainer& container) {
    const AsyncValue<std::vector<HrEmployee>> loaded = container.read(hrEmployeesProvider);
    if (loaded.hasError()) {
        showSnackBar(screen, failureText(loaded.failure()));
        return std::nullopt;
    }
    std::vector<HrEmployee> employees = loaded.valueOr({});
    if (employees.empty()) {
        showSnackBar(screen, QStringLiteral("Add employees first"));
        return std::nullopt;
    }
    return employees;
}

} // namespace morvik
