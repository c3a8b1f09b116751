#pragma once

#include "morvik/platform/document_database.h"

#include <optional>

namespace morvik {

// A query read a page at a time in document id order, so that a caller can spread a whole collection
// over several turns of the event loop and still read every document.
class DocumentPages {
public:
    static constexpr qint64 pageSize = 500;

    explicit DocumentPages(Query query);
    // The pages of a query in its own order (a range of a field, ties in document id order).
    static DocumentPages inQueryOrder(const Query& ordered);

    // The next page; once a page comes back shorter than `pageSize` (or fails) the read is finished.
    PlatformResult<QuerySnapshot> next();
    bool finished() const { return finished_; }

private:
    struct KeptOrder {};
    DocumentPages(const Query& ordered, KeptOrder);

    Query query_;
    std::optional<DocumentSnapshot> last_;
    bool finished_ = false;
};

} // namespace morvik
