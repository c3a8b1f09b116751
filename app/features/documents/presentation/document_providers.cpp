/*
 * Wires the documents' state: the repository is built from the platform's database and storage,
 * and the listing is built from the repository and the query. Because the listing watches both, a
 * rebuilt repository or an invalidation makes it run again. The upload limit stands apart: it is a
 * plain read at the moment of the call, so nothing is told when the setting changes.
 */
#include "app/features/documents/presentation/document_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/school_setting_source.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/uuid.h"
#include "app/features/documents/data/document_repository_impl.h"
#include "morvik/platform/clock.h"

namespace morvik {

const Provider<std::shared_ptr<DocumentRepository>> documentRepositoryProvider =
    Provider<std::shared_ptr<DocumentRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<DocumentRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            FileStorage* storage = ref.watch(fileStorageProvider);
            // The repository keeps a reference to this clock, not a copy, so the clock has to
            // outlive it.
            const Clock* clock = ref.read(clockProvider);
            return std::make_shared<DocumentRepositoryImpl>(*documents, storage, watchRegisterAccess(ref),
                                                            clock ? *clock : Clock::system(), newUuidV4);
        },
        "documentRepositoryProvider");

DocumentUploadLimit readDocumentUploadLimit(ProviderContainer& container) {
    const auto setting = container.read(schoolSettingSourceProvider)(DocumentUploadLimit::settingCategory,
                                                                     DocumentUploadLimit::settingKey);
    // A failed read and a setting that is not there both arrive as no value, and so both end as 25
    // MB.
    return DocumentUploadLimit::ofSetting(setting ? *setting : std::nullopt);
}

const NotifierProvider<DocumentQueryParamsNotifier> documentQueryParamsProvider =
    NotifierProvider<DocumentQueryParamsNotifier>::autoDispose("documentQueryParamsProvider");

const FutureProvider<std::vector<DocumentFile>> documentListProvider =
    FutureProvider<std::vector<DocumentFile>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<DocumentFile>> {
            const DocumentQueryParams params = ref.watch(documentQueryParamsProvider);
            const std::shared_ptr<DocumentRepository> repository = ref.watch(documentRepositoryProvider);
            // A null repository becomes a failure here, so the screen shows a message instead of
            // an empty list.
            if (!repository) return documentDatabaseUnavailable();
            return repository->getDocuments(params);
        },
        "documentListProvider");

} // namespace morvik
