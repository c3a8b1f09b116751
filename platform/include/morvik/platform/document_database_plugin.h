#pragma once

#include "morvik/platform/document_database.h"
#include "morvik/platform/platform_result.h"
#include "morvik/platform/plugin_registry.h"
#include "morvik/platform/tenant_access_rule_table.h"

namespace morvik {

// The document database as the host registers it (under plugins::documentDatabase): the store behind
// the default cloud app. The cloud core opens it when it initialises the app; until then asking for
// the database fails.
class DocumentDatabasePlugin : public Plugin {
public:
    // Opens the store (again a no-op once open); fails with the store's error, the store left untouched.
    virtual PlatformResult<void> open() = 0;
    virtual bool isOpen() const = 0;
    // The client of the open store (one shared handle); "failed-precondition" while it is not open.
    virtual PlatformResult<DocumentDatabase> database() = 0;
    // The access rules the store holds every caller to, from now on (or from its opening). Until the
    // application hands its table, only the platform operator and the services get through.
    virtual void setTenantAccessRules(TenantAccessRuleTable table) = 0;
};

} // namespace morvik
