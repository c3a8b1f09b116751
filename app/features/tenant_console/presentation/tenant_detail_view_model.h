#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/tenant_console/domain/saas_records.h"

#include "morvik/platform/document_value.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace morvik {

class SaasRepository;
class TenantLifecycleService;

// What a tenant's page loads for itself: the bootstrap record and the school's users and branches, each
// document's data with its id under "id".
struct TenantDetailData {
    std::optional<DocumentMap> bootstrap{};
    std::vector<DocumentMap> users{};
    std::vector<DocumentMap> branches{};
};

// The tenant record first; without one both lists stay empty.
FailureOr<TenantDetailData> loadTenantDetail(const SaasRepository& repository, const TenantLifecycleService& service,
                                             const QString& tenantId);

// A stored value as the page prints it: text as stored, true or false, a number; "" when absent or null.
QString documentText(const DocumentMap& data, const QString& key);

// A user row: the e-mail, else the id; "<role> · branch <branch or —> · school <school>".
QString tenantUserTitle(const DocumentMap& user);
QString tenantUserSubtitle(const DocumentMap& user);
// A branch row: "<code> · Active" or "<code> · Inactive".
QString tenantBranchSubtitle(const DocumentMap& branch);
bool isHeadquartersBranch(const DocumentMap& branch);

// The branch a school preview opens on: the first headquarters branch, else the first branch, else none.
std::optional<QString> previewBranchId(const std::vector<DocumentMap>& branches);

// The administrator's sign-in details of the credentials card (no password: that is shown only once).
struct TenantCredentials {
    QString email;
    QString schoolCode; // the bootstrap record's, else the tenant's
    QString tenantId;
    QString schoolId;

    static TenantCredentials of(const DocumentMap& bootstrap, const SaasTenant& tenant);
    QStringList lines() const;
    // What "Copy credentials" puts on the clipboard.
    QString clipboardText() const;
};

// "Storage", "Session", "Timezone" and "Status" of the summary card.
QStringList tenantSummaryLines(const SaasTenant& tenant);

// The question before "Login as School Admin", which previews the school rather than signing in.
QString schoolAdminPreviewQuestion(const SaasTenant& tenant, const QString& adminEmail);

} // namespace morvik
