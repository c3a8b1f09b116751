#pragma once

#include "app/core/state/async_value.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

class QListView;
class QPushButton;

namespace morvik {

class ContentSlot;
class MorvikTextField;

// One card of a record list: its title and one-line subtitle.
struct RecordRowListRow {
    QString title;
    QString subtitle;

    bool operator==(const RecordRowListRow&) const = default;
};

struct RecordRowListOptions {
    QString searchLabel;
    QString addLabel;
    QString emptyText;
    // The Material icon before each card's title.
    QString icon;
    std::function<void()> onAdd;
};

// A register's list of painted rows (for long registers): a search field and the add button above the list's state: a
// centred progress indicator while loading, "Error: " and the failure's message, the empty text, or one card per row in
// list order (leading icon, title, subtitle, trailing chevron). The search keeps the rows whose title or
// subtitle holds its text, case aside. Every row is listed; the cards are painted as they scroll into
// view, so a long list costs no more to show than a short one.
class RecordRowListScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardHeight = 68;
    static constexpr int cardSpacing = 8;

    explicit RecordRowListScreen(RecordRowListOptions options, QWidget* parent = nullptr);

    void setRows(AsyncValue<std::vector<RecordRowListRow>> rows);

    MorvikTextField* searchField() const { return search_; }
    QPushButton* addButton() const { return add_; }
    ContentSlot* body() const { return body_; }
    // The cards' list, or null while the body shows no rows.
    QListView* list() const;
    // The rows the search keeps, in list order.
    const std::vector<RecordRowListRow>& shownRows() const { return shownRows_; }

private:
    void showRows();

    RecordRowListOptions options_;
    MorvikTextField* search_;
    QPushButton* add_;
    ContentSlot* body_;
    AsyncValue<std::vector<RecordRowListRow>> rows_ = AsyncValue<std::vector<RecordRowListRow>>::loading();
    std::vector<RecordRowListRow> shownRows_;
};

} // namespace morvik
