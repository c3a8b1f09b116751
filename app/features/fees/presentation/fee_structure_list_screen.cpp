/*
 * Shows the fee structures as rows of class and total, and keeps them current. The constructor
 * prepares a scaffold with a content slot, and a render function passes each state of the provider
 * to showAsyncContent, with structureList building the rows once there is a value.
 */
#include "app/features/fees/presentation/fee_structure_list_screen.h"

#include "app/core/utils/money_text.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/features/fees/presentation/fee_list_page.h"
#include "app/features/fees/presentation/fee_paths.h"
#include "app/features/fees/presentation/fee_providers.h"

#include <QtWidgets/QToolButton>

namespace morvik {

namespace {

// The rows are collected first and then handed to feeRowColumn together. An empty list returns
// early with a message, so no empty column is built.
QWidget* structureList(const std::vector<FeeStructure>& structures) {
    if (structures.empty()) return centredMessage(QStringLiteral("No fee structures found."));
    std::vector<QWidget*> rows;
    for (const FeeStructure& structure : structures) {
        // The edit mark is shown and does nothing yet: structures are kept outside the system.
        QToolButton* edit =
            iconToolButton(QStringLiteral("edit"), QStringLiteral("Edit"), QStringLiteral("feeStructureEdit"));
        rows.push_back(new ListTile({.leading = iconLabel(QStringLiteral("account_tree"), 24),
                                     .title = QStringLiteral("Class ") + structure.classId,
                                     .subtitle = QStringLiteral("Total: ") + moneyText(feeStructureTotal(structure)),
                                     .trailing = edit}));
    }
    return feeRowColumn(rows);
}

} // namespace

FeeStructureListScreen::FeeStructureListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    ScreenScaffold* scaffold = nullptr;
    // Has to come before render is called, because render writes into slot_; the scaffold handed
    // back takes the floating button.
    slot_ = feeSlotPage(*this, &scaffold);
    scaffold->addFloatingButton(
        new FilledIconButton(QStringLiteral("add"), QStringLiteral("Add"), feeGoingTo(container, FeePaths::home)));
    const auto render = [this](const AsyncValue<std::vector<FeeStructure>>& structures) {
        showAsyncContent(*slot_, structures, structureList, FailureDisplay::kindAndMessage);
    };
    // Watching covers later changes and the explicit render shows the present state. Both use the
    // same key, so the rows shown are those being followed.
    scope_.watch(feeStructuresProvider(QString()), render);
    render(container.read(feeStructuresProvider(QString())));
}

} // namespace morvik
