#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/services/ai/ai_settings.h"
#include "app/core/session/app_user.h"

#include "morvik/platform/document_database.h"

#include <functional>
#include <optional>

namespace morvik {

class Clock;

// The AI settings document of a school ("global" without one). The document keeps the placeholder
// texts in its key members, never a key: this desk has no sealed key store, so a save carrying a typed
// key is refused whole.
class AiSettingsRepository {
public:
    using Listener = std::function<void(const FailureOr<AiSettings>&)>;

    explicit AiSettingsRepository(DocumentDatabase documents);

    // The document's id: the school, or "global" for none or empty text.
    static QString documentIdFor(const std::optional<QString>& schoolId);

    FailureOr<AiSettings> get(const std::optional<QString>& schoolId) const;
    // Writes the settings merged into the document of `schoolId`, by `user` working in `schoolInEffect`:
    // settingsManage is needed; a school's document only in the school in effect, "global" only for the
    // super administrator. A refusal writes nothing.
    FailureOr<void> save(const AiSettings& settings, const std::optional<QString>& schoolId,
                         const std::optional<AppUser>& user, const std::optional<QString>& schoolInEffect) const;
    // Every snapshot of the document: the default record while it does not exist.
    Subscription watch(const std::optional<QString>& schoolId, Listener listener) const;

private:
    DocumentReference document(const std::optional<QString>& schoolId) const;

    DocumentDatabase documents_;
};

// The school whose settings a user works on: the school in effect, none (the "global" document) without one.
std::optional<QString> aiSettingsSchoolFor(const std::optional<QString>& schoolInEffect);

} // namespace morvik
