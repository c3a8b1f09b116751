#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/ai/domain/ai_settings.h"
#include "app/core/session/app_user.h"
#include "app/features/ai/data/ai_secret_store.h"

#include "morvik/platform/document_database.h"

#include <functional>
#include <optional>

namespace morvik {

class Clock;

// The AI settings document of a school ("global" without one). The document keeps the placeholder
// texts in its key members, never a key: keys are sealed into the school's ai_secrets document
// (`AiSecretStore`), written in the same batch. Without a sealer a save carrying a new key is refused
// whole.
class AiSettingsRepository {
public:
    using Listener = std::function<void(const FailureOr<AiSettings>&)>;

    explicit AiSettingsRepository(DocumentDatabase documents, std::shared_ptr<const SecretSealerPlugin> sealer = {});

    // The document's id: the school, or "global" for none or empty text.
    static QString documentIdFor(const std::optional<QString>& schoolId);

    FailureOr<AiSettings> get(const std::optional<QString>& schoolId) const;
    // Writes the settings merged into the document of `schoolId`, by `user` working in `schoolInEffect`:
    // settingsManage is needed; a school's document only in the school in effect, "global" only for the
    // super administrator. `keys` says what becomes of each provider's sealed key; a key standing in a
    // placeholder member of `settings` is taken as that provider's new key unless `keys` names it, and
    // the member keeps its placeholder text. A refusal writes nothing.
    FailureOr<void> save(const AiSettings& settings, const std::optional<QString>& schoolId,
                         const std::optional<AppUser>& user, const std::optional<QString>& schoolInEffect,
                         const AiKeyEdits& keys = {}) const;
    // Every snapshot of the document: the default record while it does not exist.
    Subscription watch(const std::optional<QString>& schoolId, Listener listener) const;

private:
    DocumentReference document(const std::optional<QString>& schoolId) const;

    DocumentDatabase documents_;
    AiSecretStore secrets_;
};

// The school whose settings a user works on: the school in effect, none (the "global" document) without one.
std::optional<QString> aiSettingsSchoolFor(const std::optional<QString>& schoolInEffect);

} // namespace morvik
