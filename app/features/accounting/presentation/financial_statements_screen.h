#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QPushButton;

namespace morvik {

class ContentSlot;

// The profit and loss statement, balance sheet, trial balance and one account's ledger of the school in
// effect, over all its vouchers; four chips choose the view.
class FinancialStatementsScreen final : public QWidget {
    Q_OBJECT

public:
    enum class View { profitAndLoss, balanceSheet, trialBalance, ledger };

    // `initialView` "trial-balance" starts on the trial balance, "ledgers-gl" on the ledger, any other
    // text on the profit and loss statement.
    FinancialStatementsScreen(ProviderContainer& container, QString initialView, QWidget* parent = nullptr);

    static View viewFor(const QString& initialView);

    const QString& initialView() const { return initialView_; }
    View view() const { return view_; }
    void setView(View view);
    const std::optional<QString>& chosenAccount() const { return chosenCode_; }
    // The chips, in the order of the views.
    const std::vector<QPushButton*>& chips() const { return chips_; }

private:
    void render();
    QWidget* trialBalanceView();
    QWidget* profitAndLossView();
    QWidget* balanceSheetView();
    QWidget* ledgerView();
    // Follows the ledger of the chosen account (and no other) while it is shown.
    void watchLedgerOf(const QString& accountCode);

    QString initialView_;
    ConsumerScope scope_;
    View view_;
    std::optional<QString> chosenCode_;
    ConsumerScope ledgerScope_;
    std::optional<QString> watchedLedgerCode_;
    bool accountChosenOnce_ = false;
    std::vector<QPushButton*> chips_;
    ContentSlot* slot_;
};

} // namespace morvik
