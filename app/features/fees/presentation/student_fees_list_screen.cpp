#include "app/features/fees/presentation/student_fees_list_screen.h"

#include "app/core/utils/money_text.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/fees/presentation/fee_list_page.h"
#include "app/features/fees/presentation/fee_paths.h"
#include "app/features/fees/presentation/fee_providers.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace morvik {

namespace {

QWidget* ledgerCards(ProviderContainer& container, const std::vector<FeeLedger>& ledgers) {
    if (ledgers.empty()) return centredMessage(QStringLiteral("No records found."));
    std::vector<QWidget*> rows;
    for (const FeeLedger& ledger : ledgers) {
        QWidget* trailing = nullptr;
        if (ledger.pendingAmount.isPositive()) {
            auto* collect = new QPushButton(QStringLiteral("Collect"));
            collect->setObjectName(QStringLiteral("feeLedgerCollect"));
            QObject::connect(collect, &QPushButton::clicked, collect,
                             [&container, id = ledger.id] { feePush(container, FeePaths::collection(id)); });
            trailing = collect;
        } else {
            QToolButton* open =
                iconToolButton(QStringLiteral("receipt"), QStringLiteral("Ledger"), QStringLiteral("feeLedgerOpen"));
            QObject::connect(open, &QToolButton::clicked, open, [&container, student = ledger.studentId] {
                feePush(container, FeePaths::ledger(student));
            });
            trailing = open;
        }
        rows.push_back(new ListTile(
            {.leading = iconLabel(QStringLiteral("person"), 24),
             .title = QStringLiteral("Student ID: ") + ledger.studentId,
             .subtitle = QStringLiteral("Total: %1%2 | Paid: %1%3 | Pending: %1%4")
                             .arg(feeRupee, rupeesNumberText(ledger.totalAmount), rupeesNumberText(ledger.paidAmount),
                                  rupeesNumberText(ledger.pendingAmount)),
             .trailing = trailing,
             .onTap = [&container, student = ledger.studentId] { feePush(container, FeePaths::ledger(student)); }}));
    }
    return feeRowColumn(rows);
}

} // namespace

StudentFeesListScreen::StudentFeesListScreen(ProviderContainer& container, QString filter, QWidget* parent)
    : QWidget(parent), scope_(container), filter_(std::move(filter)), slot_(feeSlotPage(*this)) {
    const auto render = [this, &container](const AsyncValue<std::vector<FeeLedger>>& ledgers) {
        showAsyncContent(
            *slot_, ledgers, [&container](const std::vector<FeeLedger>& list) { return ledgerCards(container, list); },
            FailureDisplay::kindAndMessage);
    };
    scope_.watch(studentLedgersProvider(QString()), render);
    render(container.read(studentLedgersProvider(QString())));
}

} // namespace morvik
