#pragma once

#include <QtWidgets/QListView>

#include <functional>
#include <set>

namespace morvik {

class LazyRowCountModel;

// A long list of one-height rows whose widgets are built only for the rows in view (and a few beside
// them) as they scroll in, and dropped once they are far out: 20,000 rows cost no more than a screenful.
// With a row limit the list is as high as its rows up to that many, and scrolls within; without one it
// takes the room its layout gives it.
class LazyRowList final : public QListView {
    Q_OBJECT

public:
    using RowBuilder = std::function<QWidget*(int row)>;

    LazyRowList(int rowHeight, RowBuilder build, int visibleRowLimit = 0, QWidget* parent = nullptr);
    ~LazyRowList() override;

    // The rows shown start again from the top; the old row widgets go.
    void setRowCount(int count);
    int rowCount() const;
    // Builds the row's widget again where it is built (its record changed); one not built is built from
    // its record when it scrolls in. The scroll position stays.
    void rebuildRow(int row);
    // The widget of a row that is built, else null.
    QWidget* rowWidget(int row) const;
    // The rows whose widgets exist, in order.
    const std::set<int>& builtRows() const { return built_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void buildRowsInView();
    void fitHeight();

    int rowHeight_;
    RowBuilder build_;
    int visibleRowLimit_;
    LazyRowCountModel* model_;
    std::set<int> built_;
};

} // namespace morvik
