#pragma once

#include "app/core/utils/json.h"
#include "app/features/tenant_console/domain/saas_records.h"

#include <QtCore/QString>

#include <utility>
#include <vector>

namespace morvik {

// The usage screen shows the first events of the list only.
inline constexpr std::size_t shownUsageEvents = 25;

QString usageMetricLabel(UsageMetricType metric);
// "<label>: <value rounded to a whole number>".
QString usageEventTitle(const SaasUsageEvent& event);
// "school <id>[ · branch <id>][ · user <id>]".
QString usageEventSubtitle(const SaasUsageEvent& event);

// "School summary (<n> events)" and the totals per stored metric name, each in its shortest exact form.
QString usageSummaryHeading(const Json& summary);
std::vector<std::pair<QString, QString>> usageSummaryRows(const Json& summary);

// The sample set "Sample usage" records for a tenant: storage, AI requests, SMS and database reads.
std::vector<SaasUsageEvent> sampleUsageEventsOf(const SaasTenant& tenant);

} // namespace morvik
