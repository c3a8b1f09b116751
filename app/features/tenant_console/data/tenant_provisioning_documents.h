#pragma once

#include "app/core/tenancy/school_defaults_contribution.h"
#include "app/core/tenancy/tenant_provisioning.h"
#include "app/core/utils/academic_session.h"
#include "app/features/tenant_console/data/tenant_deployment_settings.h"

#include "morvik/platform/document_value.h"

#include <QtCore/QString>

#include <vector>

namespace morvik {

// Everything decided before a new school's documents are written.
struct TenantProvisioningPlan {
    TenantProvisionRequest request;
    QString schoolCode; // normalised
    QString schoolName; // trimmed
    QString slug;
    QString academicSession; // the request's, else the current year's
    AcademicYearDates academicYear;
    QString schoolId;
    QString tenantId;
    QString branchId; // the headquarters branch
    QString academicYearId;
    QString domainId;
    QString adminEmail;
    QString adminUid;
    QString principalEmail;
    QString principalUid;
    bool authUsersCreated = false;
    // Two fresh UUIDs: the domain's verification token and the seed of its verification record.
    QString verificationToken;
    QString verificationSeed;
    TenantDeploymentSettings settings;
    // The settings records the features give a new school, written in this order.
    std::vector<SchoolDefaultsContribution> schoolDefaults;
};

// One write of the provisioning batch: the whole document, or merged into the profile the account's
// creation wrote.
struct ProvisionedDocument {
    QString collection;
    QString id;
    DocumentMap data;
    bool merge = false;
};

struct NameParts {
    QString first;
    QString last;
};
NameParts schoolAdminName();
// The principal's name as the request gives it, split at the first word ("Principal" without one).
NameParts principalName(const TenantProvisionRequest& request);

// The new school's documents in their fixed order: school, tenant, headquarters branch, academic year,
// branding, platform subdomain, school settings, the role templates, the features' default settings, the
// administrator's and the principal's users documents (for the accounts that were made), the bootstrap record and the
// onboarding record. No password appears in any of them.
std::vector<ProvisionedDocument> tenantProvisioningDocuments(const TenantProvisioningPlan& plan);

} // namespace morvik
