#include "app/core/presentation/widgets/lazy_row_list.h"

#include <QtCore/QAbstractListModel>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace morvik {

// Rows that hold nothing but their number and their height; the view's widgets show them.
class LazyRowCountModel final : public QAbstractListModel {
public:
    LazyRowCountModel(int rowHeight, QObject* parent) : QAbstractListModel(parent), rowHeight_(rowHeight) {}

    void setCount(int count) {
        beginResetModel();
        count_ = count;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::SizeHintRole) return {};
        return QSize(0, rowHeight_);
    }

private:
    int rowHeight_;
    int count_ = 0;
};

namespace {
// Rows built beyond each edge of the view, so that a short scroll finds them ready.
constexpr int lazyRowsAround = 2;
} // namespace

LazyRowList::LazyRowList(int rowHeight, RowBuilder build, int visibleRowLimit, QWidget* parent)
    : QListView(parent), rowHeight_(rowHeight), build_(std::move(build)), visibleRowLimit_(visibleRowLimit),
      model_(new LazyRowCountModel(rowHeight, this)) {
    setModel(model_);
    // Rows of one height let the view lay out thousands of them without asking each.
    setUniformItemSizes(true);
    // Laid out again as the view's width changes, so that a row built wider shrinks with the window.
    setResizeMode(QListView::Adjust);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    // A clear background without a style sheet, which would restyle every row widget as it is built.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    fitHeight();
}

LazyRowList::~LazyRowList() = default;

void LazyRowList::setRowCount(int count) {
    built_.clear();
    model_->setCount(count); // the reset releases the old row widgets
    fitHeight();
    buildRowsInView();
}

int LazyRowList::rowCount() const {
    return model_->rowCount();
}

void LazyRowList::rebuildRow(int row) {
    if (built_.contains(row)) setIndexWidget(model_->index(row), build_(row));
}

QWidget* LazyRowList::rowWidget(int row) const {
    return built_.contains(row) ? indexWidget(model_->index(row)) : nullptr;
}

void LazyRowList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    buildRowsInView();
}

void LazyRowList::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    buildRowsInView();
}

void LazyRowList::fitHeight() {
    if (visibleRowLimit_ <= 0) return;
    const int rows = std::clamp(rowCount(), 1, visibleRowLimit_);
    setFixedHeight(rows * rowHeight_ + 2 * frameWidth());
}

void LazyRowList::buildRowsInView() {
    const int count = rowCount();
    if (count == 0) return;
    const int top = verticalScrollBar()->value();
    const int height = std::max(viewport()->height(), rowHeight_);
    const int first = std::max(0, top / rowHeight_ - lazyRowsAround);
    const int last = std::min(count - 1, (top + height) / rowHeight_ + lazyRowsAround);
    for (auto row = built_.begin(); row != built_.end();) {
        if (*row >= first && *row <= last) {
            ++row;
            continue;
        }
        setIndexWidget(model_->index(*row), nullptr); // the view lets the old widget go on a later turn
        row = built_.erase(row);
    }
    for (int row = first; row <= last; ++row) {
        if (built_.contains(row)) continue;
        setIndexWidget(model_->index(row), build_(row));
        built_.insert(row);
    }
}

} // namespace morvik
