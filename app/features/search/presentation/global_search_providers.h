#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/search/domain/student_search_hit.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QString>

#include <vector>

namespace morvik {

// The global search's live answer for one query as typed: the signed-in user's reach follows the sign-in
// state and the school in effect, and the live read goes when nothing watches the query any more.
Subscription watchGlobalSearchResults(Ref& ref, const QString& query, StreamSink<std::vector<StudentSearchHit>> sink);

extern const StreamProviderFamily<std::vector<StudentSearchHit>, QString> globalSearchResultsProvider;

} // namespace morvik
