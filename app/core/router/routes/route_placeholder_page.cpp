#include "app/core/router/routes/route_placeholder_page.h"

#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/router/routes/route_placeholder.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

namespace morvik {
namespace {

QLabel* line(const QString& text, const AppThemeData& theme, TextRole role, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(theme.font(role));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

QWidget* RoutePlaceholder::operator()(const RouteState& state) const {
    RouteArguments arguments;
    // Readers run in list order and all write into the same arguments object, so their order can
    // decide the order of the lines on the page.
    for (const RouteArgumentReader& read : readers)
        read(state, arguments);
    return new RoutePlaceholderPage({screenClass, routeName, fullPath, state.uri.toString()}, std::move(arguments));
}

// Only the class name and the readers are set; routeName and fullPath keep their defaults until
// someone fills them in on the RoutePlaceholder.
Route::PageBuilder placeholderScreen(const QString& screenClass, std::vector<RouteArgumentReader> readers) {
    return RoutePlaceholder{.screenClass = screenClass, .readers = std::move(readers)};
}

// The parameters are moved into the members first, so the body must read details_ and arguments_,
// never the emptied parameters.
RoutePlaceholderPage::RoutePlaceholderPage(Details details, RouteArguments arguments, QWidget* parent)
    : QWidget(parent), details_(std::move(details)), arguments_(std::move(arguments)) {
    setObjectName(QStringLiteral("routePlaceholderPage"));
    const AppThemeData& theme = ActiveTheme::data();
    constexpr int iconSize = 48;

    auto* content = new QWidget;
    auto* icon = new QLabel(content);
    // The device pixel ratio lets the icon be drawn at the screen's real resolution.
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("construction"), iconSize, theme.colors.onSurfaceVariant,
                                          devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);

    auto* column = new QVBoxLayout(content);
    column->setSpacing(8);
    // This stretch and the one at the end share the spare height, which centres the lines
    // vertically.
    column->addStretch();
    column->addWidget(icon);
    column->addWidget(line(details_.screenClass, theme, TextRole::titleLarge, content));
    const QString name = details_.routeName.isEmpty() ? QStringLiteral("(no name)") : details_.routeName;
    column->addWidget(
        line(QStringLiteral("Route %1 at %2").arg(name, details_.fullPath), theme, TextRole::bodyMedium, content));
    column->addWidget(
        line(QStringLiteral("Location: %1").arg(details_.location), theme, TextRole::bodyMedium, content));
    // Shown only when there are neither values nor an extra; an extra alone still gets its own
    // line below.
    if (arguments_.values.empty() && arguments_.extraDescription.isEmpty()) {
        column->addWidget(line(QStringLiteral("No arguments"), theme, TextRole::bodySmall, content));
    }
    for (const RouteArgument& argument : arguments_.values) {
        column->addWidget(line(QStringLiteral("%1: %2").arg(argument.name, valueText(argument.value)), theme,
                               TextRole::bodySmall, content));
    }
    if (!arguments_.extraDescription.isEmpty()) {
        column->addWidget(line(QStringLiteral("Passed along: %1").arg(arguments_.extraDescription), theme,
                               TextRole::bodySmall, content));
    }
    column->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makePlainScrollArea(content, this));
}

// Tells apart values that would otherwise look alike: an invalid variant gives "none", while an
// empty string gives a pair of quotation marks. Booleans are caught before the general conversion,
// which would give "true" or "false". A type that QVariant cannot convert to text ends up as an
// empty string.
QString RoutePlaceholderPage::valueText(const QVariant& value) {
    if (!value.isValid()) return QStringLiteral("none");
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("on") : QStringLiteral("off");
    if (value.typeId() == QMetaType::QString) return QStringLiteral("\u201C%1\u201D").arg(value.toString());
    return value.toString();
}

} // namespace morvik
