#pragma once

#include "app/core/state/consumer_scope.h"
#include "morvik/platform/subscription.h"
#include "app/core/utils/json.h"
#include "app/features/tenant_console/domain/saas_records.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QComboBox;

namespace morvik {

class ContentSlot;
template <class T> class AsyncValue;

// "Usage Analytics": the platform figures, the usage events of all schools or of one, that school's
// summary, and a button that records a sample set of events.
class SaasUsageScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int chipSpacing = 12;

    explicit SaasUsageScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The school filter, null while the tenants load or after they failed.
    QComboBox* schoolFilter() const { return filter_; }
    const std::optional<QString>& selectedSchoolId() const { return selectedSchoolId_; }
    // "Sample usage".
    void recordSampleUsage();

private:
    void renderFigures(const AsyncValue<Json>& figures);
    void renderFilter(const AsyncValue<std::vector<SaasTenant>>& tenants);
    void selectSchool(std::optional<QString> schoolId);
    void renderSummary(const AsyncValue<Json>& summary);
    void renderEvents(const AsyncValue<std::vector<SaasUsageEvent>>& events);

    ConsumerScope scope_;
    ContentSlot* figuresSlot_;
    ContentSlot* filterSlot_;
    ContentSlot* summarySlot_;
    ContentSlot* eventsSlot_;
    QComboBox* filter_ = nullptr;
    std::vector<SaasTenant> tenants_;
    std::optional<QString> selectedSchoolId_;
    Subscription summary_;
    Subscription events_;
};

} // namespace morvik
