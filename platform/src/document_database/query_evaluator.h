#pragma once

#include "morvik/platform/document_database_backend.h"

#include <vector>

namespace morvik {

// A query's meaning over documents held in memory, the same for every backend: which documents it
// gives and in which order. The query comes completed by the client (its orders end with the id).

// Whether the document passes every filter and has every ordered field.
bool matchesQuery(const QuerySpec& query, const StoredDocument& document);

// The documents of `candidates` that the query gives, ordered, after its cursor, up to its limit.
std::vector<StoredDocument> evaluateQuery(const QuerySpec& query, std::vector<StoredDocument> candidates);

} // namespace morvik
