#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The payments dashboard: the school's four figures, the actions to the other payment screens and the
// newest 15 transactions; a tap on an open one completes it.
class PaymentDashboardScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int recentRows = 15;

    explicit PaymentDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    ProviderContainer& container_;
    ConsumerScope scope_;
    QString schoolId_;
    ContentSlot* figures_;
    ContentSlot* recent_;
};

} // namespace morvik
