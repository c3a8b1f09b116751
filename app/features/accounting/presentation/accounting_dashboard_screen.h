#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/accounting/data/single_entry_book.h"

#include <QtWidgets/QWidget>

#include <vector>

class QScrollArea;

namespace morvik {

class ContentSlot;
class ListRefresh;
class FormDialog;

// The three figure cards of the book: one row sharing the width evenly when wider than 600, otherwise
// each card at its own width, wrapped and centred.
class SingleEntryFigureCards final : public QWidget {
    Q_OBJECT

public:
    static constexpr int oneRowAbove = 600;
    static constexpr int cardWidth = 200;
    static constexpr int cardHeight = 88;
    static constexpr int spacing = 16;

    explicit SingleEntryFigureCards(const SingleEntryTotals& totals, QWidget* parent = nullptr);

    const std::vector<QWidget*>& cards() const { return cards_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {cardWidth, cardHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the cards for `width` (only when `apply`) and answers the height they take.
    int arrange(int width, bool apply) const;

    std::vector<QWidget*> cards_;
};

// The single-entry income and expense book of the school in effect (else the user's own school): its
// figures and entries, live, and the dialog that adds one.
class AccountingDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 16;

    explicit AccountingDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Opens the add dialog.
    void startAdd();
    // Adds 1 to the retry counter and subscribes afresh.
    void retry();
    int retryCount() const { return retryCount_; }

private:
    QString school() const;
    void rebuild();
    void showBook(const PlatformResult<QuerySnapshot>& result);
    QWidget* bookView(const std::vector<SingleEntry>& entries);
    void save(FormDialog& dialog);

    ConsumerScope scope_;
    ContentSlot* slot_;
    ListRefresh* refresh_;
    Subscription live_;
    int retryCount_ = 0;
    bool busy_ = false;
    // The choices of the next entry, kept while the screen is open.
    QString type_ = single_entry::incomeType;
    QString category_ = QStringLiteral("General");
};

} // namespace morvik
