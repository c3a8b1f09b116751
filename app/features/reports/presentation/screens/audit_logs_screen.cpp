/*
 * Shows a school's audit records as rows that follow a stream. The constructor takes the school
 * once, turns away a viewer who isn't signed in, and otherwise subscribes to that school's stream.
 * Each change calls render(), which reads the stream's present state and, when there are records,
 * has buildList() make the whole list anew from buildRow() tiles.
 */
#include "app/features/reports/presentation/screens/audit_logs_screen.h"

#include "app/core/logging/audit_logger_providers.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/theme/active_theme.h"
#include "app/features/reports/presentation/report_providers.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int auditBadgeSize = 36;

// The round badge: the letter over a disc in the theme's primary colour.
class AuditBadge final : public QLabel {
public:
    explicit AuditBadge(const QString& action) : QLabel(auditBadgeText(action)) {
        setObjectName(QStringLiteral("auditBadge"));
        setAlignment(Qt::AlignCenter);
        setFixedSize(auditBadgeSize, auditBadgeSize);
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        QPalette colors = palette();
        // The letter stands on the primary colour, so it takes the theme's matching foreground.
        colors.setColor(QPalette::WindowText, ActiveTheme::data().colors.onPrimary);
        setPalette(colors);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            // The disc is drawn first, or it would cover the letter. The inner block ends this
            // painter before QLabel opens its own on the same widget, as only one may be active at
            // a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ActiveTheme::data().colors.primary);
            painter.drawEllipse(QRectF(rect()));
        }
        QLabel::paintEvent(event);
    }
};

} // namespace

QString auditBadgeText(const QString& action) {
    return action.isEmpty() ? QString() : action.left(1).toUpper();
}

AuditLogsScreen::AuditLogsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), schoolId_(container.read(reportsSchoolProvider)) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    content_ = new ContentSlot;
    scaffold->column()->addWidget(content_, 1);
    // The return comes before the watch, so nobody's visit opens the stream, and a later sign-in
    // doesn't change this screen.
    if (!container.read(signedInUserProvider)) {
        content_->setContent(centredMessage(QStringLiteral("Not authenticated")));
        return;
    }
    scope_.watch(auditLogsStreamProvider(schoolId_), [this](const auto&) { render(); });
    // Fills the slot with the present state at once, without waiting for the stream to change.
    render();
}

void AuditLogsScreen::render() {
    // The provider is keyed by the school id, so this must use the same id as the watch to read
    // the stream that is being followed.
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
    // The stretch takes the spare height and keeps a short list at the top.
    column->addStretch();
    return list;
}

QWidget* AuditLogsScreen::buildRow(const AuditLog& log) {
    // The stored time is shown in the viewer's zone: 20:30 UTC reads as 02:00 of the next day at
    // UTC+5:30.
    auto* time = new QLabel(log.timestamp.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    time->setObjectName(QStringLiteral("auditTime"));
    // Action "update" in module "fees" by user "u1" with role "admin" gives the title "update -
    // fees" and, below the details, the line "User: u1 (admin)".
    auto* tile = new ListTile({.leading = new AuditBadge(log.action),
                               .title = log.action + QStringLiteral(" - ") + log.module,
                               .subtitle = log.details + QStringLiteral("\nUser: ") + log.userId +
                                           QStringLiteral(" (") + log.role + QLatin1Char(')'),
                               .trailing = time});
    tile->setObjectName(QStringLiteral("auditRow"));
    return tile;
}

} // namespace morvik
