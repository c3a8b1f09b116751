#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The school's salary records of the month current when the screen is built.
class SalaryDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit SalaryDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void render();

    ConsumerScope scope_;
    int month_;
    int year_;
    ContentSlot* content_;
};

// One employee's salary history, newest period first.
class SalaryHistoryScreen final : public QWidget {
    Q_OBJECT

public:
    SalaryHistoryScreen(ProviderContainer& container, QString employeeId, QWidget* parent = nullptr);

    const QString& employeeId() const { return employeeId_; }

private:
    void render();

    ConsumerScope scope_;
    QString employeeId_;
    ContentSlot* content_;
};

} // namespace morvik
