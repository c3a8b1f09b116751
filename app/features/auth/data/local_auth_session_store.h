#pragma once

#include "app/core/errors/failure_or.h"
#include "morvik/platform/clock.h"
#include "app/features/auth/data/local_auth_session.h"
#include "app/features/auth/data/session_seal.h"

#include <optional>

namespace morvik {

class PreferencesStore;

// Keeps the remembered session twice, in the preferences and in a mirror file of the data folder, and
// reconciles the two when reading. Both copies are sealed (SessionSeal); a copy that does not verify
// counts as absent. Several stores over the same preferences and folder may exist at once.
class LocalAuthSessionStore {
public:
    static constexpr const char* sessionKey = "auth.local_session.v1";
    static constexpr const char* rememberMeKey = "remember_me";
    static constexpr const char* sessionFileName = "auth_local_session_v1.json";
    static constexpr const char* keyFileName = "auth_local_session.key";

    // `preferences` may be null (no store could be opened): saving then fails and the preferences copy
    // is absent.
    LocalAuthSessionStore(PreferencesStore* preferences, QString folder, const Clock& clock);

    FailureOr<void> save(const LocalAuthSession& session);
    std::optional<LocalAuthSession> load();
    // Removes the record and keeps the remember-me choice.
    void clear();
    // Removes the record and stores the remember-me choice as false.
    void clearAllIncludingRememberMe();
    std::optional<bool> loadRememberMeFlag();

    QString sessionFilePath() const;
    std::optional<QString> readSessionFile() const;
    FailureOr<QString> writeSessionFile(const QString& text) const;
    void deleteSessionFile() const;

private:
    void trace(const QString& text) const;
    FailureOr<LocalAuthSession> decode(const QString& text) const;
    std::optional<LocalAuthSession> preferencesCopy();
    std::optional<LocalAuthSession> fileCopy();
    void writeBackIntoPreferences(const LocalAuthSession& session);

    PreferencesStore* preferences_;
    QString folder_;
    const Clock& clock_;
    SessionSeal seal_;
};

} // namespace morvik
