#pragma once

#include "app/core/errors/failure_or.h"

#include "morvik/platform/document_value.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

enum class ConflictPolicy { lastWriteWins, serverWins, clientWins, newestTimestamp, fieldMerge };

// The policy's name as the sync log writes it ("lastWriteWins", ...).
QString conflictPolicyName(ConflictPolicy policy);

enum class ConflictWinner { local, remote, merge };

// "local", "remote" or "merge".
QString conflictWinnerName(ConflictWinner winner);

// How one kind of record settles a local change meeting an existing cloud document.
class ConflictResolverStrategy {
public:
    virtual ~ConflictResolverStrategy() = default;

    virtual ConflictPolicy policy() const = 0;
    // The winner from both sides' update times (none when unknown) and versions.
    virtual ConflictWinner resolve(const std::optional<Timestamp>& localTime, qint64 localVersion,
                                   const std::optional<Timestamp>& remoteTime, qint64 remoteVersion) const = 0;
    // The combined document, or none for a strategy that does not merge. Fails on a "version" that
    // is not an integer.
    virtual FailureOr<std::optional<DocumentMap>> mergeDocuments(const DocumentMap& local,
                                                                 const DocumentMap& remote) const = 0;
};

} // namespace morvik
