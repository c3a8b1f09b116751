#include "app/features/reports/presentation/screens/audit_logs_screen.h"

#include "app/core/logging/audit_logger_providers.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/theme/active_theme.h"
#include "app/features/reports/presentation/report_providers.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int auditBadgeSize = 36;

QLabel* auditBadge(const QString& action) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    auto* badge = new QLabel(auditBadgeText(action));
    badge->setObjectName(QStringLiteral("auditBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(auditBadgeSize, auditBadgeSize);
    badge->setStyleSheet(QStringLiteral("QLabel#auditBadge { background: %1; color: %2; border-radius: %3px; "
                                        "font-weight: bold; }")
                             .arg(colors.primaryContainer.name(), colors.onPrimaryContainer.name())
                             .arg(auditBadgeSize / 2));
    return badge;
}

} // namespace

QString auditBadgeText(const QString& action) {
    return action.isEmpty() ? QString() : action.left(1).toUpper();
}

AuditLogsScreen::AuditLogsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), schoolId_(container.read(reportsSchoolProvider)) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    content_ = new ContentSlot;
    scaffold->column()->addWidget(content_, 1);
    if (!container.read(signedInUserProvider)) {
        content_->setContent(centredMessage(QStringLiteral("Not authenticated")));
        return;
    }
    scope_.watch(auditLogsStreamProvider(schoolId_), [this](const auto&) { render(); });
    render();
}

void AuditLogsScreen::render() {
    showAsyncContent(
        *content_, scope_.container().read(auditLogsStreamProvider(schoolId_)),
        [this](const std::vector<AuditLog>& logs) { return buildList(logs); }, FailureDisplay::kindAndMessage);
}

QWidget* AuditLogsScreen::buildList(const std::vector<AuditLog>& logs) {
    if (logs.empty()) return centredMessage(QStringLiteral("No audit logs found."));
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const AuditLog& log : logs)
        column->addWidget(buildRow(log));
    column->addStretch();
    return list;
}

QWidget* AuditLogsScreen::buildRow(const AuditLog& log) {
    auto* time = new QLabel(log.timestamp.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    time->setObjectName(QStringLiteral("auditTime"));
    auto* tile = new ListTile({.leading = auditBadge(log.action),
                               .title = log.action + QStringLiteral(" - ") + log.module,
                               .subtitle = log.details + QStringLiteral("\nUser: ") + log.userId +
                                           QStringLiteral(" (") + log.role + QLatin1Char(')'),
                               .trailing = time});
    tile->setObjectName(QStringLiteral("auditRow"));
    return tile;
}

} // namespace morvik
