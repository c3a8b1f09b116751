#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The class summary of one examination.
// It shows a progress indicator while its provider loads and "Error: " with the failure's text form
// when it fails.
class ResultAnalyticsScreen final : public QWidget {
    Q_OBJECT

public:
    ResultAnalyticsScreen(ProviderContainer& container, QString examId, QWidget* parent = nullptr);
    const QString& examId() const { return examId_; }
    ContentSlot* body() const { return slot_; }

private:
    void render();

    ProviderContainer& container_;
    ConsumerScope scope_;
    QString examId_;
    ContentSlot* slot_;
};

} // namespace morvik
