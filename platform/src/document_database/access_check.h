#pragma once

#include "morvik/platform/document_database_backend.h"

#include <optional>

namespace morvik {

// What a refused caller is told: "unauthenticated" without identity, else "permission-denied".
PlatformError accessRefusal(const CallerIdentity& caller);

// Asks the rules about one document; a refusal is the error of the operation: "unauthenticated" for a
// caller without identity, "permission-denied" for a signed-in one.
std::optional<PlatformError> checkAccess(const DocumentAccessRules& rules, const CallerIdentity& caller,
                                         DocumentAccess access, const DocumentKey& key, const DocumentMap* stored,
                                         const DocumentMap* incoming = nullptr);

// The read of one document as a get answers it: the rules' refusal, or what the caller may see of the
// document as stored (none when it does not exist).
DocumentRead allowedRead(const DocumentAccessRules& rules, const CallerIdentity& caller, const DocumentKey& key,
                         std::optional<StoredDocument> stored);

// The reads of a collection's ids, in their order, as their gets answer them: each document read is
// refused or restricted as allowedRead does.
void allowReads(const DocumentAccessRules& rules, const CallerIdentity& caller, const QString& collectionPath,
                const QStringList& ids, std::vector<DocumentRead>& reads);

// Asks about the query itself, then about every document it gives (all of them must be readable).
std::optional<PlatformError> checkListAccess(const DocumentAccessRules& rules, const CallerIdentity& caller,
                                             const QuerySpec& query, const std::vector<StoredDocument>& documents);

// Leaves in documents the caller was allowed to read only what the rules let it see.
void restrictToVisible(const DocumentAccessRules& rules, const CallerIdentity& caller,
                       std::vector<StoredDocument>& documents);
void restrictToVisible(const DocumentAccessRules& rules, const CallerIdentity& caller,
                       std::optional<StoredDocument>& document);

} // namespace morvik
