#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/dashboard/data/executive_analytics_service.h"

#include <memory>
#include <optional>

namespace morvik {

// The local reporting engine's KPI values while the offline stack and the reporting stack are both up.
extern const Provider<ExecutiveKpiSnapshotSource> executiveKpiSnapshotSourceProvider;
// One service over the default document database; the hub and the assistant's decision support use it.
extern const Provider<std::shared_ptr<ExecutiveAnalyticsService>> executiveAnalyticsServiceProvider;
// The school in effect of the signed-in user, if any.
extern const Provider<std::optional<QString>> executiveSchoolIdProvider;
// The bundle of the school in effect for a period text; loaded again when the school changes.
extern const FutureProviderFamily<ExecutiveAnalyticsBundle, QString> executiveAnalyticsProvider;

} // namespace morvik
