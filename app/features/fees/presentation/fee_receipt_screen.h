#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/fees/presentation/fee_receipt_extra.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace morvik {

// One fee receipt on a white card at most 600 wide, centred on a scrolling page, with "Print", which
// prints it as a one-page A4 PDF document through the system's print dialog, and "Save PDF". It shows what it is handed
// and keeps no state of its own.
class FeeReceiptScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumCardWidth = 600;

    FeeReceiptScreen(ProviderContainer& container, FeeReceiptExtra receipt, QWidget* parent = nullptr);

    const FeeReceiptExtra& receipt() const { return receipt_; }

    // Makes the document once and hands it to the print dialog, waiting until the dialog has closed. A
    // dismissed dialog changes nothing; a failure (no print dialog, a document that cannot be made, a
    // printer that fails) goes to the log of uncaught errors and the view stays as it is.
    void printReceipt();
    // Writes the same document as "Fee_Receipt_<number>.pdf" into the user's documents folder and says
    // "Saved to <path>", or why it could not.
    void saveReceipt();

private:
    QWidget* buildInfoRow(const QString& label, const QString& value);

    ProviderContainer& container_;
    ConsumerScope scope_;
    FeeReceiptExtra receipt_;
    QLabel* schoolName_ = nullptr;
};

} // namespace morvik
