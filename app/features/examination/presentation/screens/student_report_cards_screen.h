#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// One student's cards, each leading to its detail page.
// It shows a progress indicator while its provider loads and "Error: " with the failure's text form
// when it fails.
class StudentReportCardsScreen final : public QWidget {
    Q_OBJECT

public:
    StudentReportCardsScreen(ProviderContainer& container, QString studentId, QWidget* parent = nullptr);
    const QString& studentId() const { return studentId_; }
    ContentSlot* body() const { return slot_; }

private:
    void render();

    ProviderContainer& container_;
    ConsumerScope scope_;
    QString studentId_;
    ContentSlot* slot_;
};

} // namespace morvik
