/*
 * Lists the student ledgers, each with its totals and a button that suits its balance. Two
 * providers feed the page, the ledgers and the student names, and a change in either one rebuilds
 * all rows from the current state of both. The ledgers decide what the slot shows; names that fail
 * to load only add a note above the rows.
 */
#include "app/features/fees/presentation/student_fees_list_screen.h"

#include "app/core/utils/money_text.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/fees/presentation/fee_list_page.h"
#include "app/features/fees/presentation/fee_paths.h"
#include "app/features/fees/presentation/fee_providers.h"
#include "app/features/students/presentation/student_labels.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace morvik {

namespace {

// Builds the notes first and the ledger rows after them, so that a warning about incomplete data
// is seen before the list.
QWidget* ledgerCards(ProviderContainer& container, const ReadableRecords<FeeLedger>& list,
                     const AsyncValue<QHash<QString, QString>>& labels) {
    if (list.empty()) return centredMessage(QStringLiteral("No records found."));
    std::vector<QWidget*> rows;
    if (!list.unreadable.isEmpty()) {
        auto* note = new QLabel(
            unreadableRecordsText(list.unreadable, QStringLiteral("fee ledger"), QStringLiteral("fee ledgers")));
        note->setObjectName(QStringLiteral("feeLedgerUnreadable"));
        note->setWordWrap(true);
        rows.push_back(note);
    }
    // The note appears only when there are no names at all; an error that comes with names still
    // held is passed over, as the rows can use those.
    if (labels.hasError() && !labels.hasValue()) {
        auto* note = new QLabel(studentNamesFailureText(labels.failure()));
        note->setObjectName(QStringLiteral("feeLedgerStudentNamesError"));
        note->setWordWrap(true);
        rows.push_back(note);
    }
    for (const FeeLedger& ledger : list.records) {
        QWidget* trailing = nullptr;
        // A pending amount of 250 gives "Collect", which opens the payment form for the ledger's
        // id. Zero or a negative amount gives the ledger button, which goes by the student's id as
        // the tap on the row does.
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
        // The three amounts go into one arg call, which fills the places in a single pass, so no
        // inserted text is searched for further place marks.
        rows.push_back(new ListTile(
            {.leading = iconLabel(QStringLiteral("person"), 24),
             .title = studentLabelOf(labels, ledger.studentId),
             .subtitle =
                 QStringLiteral("Total: %1 | Paid: %2 | Pending: %3")
                     .arg(moneyText(ledger.totalAmount), moneyText(ledger.paidAmount), moneyText(ledger.pendingAmount)),
             .trailing = trailing,
             .onTap = [&container, student = ledger.studentId] { feePush(container, FeePaths::ledger(student)); }}));
    }
    return feeRowColumn(rows);
}

} // namespace

StudentFeesListScreen::StudentFeesListScreen(ProviderContainer& container, QString filter, QWidget* parent)
    : QWidget(parent), scope_(container), filter_(std::move(filter)), slot_(feeSlotPage(*this)) {
    // Takes any argument and ignores it, so one function can watch two providers of different
    // types. Both states are read afresh on each call.
    const auto render = [this, &container](const auto&) {
        const AsyncValue<QHash<QString, QString>> labels = container.read(studentLabelsProvider);
        showAsyncContent(
            *slot_, container.read(studentLedgersProvider(QString())),
            [&](const ReadableRecords<FeeLedger>& list) { return ledgerCards(container, list, labels); },
            FailureDisplay::kindAndMessage);
    };
    scope_.watch(studentLedgersProvider(QString()), render);
    scope_.watch(studentLabelsProvider, render);
    // The 0 is only there to fill the ignored parameter for the first display.
    render(0);
}

} // namespace morvik
