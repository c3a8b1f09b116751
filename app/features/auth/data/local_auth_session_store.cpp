/*
 * Saves, loads and clears the remembered sign-in in two places, a preferences entry and a mirror
 * file, which a save gives the same sealed text. A save must succeed in the preferences; the file
 * comes after it and cannot fail the save. A load decodes both copies separately, lets the later
 * lastLogin win, and copies the file's text back into the preferences when the file holds the
 * newer or only usable record. The remember-me flag also has its own preferences key, so it can
 * outlive the record.
 */
#include "app/features/auth/data/local_auth_session_store.h"

#include "app/core/errors/failure_or.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/utils/console.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/number_text.h"
#include "app/core/utils/stack_trace.h"

#include "morvik/platform/atomic_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace morvik {
namespace {

QString optionalFlagText(std::optional<bool> flag) {
    return flag ? boolText(*flag) : QStringLiteral("null");
}

// Gives the length only, so the record's readable JSON stays out of the console. An empty string
// is shown as NULL because the loaders treat it like a missing one.
QString rawText(const std::optional<QString>& raw) {
    return raw && !raw->isEmpty() ? QStringLiteral("len=") + QString::number(raw->size()) : QStringLiteral("NULL");
}

QString withStack(const QString& error) {
    return error + QLatin1Char('\n') + currentStackTrace(1);
}

} // namespace

// The key file sits beside the mirror file, so stores over the same folder share one key and can
// verify each other's copies. seal_ is built from folder_, since the parameter has been moved from
// by then; folder_ must therefore stay declared before seal_. The clock and the preferences are
// not owned and must outlive the store.
LocalAuthSessionStore::LocalAuthSessionStore(PreferencesStore* preferences, QString folder, const Clock& clock)
    : preferences_(preferences), folder_(std::move(folder)), clock_(clock),
      seal_(QDir(folder_).filePath(QLatin1String(keyFileName))) {}

void LocalAuthSessionStore::trace(const QString& text) const {
    Console::writeLine(QStringLiteral("[WIN_SESSION ") + isoDateTimeText(clock_.now()) + QStringLiteral("] ") + text);
}

// The seal is checked before the fields are read, so an edited record is refused before its role
// or school is looked at. Age is not checked here: an expired record still decodes, and
// isValidForRestore is a separate question.
FailureOr<LocalAuthSession> LocalAuthSessionStore::decode(const QString& text) const {
    FailureOr<Json> record = seal_.open(text);
    if (!record) return record.failure();
    std::optional<LocalAuthSession> session = localAuthSessionFromJson(*record);
    if (!session) return ServerFailure(QStringLiteral("not a usable session record"));
    return *std::move(session);
}

FailureOr<void> LocalAuthSessionStore::save(const LocalAuthSession& session) {
    trace(QStringLiteral("SAVE ENTER uid=") + session.uid + QStringLiteral(" rememberMe=") +
          boolText(session.rememberMe));
    // Sealing comes before the first write, so a failure here leaves both stored copies as they
    // were. The one text serves both copies, which lets the file be compared with it below.
    const FailureOr<QString> text = seal_.seal(localAuthSessionToJson(session));
    if (!text || !preferences_) {
        const QString error = !text ? text.failure().message : QStringLiteral("no preferences store");
        trace(QStringLiteral("SAVE prefs EXCEPTION: ") + withStack(error));
        return ServerFailure(error);
    }
    // Both writes are tried even when the first fails, and neither is undone: after a failed save
    // the record and the flag may come from different saves.
    const FailureOr<void> stringSet = preferences_->setString(QLatin1String(sessionKey), *text);
    const FailureOr<void> flagSet = preferences_->setBool(QLatin1String(rememberMeKey), session.rememberMe);
    trace(QStringLiteral("SAVE prefs setString=") + boolText(stringSet.hasValue()) + QStringLiteral(" setBool=") +
          boolText(flagSet.hasValue()));
    if (!stringSet || !flagSet) {
        const Failure failure = !stringSet ? stringSet.failure() : flagSet.failure();
        trace(QStringLiteral("SAVE prefs EXCEPTION: ") + withStack(failure.message));
        return failure;
    }
    // A write that reported success is still read back. Only a missing or empty record fails the
    // save here; the content is not compared.
    const std::optional<QString> readBack = preferences_->getString(QLatin1String(sessionKey));
    if (!readBack || readBack->isEmpty()) {
        trace(QStringLiteral("SAVE READBACK FAILURE: prefs key missing after write"));
        return ServerFailure(QStringLiteral("The remembered session was not kept in the preferences"));
    }
    const std::optional<bool> flagBack = preferences_->getBool(QLatin1String(rememberMeKey));
    // An empty optional equals neither true nor false, so a missing flag takes the warning branch
    // and *flagBack is read only when it holds a value. A wrong flag is traced but does not fail
    // the save.
    if (flagBack == session.rememberMe)
        trace(QStringLiteral("SAVE READBACK SUCCESS prefs len=") + QString::number(readBack->size()) +
              QStringLiteral(" rememberMe=") + boolText(*flagBack));
    else
        trace(QStringLiteral("SAVE READBACK WARN: remember_me flag=") + optionalFlagText(flagBack) +
              QStringLiteral(" expected=") + boolText(session.rememberMe));

    // The mirror file is a second chance only: failing to write it does not fail the save.
    const FailureOr<QString> path = writeSessionFile(*text);
    if (!path) {
        trace(QStringLiteral("SAVE Windows file EXCEPTION: ") + withStack(path.failure().message));
    } else if (readSessionFile() == *text) {
        trace(QStringLiteral("SAVE Windows file SUCCESS path=") + *path + QStringLiteral(" len=") +
              QString::number(text->size()));
    } else {
        trace(QStringLiteral("SAVE Windows file READBACK FAILURE path=") + *path);
    }
    trace(QStringLiteral("SAVE EXIT SUCCESS uid=") + session.uid);
    return {};
}

// Without a preferences store both reads give none, as if nothing had been saved. The flag is read
// for the trace alone and does not affect the result. A copy that fails to decode is left in place
// and reported as absent, so the file can still supply the session.
std::optional<LocalAuthSession> LocalAuthSessionStore::preferencesCopy() {
    const std::optional<QString> raw = preferences_ ? preferences_->getString(QLatin1String(sessionKey)) : std::nullopt;
    const std::optional<bool> flag = preferences_ && preferences_->containsKey(QLatin1String(rememberMeKey))
                                         ? preferences_->getBool(QLatin1String(rememberMeKey))
                                         : std::nullopt;
    trace(QStringLiteral("LOAD prefs raw=") + rawText(raw) + QStringLiteral(" remember_me=") + optionalFlagText(flag));
    if (!raw || raw->isEmpty()) return std::nullopt;
    FailureOr<LocalAuthSession> session = decode(*raw);
    if (!session) {
        trace(QStringLiteral("LOAD prefs EXCEPTION: ") + withStack(session.failure().message));
        return std::nullopt;
    }
    return *std::move(session);
}

std::optional<LocalAuthSession> LocalAuthSessionStore::fileCopy() {
    const std::optional<QString> raw = readSessionFile();
    trace(QStringLiteral("LOAD Windows file raw=") + rawText(raw) + QStringLiteral(" path=") + sessionFilePath());
    if (!raw || raw->isEmpty()) return std::nullopt;
    FailureOr<LocalAuthSession> session = decode(*raw);
    if (!session) {
        trace(QStringLiteral("LOAD Windows file EXCEPTION: ") + withStack(session.failure().message));
        return std::nullopt;
    }
    return *std::move(session);
}

// Only rememberMe is taken from `session`; the record is read again from the file. If the file has
// gone since, the preferences stay untouched. Write results are ignored because the caller already
// has its session, and a record that was not replaced is compared again at the next load.
void LocalAuthSessionStore::writeBackIntoPreferences(const LocalAuthSession& session) {
    if (!preferences_) return;
    // The file's own text is copied, so its code goes with it.
    if (const std::optional<QString> text = readSessionFile()) {
        (void)preferences_->setString(QLatin1String(sessionKey), *text);
        (void)preferences_->setBool(QLatin1String(rememberMeKey), session.rememberMe);
    }
}

// Returns the winning record even when it has expired or has rememberMe false; validity is only
// traced, so the caller must check it.
std::optional<LocalAuthSession> LocalAuthSessionStore::load() {
    trace(QStringLiteral("LOAD ENTER"));
    const std::optional<LocalAuthSession> fromPreferences = preferencesCopy();
    const std::optional<LocalAuthSession> fromFile = fileCopy();

    std::optional<LocalAuthSession> winner;
    // The comparison is strict, so a tie goes to the file. With preferences at 10:00 and the file
    // at 10:05, the file wins and is copied back. With the times swapped, the preferences win and
    // the older file stays until the next save.
    if (fromPreferences && (!fromFile || fromPreferences->lastLogin > fromFile->lastLogin)) {
        winner = fromPreferences;
    } else if (fromFile) {
        winner = fromFile;
        if (!fromPreferences) {
            trace(QStringLiteral("LOAD heal: prefs empty, restoring from Windows file"));
            // Healing also overwrites the separate remember-me flag with the value in the file's
            // record.
            writeBackIntoPreferences(*fromFile);
        } else if (fromPreferences->uid != fromFile->uid || fromPreferences->lastLogin != fromFile->lastLogin) {
            // Reached only when the copies differ in user or time. Equal copies are not rewritten,
            // so repeated loads cause no further writes.
            trace(QStringLiteral("LOAD heal: writing file session back into prefs"));
            writeBackIntoPreferences(*fromFile);
        }
    }
    if (!winner) {
        trace(QStringLiteral("LOAD RESULT NOT FOUND"));
        return std::nullopt;
    }
    trace(QStringLiteral("LOAD RESULT FOUND uid=") + winner->uid + QStringLiteral(" valid=") +
          boolText(winner->isValidForRestore(clock_.now())) + QStringLiteral(" rememberMe=") +
          boolText(winner->rememberMe));
    return winner;
}

// Both copies have to go, since a load that finds only the file restores the preferences from it.
// The file is deleted even when removing the preferences entry fails.
void LocalAuthSessionStore::clear() {
    trace(QStringLiteral("CLEAR session blob"));
    if (preferences_) {
        if (const FailureOr<void> removed = preferences_->remove(QLatin1String(sessionKey)); !removed)
            trace(QStringLiteral("CLEAR prefs EXCEPTION: ") + removed.failure().message);
    }
    deleteSessionFile();
}

void LocalAuthSessionStore::clearAllIncludingRememberMe() {
    trace(QStringLiteral("CLEAR ALL including remember_me"));
    if (preferences_) {
        const FailureOr<void> removed = preferences_->remove(QLatin1String(sessionKey));
        // The flag is stored as false rather than removed, because a missing flag means something
        // else: loadRememberMeFlag would fall back to the session and could return none, and
        // AuthNotifier::onCloudUser remembers the user unless the answer is exactly false.
        const FailureOr<void> flagSet = preferences_->setBool(QLatin1String(rememberMeKey), false);
        if (!removed || !flagSet)
            trace(QStringLiteral("CLEAR ALL EXCEPTION: ") + (!removed ? removed : flagSet).failure().message);
    }
    deleteSessionFile();
}

// The preferences key decides when it holds a readable boolean, even if the stored record says
// otherwise. None means that neither the key nor a usable record gave an answer.
std::optional<bool> LocalAuthSessionStore::loadRememberMeFlag() {
    if (preferences_ && preferences_->containsKey(QLatin1String(rememberMeKey))) {
        const std::optional<bool> flag = preferences_->getBool(QLatin1String(rememberMeKey));
        trace(QStringLiteral("LOAD remember_me flag from prefs=") + optionalFlagText(flag));
        if (flag) return flag;
    }
    trace(QStringLiteral("LOAD remember_me flag MISSING"));
    // This is a full load with its healing, so asking for the flag can write to the preferences.
    const std::optional<LocalAuthSession> session = load();
    if (!session) return std::nullopt;
    trace(QStringLiteral("LOAD remember_me from session file=") + boolText(session->rememberMe));
    return session->rememberMe;
}

QString LocalAuthSessionStore::sessionFilePath() const {
    return QDir(folder_).filePath(QLatin1String(sessionFileName));
}

// None means the file is missing or cannot be opened. An empty file gives an empty string instead,
// which fileCopy treats the same way.
std::optional<QString> LocalAuthSessionStore::readSessionFile() const {
    QFile file(sessionFilePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

FailureOr<QString> LocalAuthSessionStore::writeSessionFile(const QString& text) const {
    const QString path = sessionFilePath();
    if (FailureOr<void> written =
            asFailureOr(writeFileAtomically(path, text.toUtf8()), Failure::Kind::server, ErrorText::detail);
        !written)
        return written.failure();
    return path;
}

void LocalAuthSessionStore::deleteSessionFile() const {
    const QString path = sessionFilePath();
    if (QFile::exists(path)) QFile::remove(path);
}

} // namespace morvik
