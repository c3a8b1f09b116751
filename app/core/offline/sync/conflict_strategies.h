#pragma once

#include "app/core/offline/sync/conflict_resolver_strategy.h"

#include <QtCore/QSet>

namespace morvik {

// A document's "updatedAt" as a moment: a timestamp as it is, text parsed leniently; none otherwise.
std::optional<Timestamp> documentUpdateTime(const DocumentMap& document);
// A document's "version": an integer, 0 when missing or null; any other value fails the type check.
FailureOr<qint64> documentVersion(const DocumentMap& document);

// The higher version wins; with equal versions the strictly later time wins locally, else remote
// (a missing time counts as the epoch).
class LastWriteWinsStrategy final : public ConflictResolverStrategy {
public:
    ConflictPolicy policy() const override { return ConflictPolicy::lastWriteWins; }
    ConflictWinner resolve(const std::optional<Timestamp>& localTime, qint64 localVersion,
                           const std::optional<Timestamp>& remoteTime, qint64 remoteVersion) const override;
    FailureOr<std::optional<DocumentMap>> mergeDocuments(const DocumentMap&, const DocumentMap&) const override {
        return std::optional<DocumentMap>();
    }
};

// The later time wins (a missing time counts as the epoch); at the same instant the remote side wins
// only with a higher version.
class NewestTimestampStrategy final : public ConflictResolverStrategy {
public:
    ConflictPolicy policy() const override { return ConflictPolicy::newestTimestamp; }
    ConflictWinner resolve(const std::optional<Timestamp>& localTime, qint64 localVersion,
                           const std::optional<Timestamp>& remoteTime, qint64 remoteVersion) const override;
    FailureOr<std::optional<DocumentMap>> mergeDocuments(const DocumentMap&, const DocumentMap&) const override {
        return std::optional<DocumentMap>();
    }
};

// Always the cloud document.
class ServerPriorityStrategy : public ConflictResolverStrategy {
public:
    ConflictWinner resolve(const std::optional<Timestamp>&, qint64, const std::optional<Timestamp>&,
                           qint64) const override {
        return ConflictWinner::remote;
    }
    FailureOr<std::optional<DocumentMap>> mergeDocuments(const DocumentMap&, const DocumentMap&) const override {
        return std::optional<DocumentMap>();
    }
};

class ServerWinsStrategy final : public ServerPriorityStrategy {
public:
    ConflictPolicy policy() const override { return ConflictPolicy::serverWins; }
};

// Always the local change.
class ClientPriorityStrategy : public ConflictResolverStrategy {
public:
    ConflictWinner resolve(const std::optional<Timestamp>&, qint64, const std::optional<Timestamp>&,
                           qint64) const override {
        return ConflictWinner::local;
    }
    FailureOr<std::optional<DocumentMap>> mergeDocuments(const DocumentMap&, const DocumentMap&) const override {
        return std::optional<DocumentMap>();
    }
};

class ClientWinsStrategy final : public ClientPriorityStrategy {
public:
    ConflictPolicy policy() const override { return ConflictPolicy::clientWins; }
};

// Field by field: the remote document filled with the local values that win. A local value wins when
// its field is locally preferred, when the remote side has no value for it, or when the local side
// is dirty (unsent changes); bookkeeping fields and local nulls never win. Both payload maps are
// merged, the later update time is kept, the version is the greater one + 1, and the result is dirty.
class FieldMergeStrategy final : public ConflictResolverStrategy {
public:
    explicit FieldMergeStrategy(QSet<QString> locallyPreferredFields = {})
        : locallyPreferredFields_(std::move(locallyPreferredFields)) {}

    ConflictPolicy policy() const override { return ConflictPolicy::fieldMerge; }
    ConflictWinner resolve(const std::optional<Timestamp>&, qint64, const std::optional<Timestamp>&,
                           qint64) const override {
        return ConflictWinner::merge;
    }
    FailureOr<std::optional<DocumentMap>> mergeDocuments(const DocumentMap& local,
                                                         const DocumentMap& remote) const override;

    const QSet<QString>& locallyPreferredFields() const { return locallyPreferredFields_; }

private:
    QSet<QString> locallyPreferredFields_;
};

} // namespace morvik
