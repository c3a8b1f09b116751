#include "app/features/attendance/presentation/screens/attendance_reports_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

AttendanceReportsScreen::AttendanceReportsScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->addWidget(sectionHeading(QStringLiteral("Generate Reports"), 22));
    column->addSpacing(12);

    const ColorScheme& colors = ActiveTheme::data().colors;
    const struct {
        const char* title;
        const char* subtitle;
        const char* icon;
        const char* message;
    } reports[] = {
        {"Daily Attendance Report", "View present, absent, and late students for today.", "today",
         "Generating Daily Report..."},
        {"Monthly Attendance Report", "View monthly aggregated attendance percentage for each class.",
         "calendar_month", "Generating Monthly Report..."},
    };
    for (const auto& report : reports) {
        const QString message = QString::fromLatin1(report.message);
        auto* tile = new ListTile({.leading = iconLabel(QString::fromLatin1(report.icon), 28, colors.primary),
                                   .title = QString::fromLatin1(report.title),
                                   .subtitle = QString::fromLatin1(report.subtitle),
                                   .trailing = iconLabel(QStringLiteral("arrow_forward_ios"), 18),
                                   .onTap = [this, message] {
                                       SnackBar::showOn(*this, {.message = message, .durationMs = 4000});
                                   }});
        tile->setObjectName(QStringLiteral("reportEntry"));
        column->addWidget(tile);
    }
    column->addSpacing(24);

    column->addWidget(sectionHeading(QStringLiteral("Export Options"), 18));
    auto* actions = new QWidget;
    auto* flow = new FlowLayout(12, actions);
    const struct {
        const char* label;
        const char* icon;
    } exports[] = {{"Export to PDF", "picture_as_pdf"},
                   {"Export to Excel", "table_chart"},
                   {"Auto Attendance Reports PDF", "auto_mode"}};
    for (const auto& action : exports) {
        const QString label = QString::fromLatin1(action.label);
        auto* button = new QPushButton(
            MaterialIcons::icon(QString::fromLatin1(action.icon), 20, colors.primary, colors.outline), label);
        button->setObjectName(QStringLiteral("exportAction"));
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [&container, label] { FeatureNavigation::push(container, label); });
        flow->addWidget(button);
    }
    column->addWidget(actions);
    column->addStretch();
}

} // namespace morvik
