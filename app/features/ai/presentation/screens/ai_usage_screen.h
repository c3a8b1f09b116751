#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/ai/domain/ai_usage_event.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;

// The usage of the assistant within the signed-in user's reach: the summary cards and the newest events.
class AiUsageScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AiUsageScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void renderSummary(const AsyncValue<AiUsageSummary>& summary);
    void renderEvents(const AsyncValue<std::vector<AiUsageEvent>>& events);

    ConsumerScope scope_;
    ContentSlot* summary_;
    ContentSlot* events_;
};

// The subtitle of an event's entry: "user=… school=… tokens=… latency=…ms cost=$… " and "SIM ", then "ok" or
// "ERR " and its error.
QString aiUsageEventLine(const AiUsageEvent& event);

} // namespace morvik
