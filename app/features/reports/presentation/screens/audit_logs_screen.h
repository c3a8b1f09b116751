#pragma once

#include "app/core/logging/audit_logger.h"
#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;

// The school's audit records, newest first, as a plain list; "Not authenticated" for nobody.
class AuditLogsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AuditLogsScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void render();
    QWidget* buildList(const std::vector<AuditLog>& logs);
    QWidget* buildRow(const AuditLog& log);

    ConsumerScope scope_;
    QString schoolId_;
    ContentSlot* content_;
};

// The badge's letter: the action's first character in upper case, empty for an empty action.
QString auditBadgeText(const QString& action);

} // namespace morvik
