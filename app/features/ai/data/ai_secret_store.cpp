/*
 * Keeps each school's provider keys as sealed text in a document beside its settings.
 * `sealedChanges` only prepares the members to write, so that the caller can commit them together
 * with other documents; nothing here writes. `states` and `watchStates` report which keys are
 * present without opening them, and `openKeys` is the one path that gives clear text, needing the
 * same document id and reference the key was sealed with.
 */
#include "app/features/ai/data/ai_secret_store.h"

#include "app/features/ai/data/ai_provider_registry.h"

#include "app/features/ai/data/ai_collections.h"
#include "morvik/platform/secret_sealer_plugin.h"

namespace morvik {

namespace {

AiKeyStates aiKeyStatesOf(const DocumentSnapshot& snapshot) {
    AiKeyStates states;
    if (!snapshot.exists()) return states;
    // Only a text member counts as kept. Whether it still opens is not tried, so a provider can
    // show as kept here while `openKeys` yields nothing for it.
    for (const AiKeyReference& each : aiKeyReferences())
        if (snapshot.data().value(each.reference).isText()) states.kept.insert(each.provider);
    return states;
}

QString* aiKeyOf(AiProviderKeys& keys, AiProviderId provider) {
    switch (provider) {
    case AiProviderId::gemini:
        return &keys.gemini;
    case AiProviderId::openAi:
        return &keys.openAi;
    case AiProviderId::anthropic:
        return &keys.anthropic;
    case AiProviderId::deepSeek:
        return &keys.deepSeek;
    // `openKeys` dereferences the result unchecked, so a provider added to `aiKeyReferences` needs
    // a case here too.
    default:
        return nullptr;
    }
}

} // namespace

AiSecretStore::AiSecretStore(DocumentDatabase documents, std::shared_ptr<const SecretSealerPlugin> sealer)
    : documents_(std::move(documents)), sealer_(std::move(sealer)) {}

DocumentReference AiSecretStore::document(const QString& documentId) const {
    return documents_.collection(collections::aiSecrets).doc(documentId);
}

FailureOr<std::optional<DocumentMap>> AiSecretStore::sealedChanges(const QString& documentId,
                                                                   const AiKeyEdits& edits) const {
    DocumentMap changes;
    for (const AiKeyReference& each : aiKeyReferences()) {
        const auto edit = edits.find(each.provider);
        // A provider the edits do not name is treated like an explicit keep: its member stays out
        // of the changes and a merged write leaves it alone.
        if (edit == edits.end() || edit->second.kind == AiKeyEdit::Kind::keep) continue;
        if (edit->second.kind == AiKeyEdit::Kind::remove) {
            changes.set(each.reference, FieldValue::deleteField());
            continue;
        }
        // Checked only once a new key turns up. Returning here drops the changes gathered so far,
        // so one refused key refuses all the edits.
        if (!sealer_) return ServerFailure(QStringLiteral("Provider keys cannot be kept on this desk"));
        PlatformResult<QString> sealed = sealer_->seal(documentId, each.reference, edit->second.key);
        // The sealer's errors name its key file, never the key.
        if (!sealed) return failureOf(sealed.error());
        changes.set(each.reference, *sealed);
    }
    // No value, rather than an empty map, tells the caller to leave the secrets document
    // untouched.
    if (changes.isEmpty()) return std::optional<DocumentMap>();
    return std::optional<DocumentMap>(std::move(changes));
}

FailureOr<AiKeyStates> AiSecretStore::states(const QString& documentId) const {
    const auto snapshot = document(documentId).get();
    if (!snapshot) return failureOf(snapshot.error());
    return aiKeyStatesOf(snapshot.value());
}

Subscription AiSecretStore::watchStates(const QString& documentId, StatesListener listener) const {
    return document(documentId)
        .addSnapshotListener([listener = std::move(listener)](const PlatformResult<DocumentSnapshot>& snapshot) {
            if (!snapshot) {
                listener(failureOf(snapshot.error()));
                return;
            }
            listener(aiKeyStatesOf(snapshot.value()));
        });
}

FailureOr<AiProviderKeys> AiSecretStore::openKeys(const QString& documentId) const {
    AiProviderKeys keys;
    if (!sealer_) return keys;
    const auto snapshot = document(documentId).get();
    if (!snapshot) return failureOf(snapshot.error());
    if (!snapshot->exists()) return keys;
    for (const AiKeyReference& each : aiKeyReferences()) {
        const DocumentValue sealed = snapshot->data().value(each.reference);
        if (!sealed.isText()) continue;
        PlatformResult<QString> opened = sealer_->open(documentId, each.reference, sealed.toText());
        // A seal that does not open is passed over and the loop goes on, so one bad member does
        // not cost the other providers their keys.
        if (opened) *aiKeyOf(keys, each.provider) = *opened;
    }
    return keys;
}

} // namespace morvik
