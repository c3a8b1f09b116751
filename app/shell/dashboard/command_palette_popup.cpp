/*
 * Shows the state of a DesktopCommandPalette. Typing and clicks go to the palette; it announces
 * changes of its query and of its open state, and those announcements redraw the list or show and
 * hide the popup. A palette opened from elsewhere, as by the top bar's button, is therefore shown
 * in the same way.
 */
#include "app/shell/dashboard/command_palette_popup.h"

#include "app/core/desktop/desktop_command_palette.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {
constexpr int paletteTopMargin = 72;
constexpr int paletteHeight = 420;
} // namespace

CommandPalettePopup::CommandPalettePopup(DesktopCommandPalette& palette, QWidget* parent)
    : QFrame(parent), palette_(palette), query_(new QLineEdit(this)), results_(new QListWidget(this)) {
    setObjectName(QStringLiteral("commandPalette"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    query_->setObjectName(QStringLiteral("commandPaletteQuery"));
    query_->setPlaceholderText(QStringLiteral("Type a command"));
    results_->setObjectName(QStringLiteral("commandPaletteResults"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(query_);
    column->addWidget(results_, 1);

    // textEdited reports typing only, so the setText in showOpen does not send the query back to
    // the palette.
    connect(query_, &QLineEdit::textEdited, this, [this](const QString& text) { palette_.setQuery(text); });
    connect(results_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { palette_.execute(item->data(Qt::UserRole).toString()); });
    openWatch_ = palette_.openChanges().listen([this](bool open) { showOpen(open); });
    queryWatch_ = palette_.queryChanges().listen([this](const QString&) { render(); });
    showOpen(palette_.isOpen());
}

QStringList CommandPalettePopup::listedTitles() const {
    QStringList titles;
    for (int row = 0; row < results_->count(); ++row)
        titles << results_->item(row)->text();
    return titles;
}

void CommandPalettePopup::showOpen(bool open) {
    if (!open) {
        hide();
        return;
    }
    query_->setText(palette_.query());
    // Rendered here too, since opening need not come with a change of the query.
    render();
    place();
    show();
    raise();
    query_->setFocus(Qt::PopupFocusReason);
}

void CommandPalettePopup::render() {
    results_->clear();
    for (const DesktopCommand& command : palette_.search(palette_.query())) {
        // Naming the list as parent also appends the item and gives the list ownership; the id
        // stored with it is what a click executes.
        auto* item = new QListWidgetItem(command.title, results_);
        item->setData(Qt::UserRole, command.id);
        item->setToolTip(command.category);
    }
    if (results_->count() > 0) results_->setCurrentRow(0);
}

void CommandPalettePopup::place() {
    const QWidget* frame = parentWidget();
    // Leaves at least 16 at each side: a frame 500 wide gives a width of 468 at x = 16, one 1000
    // wide gives 560 at x = 220.
    const int width = frame ? std::min(popupWidth, frame->width() - 32) : popupWidth;
    const int left = frame ? (frame->width() - width) / 2 : 0;
    setGeometry(left, paletteTopMargin, width, paletteHeight);
}

} // namespace morvik
