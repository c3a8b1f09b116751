#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;
struct Account;

// The chart of accounts of the school in effect, with the standard chart's seeding and the add-account
// dialog. Accounts are neither edited nor deleted here.
class ChartOfAccountsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ChartOfAccountsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Seeds the standard chart of a school that has none, then lists it afresh; nothing without a school.
    void seedDefaults();
    // Opens the add-account dialog; nothing without a school.
    void startAddAccount();

private:
    void render();
    QWidget* accountList(const std::vector<Account>& accounts);

    ConsumerScope scope_;
    ContentSlot* slot_;
};

// The subtitle of an account's row: its type's label, then Cash, Bank, System and Inactive as they hold,
// joined by " · ".
QString accountRowSubtitle(const Account& account);

} // namespace morvik
