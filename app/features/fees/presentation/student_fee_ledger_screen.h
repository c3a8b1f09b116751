#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/fees/domain/fee_records.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// One student's ledger of the default year with its payments, newest first; each payment opens its receipt.
class StudentFeeLedgerScreen final : public QWidget {
    Q_OBJECT

public:
    StudentFeeLedgerScreen(ProviderContainer& container, QString studentId, QWidget* parent = nullptr);

    const QString& studentId() const { return studentId_; }

private:
    QWidget* ledgerView(const FeeLedger& ledger);
    void watchPayments(const FeeLedger& ledger);

    ProviderContainer& container_;
    ConsumerScope scope_;
    ConsumerScope paymentsScope_;
    QString studentId_;
    ContentSlot* slot_;
    QPointer<ContentSlot> payments_;
};

} // namespace morvik
