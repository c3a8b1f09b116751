#pragma once

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The access rules of the collections that the foundation itself reads and writes, whichever screens
// show them; the shell puts them among the features' rows (app/shell/tenant_access_rule_table.cpp).

// The school's profile, which the offline stack keeps.
std::vector<TenantAccessRule> schoolProfileAccessRules();
// The school's settings, which the offline stack keeps.
std::vector<TenantAccessRule> schoolPreferenceAccessRules();
// The school's messaging settings, which every signed-in user's push set-up reads.
std::vector<TenantAccessRule> messagingSettingsAccessRules();
// The audit trail, the users' profiles and their push tokens and notifications.
std::vector<TenantAccessRule> accountAccessRules();
// The deletion log the offline stack writes and reads: an entry is written by those who may write the
// collection it names and read by those who may read it, in its school.
std::vector<TenantAccessRule> deletionLogAccessRules();

} // namespace morvik
