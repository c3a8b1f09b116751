#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The cash book or the bank book of the school in effect: every voucher with a line on one of its
// accounts, oldest first, with the voucher's total.
class CashBankBookScreen final : public QWidget {
    Q_OBJECT

public:
    // `book` "bank" shows the bank book, any other text the cash book.
    CashBankBookScreen(ProviderContainer& container, QString book, QWidget* parent = nullptr);

    const QString& book() const { return book_; }
    bool isBankBook() const { return book_ == QStringLiteral("bank"); }

private:
    void render();

    QString book_;
    ConsumerScope scope_;
    ContentSlot* slot_;
};

} // namespace morvik
