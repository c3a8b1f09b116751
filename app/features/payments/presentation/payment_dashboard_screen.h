#pragma once

#include "app/core/state/consumer_scope.h"

#include <vector>

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;
struct PaymentDeskCollection;
struct PaymentTransaction;

// The payments dashboard: the school's four figures, the actions to the other payment screens and the
// newest 15 payments, transactions and desk collections together; a tap on an open transaction
// completes it.
class PaymentDashboardScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int recentRows = 15;

    explicit PaymentDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void showRecentRows(const std::vector<PaymentTransaction>& transactions,
                        const std::vector<PaymentDeskCollection>& collections);
    QWidget* transactionRow(const PaymentTransaction& transaction);

    ProviderContainer& container_;
    ConsumerScope scope_;
    QString schoolId_;
    ContentSlot* figures_;
    ContentSlot* recent_;
};

} // namespace morvik
