#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// One card: status, totals, grade, its subject rows and the remarks (shown, not stored).
// It shows a progress indicator while its provider loads and "Error: " with the failure's text form
// when it fails.
class ReportCardDetailScreen final : public QWidget {
    Q_OBJECT

public:
    ReportCardDetailScreen(ProviderContainer& container, QString reportCardId, QWidget* parent = nullptr);
    const QString& reportCardId() const { return reportCardId_; }
    ContentSlot* body() const { return slot_; }

private:
    void render();

    ProviderContainer& container_;
    ConsumerScope scope_;
    QString reportCardId_;
    ContentSlot* slot_;
};

} // namespace morvik
