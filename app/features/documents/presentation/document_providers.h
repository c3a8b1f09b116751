#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/documents/domain/document_repository.h"
#include "app/features/documents/domain/document_upload_limit.h"

#include <memory>
#include <vector>

namespace morvik {

// The documents of the school in effect, built again when the sign-in or the school changes; null
// without a document database.
extern const Provider<std::shared_ptr<DocumentRepository>> documentRepositoryProvider;

// The listing's query: the defaults, which nothing changes.
class DocumentQueryParamsNotifier final : public Notifier<DocumentQueryParams> {
protected:
    DocumentQueryParams build(Ref&) override { return {}; }
};
extern const NotifierProvider<DocumentQueryParamsNotifier> documentQueryParamsProvider;

// The upload limit of the school in effect, read from its settings when called; the default when the
// setting cannot be read.
DocumentUploadLimit readDocumentUploadLimit(ProviderContainer& container);

// The listing; screens read it again by invalidating it.
extern const FutureProvider<std::vector<DocumentFile>> documentListProvider;

} // namespace morvik
