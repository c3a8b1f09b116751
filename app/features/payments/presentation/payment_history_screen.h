#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/payments/domain/payment_records.h"
#include "morvik/platform/subscription.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QPushButton;

namespace morvik {

class ContentSlot;
class ListRefresh;
class MorvikTextField;
class ProviderContainer;

// The school's newest 50 transactions, live, with a search, status chips and refunds of paid ones.
class PaymentHistoryScreen final : public QWidget {
    Q_OBJECT
public:
    explicit PaymentHistoryScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* searchField() const { return search_; }
    // The chip of a status ("All" for none).
    QPushButton* chip(std::optional<PaymentTxnStatus> status) const;
    int retryCount() const { return retries_; }
    // The rows shown now, newest first.
    const std::vector<PaymentTransaction>& shown() const { return shown_; }
    // Refunds a transaction in full and tells how it went.
    void refund(const PaymentTransaction& transaction);
    // Reads the history afresh.
    void retry();

private:
    void subscribe();
    void choose(std::optional<PaymentTxnStatus> status);
    void render();
    QWidget* rowOf(const PaymentTransaction& transaction);

    ProviderContainer& container_;
    QString schoolId_;
    MorvikTextField* search_;
    std::vector<std::pair<std::optional<PaymentTxnStatus>, QPushButton*>> chips_;
    ContentSlot* slot_;
    ListRefresh* refresh_;
    std::optional<PaymentTxnStatus> filter_;
    int retries_ = 0;
    std::optional<FailureOr<std::vector<PaymentTransaction>>> latest_;
    std::vector<PaymentTransaction> shown_;
    Subscription live_;
};

} // namespace morvik
