#include "app/shell/routes/route_placeholder_page.h"

#include "app/core/presentation/label_style.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/shell/routes/route_placeholder.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

namespace morvik {
namespace {

constexpr int iconSize = 48;

QLabel* centredLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Starts from empty arguments on each visit, so nothing carries over from the last one. A reader
// that throws ends the call before a page is created.
QWidget* RoutePlaceholder::operator()(const RouteState& state) const {
    RouteArguments arguments;
    for (const RouteArgumentReader& read : readers)
        read(state, arguments);
    // The page is created without a parent, so the receiver has to place it in a widget or delete
    // it.
    return new RoutePlaceholderPage({screenClass, routeName, fullPath, state.uri.toString()}, std::move(arguments));
}

Route::PageBuilder placeholderScreen(const QString& screenClass, std::vector<RouteArgumentReader> readers) {
    return RoutePlaceholder{.screenClass = screenClass, .readers = std::move(readers)};
}

// heading_ reads details_, not the moved-from parameter; this works because details_ is declared,
// and so initialised, first.
RoutePlaceholderPage::RoutePlaceholderPage(Details details, RouteArguments arguments, QWidget* parent)
    : QWidget(parent), details_(std::move(details)), arguments_(std::move(arguments)), icon_(new QLabel),
      heading_(centredLabel(details_.screenClass)) {
    setObjectName(QStringLiteral("routePlaceholderPage"));
    icon_->setAlignment(Qt::AlignCenter);

    const QString name = details_.routeName.isEmpty() ? QStringLiteral("(no name)") : details_.routeName;
    addLine(QStringLiteral("Route %1 at %2").arg(name, details_.fullPath));
    addLine(QStringLiteral("Location: %1").arg(details_.location));
    if (arguments_.values.empty() && arguments_.extraDescription.isEmpty()) addLine(QStringLiteral("No arguments"));
    // Both markers are filled in one arg call, so a "%2" inside an argument's name stays as it is.
    for (const RouteArgument& argument : arguments_.values)
        addLine(QStringLiteral("%1: %2").arg(argument.name, valueText(argument.value)));
    if (!arguments_.extraDescription.isEmpty()) {
        addLine(QStringLiteral("Passed along: %1").arg(arguments_.extraDescription));
    }

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(8);
    // This stretch and the one after the lines share the spare height, which centres the block
    // vertically.
    column->addStretch();
    column->addWidget(icon_);
    column->addWidget(heading_);
    for (QLabel* line : lines_)
        column->addWidget(line);
    column->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makePlainScrollArea(content, this));

    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &RoutePlaceholderPage::applyTheme);
    // Gives the first styling; it must follow the addLine calls, as it only reaches labels already
    // in lines_.
    applyTheme();
}

void RoutePlaceholderPage::addLine(const QString& text) {
    lines_.push_back(centredLabel(text));
}

void RoutePlaceholderPage::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    // Drawn for the current pixel ratio so that the icon stays sharp on high-density displays.
    icon_->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("construction"), iconSize, theme.mutedText(), devicePixelRatioF()));
    applyLabelStyle(*heading_, theme.font(TextRole::titleLarge), theme.colors.onSurface);
    for (QLabel* line : lines_)
        applyLabelStyle(*line, theme.font(TextRole::bodyMedium), theme.mutedText());
}

QString RoutePlaceholderPage::valueText(const QVariant& value) {
    if (!value.isValid()) return QStringLiteral("none");
    // Flags are caught before the final toString, which would print "true" or "false".
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("on") : QStringLiteral("off");
    if (value.typeId() == QMetaType::QString) return QStringLiteral("\u201C%1\u201D").arg(value.toString());
    return value.toString();
}

} // namespace morvik
