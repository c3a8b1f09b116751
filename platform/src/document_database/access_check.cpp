#include "document_database/access_check.h"

namespace morvik {

std::optional<PlatformError> checkAccess(const DocumentAccessRules& rules, const CallerIdentity& caller,
                                         DocumentAccess access, const DocumentKey& key, const DocumentMap* stored,
                                         const DocumentMap* incoming) {
    if (rules.allows(DocumentAccessRequest{caller, access, key, stored, incoming})) return std::nullopt;
    return PlatformError(errorCodes::permissionDenied, QStringLiteral("Missing or insufficient permissions."));
}

std::optional<PlatformError> checkListAccess(const DocumentAccessRules& rules, const CallerIdentity& caller,
                                             const std::vector<StoredDocument>& documents) {
    if (rules.allowsAll()) return std::nullopt;
    for (const auto& document : documents)
        if (auto refused = checkAccess(rules, caller, DocumentAccess::list, document.key, &document.data))
            return refused;
    return std::nullopt;
}

} // namespace morvik
