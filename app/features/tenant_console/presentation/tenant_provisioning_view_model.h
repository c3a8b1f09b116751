#pragma once

#include "app/features/tenant_console/domain/saas_records.h"
#include "app/core/tenancy/tenant_provisioning.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

// The six inputs of the provisioning dialog, with their initial texts.
struct ProvisionSchoolInputs {
    QString schoolName{};
    QString schoolCode{};
    QString board = QStringLiteral("CBSE");
    QString city{};
    QString principalName{};
    QString academicSession = QStringLiteral("2026-27");

    bool operator==(const ProvisionSchoolInputs&) const = default;
};

// The request the dialog's inputs make: every input trimmed, "CBSE" for a blank board, India as the
// country, the console's brand colours and the operator as creator. An emptied session stays empty.
TenantProvisionRequest provisionRequestFrom(const ProvisionSchoolInputs& inputs,
                                            const std::optional<QString>& createdBy);

// What the operator reads, once, after provisioning: ids, both sign-ins with their temporary passwords,
// and the warnings (or whether the administrator's account was created).
QString provisionResultText(const TenantProvisionResult& result);

// The demonstration schools' sign-ins, then the isolation check's outcome when there was one.
QString demoSchoolsText(const std::vector<TenantProvisionResult>& results, std::optional<bool> isolationPassed);

// The avatar's letter: the display name's first character in upper case, "?" for an empty name.
QString tenantAvatarLetter(const QString& displayName);
// "<code> · <status>[ · <session>]": the school by its code, never by its record id.
QString tenantListSubtitle(const SaasTenant& tenant);

} // namespace morvik
