/*
 * Puts the access rules between stored documents and the caller who asked for them. A read is
 * first allowed or refused, and only then cut down to what the caller may see. Rules that allow
 * everything skip both parts.
 */
#include "document_database/access_check.h"

namespace morvik {

// A caller without identity is told to sign in, which it can do something about; a signed-in caller
// lacks the right.
PlatformError accessRefusal(const CallerIdentity& caller) {
    if (!caller.isAuthenticated())
        return PlatformError(errorCodes::unauthenticated,
                             QStringLiteral("The request does not have valid authentication credentials."));
    return PlatformError(errorCodes::permissionDenied, QStringLiteral("Missing or insufficient permissions."));
}

// An empty optional means allowed, so a result that tests true is a refusal.
std::optional<PlatformError> checkAccess(const DocumentAccessRules& rules, const CallerIdentity& caller,
                                         DocumentAccess access, const DocumentKey& key, const DocumentMap* stored,
                                         const DocumentMap* incoming) {
    if (rules.allows(DocumentAccessRequest{caller, access, key, stored, incoming})) return std::nullopt;
    return accessRefusal(caller);
}

DocumentRead allowedRead(const DocumentAccessRules& rules, const CallerIdentity& caller, const DocumentKey& key,
                         std::optional<StoredDocument> stored) {
    if (rules.allowsAll()) return stored;
    // data points into stored, which therefore must stay in place until the check is done. A
    // document that does not exist is asked about with null, so a refused caller gets the refusal
    // and does not learn that it is missing.
    const DocumentMap* data = stored ? &stored->data.map() : nullptr;
    if (auto refused = checkAccess(rules, caller, DocumentAccess::get, key, data)) return *refused;
    restrictToVisible(rules, caller, stored);
    return stored;
}

void allowReads(const DocumentAccessRules& rules, const CallerIdentity& caller, const QString& collectionPath,
                const QStringList& ids, std::vector<DocumentRead>& reads) {
    if (rules.allowsAll()) return;
    // Ids and reads are paired by position, so reads needs at least as many entries as ids. A read
    // that already failed keeps its error.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        DocumentRead& read = reads[static_cast<std::size_t>(i)];
        if (read) read = allowedRead(rules, caller, DocumentKey{collectionPath, ids[i]}, std::move(*read));
    }
}

std::optional<PlatformError> checkListAccess(const DocumentAccessRules& rules, const CallerIdentity& caller,
                                             const QuerySpec& query, const std::vector<StoredDocument>& documents) {
    if (rules.allowsAll()) return std::nullopt;
    // Judged before the documents, so a forbidden query is refused even when it finds nothing.
    if (!rules.allowsQuery(caller, query)) return accessRefusal(caller);
    // One unreadable document refuses the whole list instead of being left out of it. Hidden
    // fields are not removed here; that is the work of restrictToVisible.
    for (const auto& document : documents)
        if (auto refused = checkAccess(rules, caller, DocumentAccess::list, document.key, &document.data.map()))
            return refused;
    return std::nullopt;
}

void restrictToVisible(const DocumentAccessRules& rules, const CallerIdentity& caller,
                       std::vector<StoredDocument>& documents) {
    if (rules.allowsAll()) return;
    for (auto& document : documents)
        rules.restrictToVisible(caller, document.key, document.data.edit());
}

void restrictToVisible(const DocumentAccessRules& rules, const CallerIdentity& caller,
                       std::optional<StoredDocument>& document) {
    if (!rules.allowsAll() && document) rules.restrictToVisible(caller, document->key, document->data.edit());
}

} // namespace morvik
