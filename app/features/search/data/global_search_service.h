#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/search/domain/student_search_hit.h"
#include "app/features/search/domain/student_search_scope.h"

#include "morvik/platform/document_database.h"

#include <functional>
#include <vector>

namespace morvik {

// The global search over the student documents: a live look-up by the beginning of the first name.
class GlobalSearchService {
public:
    static constexpr qint64 resultLimit = 10;
    using ResultsListener = std::function<void(const FailureOr<std::vector<StudentSearchHit>>&)>;

    explicit GlobalSearchService(DocumentDatabase documents);

    // The first `resultLimit` students within the user's reach whose first name begins with `query` as
    // typed (case and blanks count), in order of first name, delivered now and after every change of
    // them until the subscription goes. A refused user hears the refusal and a user who reaches nobody
    // an empty list, both at once and without reading any document.
    Subscription watchStudents(const std::optional<AppUser>& user, const std::optional<QString>& effectiveSchoolId,
                               const QString& query, ResultsListener listener) const;

private:
    DocumentDatabase documents_;
};

} // namespace morvik
