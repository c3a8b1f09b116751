#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The student ledgers of the default year, each with its totals; a ledger with something pending leads
// to the record-payment form, every ledger to its student's ledger view. The route hands the list its
// filter, "All", which shows every ledger.
class StudentFeesListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit StudentFeesListScreen(ProviderContainer& container, QString filter = QStringLiteral("All"),
                                   QWidget* parent = nullptr);

    const QString& filter() const { return filter_; }

private:
    ConsumerScope scope_;
    QString filter_;
    ContentSlot* slot_;
};

} // namespace morvik
