#pragma once

#include "morvik/platform/document_database_backend.h"

#include <functional>
#include <optional>
#include <vector>

namespace morvik {

// What writes do to documents, the same for every backend.

// The time a backend stamps a commit with (the value of the server-time special).
using CommitClock = std::function<Timestamp()>;
// The system clock to the microsecond.
Timestamp systemCommitTime();

// The document as the write leaves it: its data, or none when the write removes it. Special values
// are resolved here (server time = `commitTime`). "not-found" when an update meets a missing document.
PlatformResult<std::optional<DocumentMap>>
applyWrite(const DocumentWrite& write, const std::optional<DocumentMap>& stored, const Timestamp& commitTime);

// One document's change in a commit: as it was before the commit and as the commit leaves it.
struct PlannedChange {
    DocumentKey key;
    std::optional<DocumentMap> before;
    std::optional<DocumentMap> after;
};

using StoredDataLoader = std::function<PlatformResult<std::optional<DocumentMap>>(const DocumentKey&)>;

// The changes of a commit, one per document in the order first written (later writes of the same
// document see the earlier ones), each allowed by the rules; or the first error, with nothing to apply.
PlatformResult<std::vector<PlannedChange>> planCommit(const std::vector<DocumentWrite>& writes,
                                                      const StoredDataLoader& loadStored,
                                                      const DocumentAccessRules& rules, const CallerIdentity& caller,
                                                      const Timestamp& commitTime);

} // namespace morvik
