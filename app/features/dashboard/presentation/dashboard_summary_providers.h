#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/dashboard/domain/dashboard_summaries.h"

#include <vector>

namespace morvik {

// The dashboards' summaries, read straight from the document database while a screen watches them.
extern const FutureProvider<PlatformStats> platformStatsProvider;
// Every school, its status from its tenant and its counts from its summary.
extern const FutureProvider<std::vector<SchoolOverview>> schoolsOverviewProvider;
// The 10 newest events of the platform, and of the school in effect.
extern const FutureProvider<std::vector<ActivityItem>> platformActivityProvider;
extern const FutureProvider<std::vector<ActivityItem>> schoolActivityProvider;
extern const FutureProvider<SchoolStats> schoolStatsProvider;
// The classes of the school in effect, each with the number of its students.
extern const FutureProvider<std::vector<ClassTile>> schoolClassesOverviewProvider;

} // namespace morvik
