/*
 * Builds a fixed page that repeats the report id it was given and sends the reader to the
 * dashboard for exports, without loading the report.
 */
#include "app/features/reports/presentation/screens/report_details_screen.h"

#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/material_icons.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

ReportDetailsScreen::ReportDetailsScreen(const QString& reportId, QWidget* parent)
    : QWidget(parent), reportId_(reportId) {
    auto* column = new QVBoxLayout(this);
    // This stretch and the one at the end share the spare height equally, which centres the block
    // vertically.
    column->addStretch();
    auto* icon = new QLabel;
    // The icon is made for the widget's pixel ratio at construction, so that it is sharp on a
    // high-density display.
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("bar_chart"), 64, Qt::gray, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel* heading = sectionHeading(QStringLiteral("Report Data: ") + reportId, 20);
    heading->setObjectName(QStringLiteral("reportDataHeading"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    column->addWidget(heading);
    auto* hint = new QLabel(QStringLiteral("Export data directly from the Dashboard."));
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    column->addStretch();
}

} // namespace morvik
