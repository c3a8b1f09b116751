/*
 * Lays out one row: the count, a stretch, a button for each action, then the close button. Clicks
 * go to the callbacks given at construction; the bar itself neither hides nor changes the
 * selection. The count and the theme colours are taken once in the constructor, so a changed
 * selection needs a new bar.
 */
#include "app/core/presentation/widgets/selection_bar.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace morvik {

namespace {
constexpr int glyph = 20;
} // namespace

SelectionBar::SelectionBar(int count, const std::vector<SelectionAction>& actions, std::function<void()> onClose,
                           QWidget* parent)
    : QWidget(parent), count_(new QLabel(QString::number(count) + QStringLiteral(" selected"))),
      close_(new QToolButton) {
    setObjectName(QStringLiteral("selectionBar"));
    const ColorScheme& colors = ActiveTheme::data().colors;
    // The label and buttons are made without a parent; adding them to this row gives them the bar
    // as parent and so as owner.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 4, 4);
    row->setSpacing(8);
    QFont bold = count_->font();
    bold.setBold(true);
    count_->setFont(bold);
    row->addWidget(count_);
    row->addStretch();
    for (const SelectionAction& action : actions) {
        const QColor color = action.destructive ? colors.error : colors.primary;
        auto* button = new QPushButton(MaterialIcons::icon(action.icon, glyph, color, colors.outline), action.label);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(color.name(QColor::HexArgb)));
        // Holds its own copy of the callback, as `actions` may be gone by the time of a click; an
        // empty one makes the click do nothing.
        connect(button, &QPushButton::clicked, this, [run = action.onPressed] {
            if (run) run();
        });
        actions_.push_back(button);
        row->addWidget(button);
    }
    close_->setObjectName(QStringLiteral("selectionClose"));
    close_->setToolTip(QStringLiteral("Close"));
    close_->setAutoRaise(true);
    close_->setIcon(MaterialIcons::icon(QStringLiteral("close"), glyph, colors.onSurface, colors.outline));
    connect(close_, &QToolButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    row->addWidget(close_);
}

QString SelectionBar::countText() const {
    return count_->text();
}

QPushButton* SelectionBar::action(const QString& label) const {
    // Compares the whole text, case included; of two actions with the same label the first is
    // found.
    for (QPushButton* button : actions_)
        if (button->text() == label) return button;
    return nullptr;
}

} // namespace morvik
