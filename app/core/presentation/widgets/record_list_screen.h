#pragma once

#include "app/core/state/async_value.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace morvik {

class ContentSlot;
class MorvikTextField;

// One card of a record list: its title and one-line subtitle.
struct RecordListRow {
    QString title;
    QString subtitle;

    bool operator==(const RecordListRow&) const = default;
};

struct RecordListOptions {
    QString searchLabel;
    QString addLabel;
    QString emptyText;
    // The Material icon before each card's title.
    QString icon;
    std::function<void()> onAdd;
};

// A register's list: a search field and the add button above the list's state: a centred progress
// indicator while loading, "Error: " and the failure's message, the empty text, or one card per row in
// list order (leading icon, title, subtitle, trailing chevron). The search keeps the rows whose title or
// subtitle holds its text, case aside. Every row is shown; long lists are laid out a batch per turn of
// the event loop.
class RecordListScreen : public QWidget {
    Q_OBJECT

public:
    // Cards laid out in one turn of the event loop.
    static constexpr int rowsPerTurn = 50;

    explicit RecordListScreen(RecordListOptions options, QWidget* parent = nullptr);

    void setRows(AsyncValue<std::vector<RecordListRow>> rows);

    MorvikTextField* searchField() const { return search_; }
    QPushButton* addButton() const { return add_; }
    ContentSlot* body() const { return body_; }
    // The rows the search keeps, in list order (also those not laid out yet).
    std::vector<RecordListRow> shownRows() const;
    // Whether every shown row has its card.
    bool laidOut() const { return laidOut_ >= shownRows_.size(); }

private:
    void showRows();
    bool layOutBatch(QVBoxLayout* column, quint64 generation);

    RecordListOptions options_;
    MorvikTextField* search_;
    QPushButton* add_;
    ContentSlot* body_;
    AsyncValue<std::vector<RecordListRow>> rows_ = AsyncValue<std::vector<RecordListRow>>::loading();
    std::vector<RecordListRow> shownRows_;
    std::size_t laidOut_ = 0;
    quint64 generation_ = 0;
};

} // namespace morvik
