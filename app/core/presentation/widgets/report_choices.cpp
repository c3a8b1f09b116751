/*
 * Builds a reports page in one pass: a heading with a tile per report, then a heading with a
 * button per export action. Nothing is kept afterwards; the tap and click handlers hold what they
 * need, and through them control goes to the router, a snack bar, an action's own function or the
 * feature navigation.
 */
#include "app/core/presentation/widgets/report_choices.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// The handlers keep references to screen and container, so both must outlive the tiles and
// buttons. The two vectors are needed only during the call, because texts and functions are copied
// out of them.
void buildReportChoices(QWidget& screen, ProviderContainer& container, const std::vector<ReportEntry>& reports,
                        const std::vector<ReportExport>& exports) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(screen);
    QVBoxLayout* column = scaffold->column();
    column->addWidget(sectionHeading(QStringLiteral("Generate Reports"), 22));
    column->addSpacing(12);

    const ColorScheme& colors = ActiveTheme::data().colors;
    for (const ReportEntry& report : reports) {
        const QString message = QString::fromLatin1(report.message);
        // A missing path becomes an empty string, which the tap handler reads as "show the message
        // instead".
        const QString path = report.path ? QString::fromLatin1(report.path) : QString();
        auto* tile = new ListTile({.leading = iconLabel(QString::fromLatin1(report.icon), 28, colors.primary),
                                   .title = QString::fromLatin1(report.title),
                                   .subtitle = QString::fromLatin1(report.subtitle),
                                   .trailing = iconLabel(QStringLiteral("arrow_forward_ios"), 18),
                                   .onTap = [&screen, &container, message, path] {
                                       // The return ends the tap here, so a report with a page of
                                       // its own never shows its message.
                                       if (!path.isEmpty()) return container.read(appRouterProvider)->push(path);
                                       SnackBar::showOn(screen, {.message = message});
                                   }});
        tile->setObjectName(QStringLiteral("reportEntry"));
        column->addWidget(tile);
    }
    column->addSpacing(24);

    column->addWidget(sectionHeading(QStringLiteral("Export Options"), 18));
    auto* actions = new QWidget;
    auto* flow = new FlowLayout(12, actions);
    for (const ReportExport& action : exports) {
        const QString label = QString::fromLatin1(action.label);
        auto* button = new QPushButton(
            MaterialIcons::icon(QString::fromLatin1(action.icon), 20, colors.primary, colors.outline), label);
        button->setObjectName(QStringLiteral("exportAction"));
        // font() gives a const reference, so the weight is changed on a copy and set back.
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        button->setCursor(Qt::PointingHandCursor);
        // With screen as the context object, Qt drops the connection when the screen is destroyed.
        QObject::connect(button, &QPushButton::clicked, &screen,
                         [&screen, &container, label, onPress = action.onPress] {
                             // An action's own function takes precedence; the label is used for
                             // navigation only without one.
                             if (onPress) return onPress(screen);
                             FeatureNavigation::push(container, label, screen);
                         });
        flow->addWidget(button);
    }
    column->addWidget(actions);
    // Takes up the spare height, so the content stays together at the top.
    column->addStretch();
}

} // namespace morvik
