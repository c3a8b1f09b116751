/*
 * Builds the transport reports page and follows its alert buttons. The constructor lays out a
 * fixed set of report tiles, then puts each alert label to the route gate and makes buttons for
 * those it admits. A press goes to dispatch, which opens the address alertTarget gives, or hands
 * the label to FeatureNavigation when there is none. transportAlertAdmitted takes the same two
 * steps, so a change to one has to be made in the other as well.
 */
#include "app/features/transport/presentation/transport_reports_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/theme/active_theme.h"
#include "app/features/transport/presentation/transport_paths.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {
constexpr int transportReportIconSize = 28;

// Whether the gate lets the signed-in user into the page an alert button leads to;
// a label that leads nowhere keeps its button, which says so when pressed. The section shows only with a
// button in it.
bool transportAlertAdmitted(ProviderContainer& container, const QString& label) {
    // Looks in the same order as dispatch, so the page the gate judges is the page the press
    // opens. For "Push Arrival Alerts" alertTarget is empty and resolveRoute decides; for "SMS
    // Alerts" resolveRoute is not asked.
    QString target = TransportReportsScreen::alertTarget(label);
    if (target.isEmpty()) target = FeatureNavigation::resolveRoute(label);
    return target.isEmpty() || signedInUserMayOpen(container, target);
}
} // namespace

QString TransportReportsScreen::alertTarget(const QString& label) {
    // The order of the tests counts for a label holding both words: one with "SMS" and "WhatsApp"
    // in it gets the SMS address.
    if (label == QStringLiteral("SMS Alerts") || label.contains(QStringLiteral("SMS")))
        return QStringLiteral("/dashboard/communications/compose?channel=sms&category=announcement");
    if (label.contains(QStringLiteral("WhatsApp")))
        return QStringLiteral("/dashboard/communications/compose?channel=whatsapp&category=announcement");
    if (label == QStringLiteral("Live GPS Tracking")) return TransportPaths::reports;
    return {};
}

TransportReportsScreen::TransportReportsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->addWidget(sectionHeading(QStringLiteral("Reports"), 22));
    // These texts are read with fromLatin1, one byte to a character, so they must stay plain
    // ASCII: an accent or long dash saved as UTF-8 would come out garbled.
    const struct {
        const char* title;
        const char* description;
    } reports[] = {{"Vehicle Report", "Status and fitness details"},
                   {"Driver Report", "License expiries and status"},
                   {"Route Report", "Route-wise student counts"},
                   {"Student Transport List", "Full list of assigned students"},
                   {"Fee Summary", "Monthly fee collection metrics"}};
    const QColor iconColour = ActiveTheme::data().colors.primary;
    for (const auto& report : reports)
        column->addWidget(
            new ListTile({.leading = iconLabel(QStringLiteral("bar_chart"), transportReportIconSize, iconColour),
                          .title = QString::fromLatin1(report.title),
                          .subtitle = QString::fromLatin1(report.description)}));

    QStringList alerts;
    for (const QString& label :
         {QStringLiteral("Push Arrival Alerts"), QStringLiteral("SMS Alerts"), QStringLiteral("WhatsApp Alerts")})
        if (transportAlertAdmitted(container, label)) alerts << label;
    if (!alerts.isEmpty()) {
        column->addSpacing(24);
        column->addWidget(sectionHeading(QStringLiteral("Alerts"), 18));
        auto* buttons = new QWidget;
        auto* buttonFlow = new FlowLayout(8, buttons);
        for (const QString& label : alerts) {
            auto* button = new QPushButton(label);
            // The label is captured by value: the loop's reference points into alerts, which is
            // gone once the constructor returns, long before a press.
            connect(button, &QPushButton::clicked, this, [this, label] { dispatch(label); });
            buttonFlow->addWidget(button);
        }
        column->addWidget(buttons);
    }
    column->addStretch();
}

void TransportReportsScreen::dispatch(const QString& label) {
    const QString target = alertTarget(label);
    if (target.isEmpty())
        FeatureNavigation::push(container_, label, *this);
    else
        container_.read(appRouterProvider)->push(target);
}

} // namespace morvik
