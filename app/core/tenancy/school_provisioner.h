#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/tenancy/tenant_provisioning.h"

#include <QtCore/QFuture>

namespace morvik {

// Makes a new school a tenant of the platform: its accounts and its documents, with the defaults the
// features give a new school. The tenant console provisions; a feature that offers the operator a new school
// asks through `schoolProvisionerProvider` and never reaches the console itself.
class SchoolProvisioner {
public:
    virtual ~SchoolProvisioner() = default;

    // The school as made, with the accounts' temporary passwords shown once; a failure writes nothing. The
    // answer comes later on the event loop (the accounts' passwords are hashed off it).
    virtual QFuture<FailureOr<TenantProvisionResult>> provisionSchool(const TenantProvisionRequest& request) const = 0;
};

} // namespace morvik
