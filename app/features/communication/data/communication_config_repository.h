#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/features/communication/domain/communication_config.h"
#include "morvik/platform/document_database.h"

#include <functional>
#include <optional>

namespace morvik {

using CommunicationConfigListener = std::function<void(const FailureOr<CommunicationConfig>&)>;

// The gateway configuration in `communication_config`: one document per school, and "global" for an
// absent or empty school id.
class CommunicationConfigRepository {
public:
    explicit CommunicationConfigRepository(DocumentDatabase database);

    // The school's document, else the global one, else the built-in default; a failed read or a field
    // of the wrong type is a ServerFailure.
    FailureOr<CommunicationConfig> getConfig(const std::optional<QString>& schoolId) const;
    // Follows the one document (no fallback to the global one): the built-in default while it is missing.
    Subscription watchConfig(const std::optional<QString>& schoolId, CommunicationConfigListener listener) const;
    // Merges the record into the school's document (the global one for an absent or empty id) with
    // "updatedAt" the server time and "updatedBy" the writer. The writer needs communicationsManage and
    // writes only their own school; the global document is the super administrator's alone.
    FailureOr<void> saveConfig(const CommunicationConfig& config, const std::optional<QString>& schoolId,
                               const std::optional<AppUser>& writer) const;

private:
    DocumentReference documentOf(const std::optional<QString>& schoolId) const;

    DocumentDatabase database_;
};

} // namespace morvik
