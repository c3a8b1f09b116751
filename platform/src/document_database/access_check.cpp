#include "document_database/access_check.h"

namespace morvik {

namespace {

PlatformError refusal() {
    return PlatformError(errorCodes::permissionDenied, QStringLiteral("Missing or insufficient permissions."));
}

} // namespace

std::optional<PlatformError> checkAccess(const DocumentAccessRules& rules, const CallerIdentity& caller,
                                         DocumentAccess access, const DocumentKey& key, const DocumentMap* stored,
                                         const DocumentMap* incoming) {
    if (rules.allows(DocumentAccessRequest{caller, access, key, stored, incoming})) return std::nullopt;
    return refusal();
}

std::optional<PlatformError> checkListAccess(const DocumentAccessRules& rules, const CallerIdentity& caller,
                                             const QuerySpec& query, const std::vector<StoredDocument>& documents) {
    if (rules.allowsAll()) return std::nullopt;
    if (!rules.allowsQuery(caller, query)) return refusal();
    for (const auto& document : documents)
        if (auto refused = checkAccess(rules, caller, DocumentAccess::list, document.key, &document.data))
            return refused;
    return std::nullopt;
}

} // namespace morvik
