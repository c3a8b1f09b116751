/*
 * Reads a query in pages, each call starting after the last document of the previous full page.
 */
#include "app/core/registers/document_pages.h"

namespace morvik {

DocumentPages::DocumentPages(Query query) : query_(query.orderByDocumentId().limit(pageSize)) {}

DocumentPages::DocumentPages(const Query& ordered, KeptOrder) : query_(ordered.limit(pageSize)) {}

DocumentPages DocumentPages::inQueryOrder(const Query& ordered) {
    return DocumentPages(ordered, KeptOrder());
}

PlatformResult<QuerySnapshot> DocumentPages::next() {
    auto page = last_ ? query_.startAfter(*last_).get() : query_.get();
    // With exactly 1000 documents the third call returns an empty page, and only that one finishes
    // the read.
    if (!page || page->size() < pageSize) {
        finished_ = true;
    } else {
        last_ = page->documents().back();
    }
    return page;
}

} // namespace morvik
