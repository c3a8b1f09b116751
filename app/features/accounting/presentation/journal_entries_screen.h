#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;
class ListTile;
class TappableSurface;
struct Account;
struct JournalEntry;

// The vouchers of the school in effect, newest first, each expanding to its lines; "Post" opens the
// dialog of a manual two-line voucher.
class JournalEntriesScreen final : public QWidget {
    Q_OBJECT

public:
    explicit JournalEntriesScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Opens the posting dialog; nothing without a school.
    void startPosting();

private:
    void render();
    std::vector<Account> offeredAccounts(const QString& school);

    ConsumerScope scope_;
    ContentSlot* slot_;
};

// One voucher of the list: its number, date, narration, source and total, and below, shown on a tap,
// one row per line.
class JournalEntryRow final : public QWidget {
    Q_OBJECT

public:
    explicit JournalEntryRow(const JournalEntry& entry, QWidget* parent = nullptr);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    // The tappable head of the row, and the tile it shows.
    TappableSurface* header() const { return header_; }
    ListTile* headerTile() const { return headerTile_; }
    QWidget* lines() const { return lines_; }

private:
    TappableSurface* header_;
    ListTile* headerTile_;
    QWidget* lines_;
};

} // namespace morvik
