#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/ai/domain/ai_key_edits.h"

#include "morvik/platform/document_database.h"

#include <functional>
#include <memory>

namespace morvik {

class SecretSealerPlugin;
struct AiProviderKeys;

// The sealed provider keys of a school: the document of ai_secrets named as its settings document is
// (the school, or "global"), one member per key reference holding the key as the sealer sealed it for
// that school and reference. Keys never stand in clear in the document.
class AiSecretStore {
public:
    using StatesListener = std::function<void(const FailureOr<AiKeyStates>&)>;

    // `sealer` null: this desk keeps no key (a new key is refused; removing one needs no sealer).
    AiSecretStore(DocumentDatabase documents, std::shared_ptr<const SecretSealerPlugin> sealer);

    bool canKeepKeys() const { return sealer_ != nullptr; }
    DocumentReference document(const QString& documentId) const;

    // The members a save writes into the document (merged): each replaced key sealed, each removed key
    // deleted; none when every edit keeps. A new key is refused without a sealer ("Provider keys cannot
    // be kept on this desk") or when its seal fails.
    FailureOr<std::optional<DocumentMap>> sealedChanges(const QString& documentId, const AiKeyEdits& edits) const;

    FailureOr<AiKeyStates> states(const QString& documentId) const;
    Subscription watchStates(const QString& documentId, StatesListener listener) const;
    // The keys opened; a key that is not kept, or does not open for this school (a value copied from
    // another school, or sealed under another key), is none, and the provider answers locally.
    FailureOr<AiProviderKeys> openKeys(const QString& documentId) const;

private:
    DocumentDatabase documents_;
    std::shared_ptr<const SecretSealerPlugin> sealer_;
};

} // namespace morvik
