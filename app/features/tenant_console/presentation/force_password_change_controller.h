#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QFuture>
#include <QtCore/QString>

#include <optional>

namespace morvik {

class ProviderContainer;

// The forced change of a temporary password: the checks of the two fields and the save, which sets the
// password on the signed-in account, records the change on the users document and clears the flag that
// sends the user to the change.
class ForcePasswordChangeController {
public:
    static constexpr int minimumLength = 8;
    // Where a saved change goes when nobody is signed in any more.
    static inline const QString fallbackHome = QStringLiteral("/dashboard/school-admin");

    // "Minimum 8 characters" for a shorter password (counted in characters as typed).
    static std::optional<QString> newPasswordError(const QString& password);
    // "Passwords do not match" unless the confirmation is exactly the password.
    static std::optional<QString> confirmationError(const QString& password, const QString& confirmation);

    explicit ForcePasswordChangeController(ProviderContainer& container);

    // The home route of the signed-in user's role on success, else the error's text. The password is used
    // as typed, never trimmed. A step that succeeded stays done when a later one fails: saving again sets
    // the password again and retries the rest. The password is hashed off the event loop; the answer
    // comes on the thread of `context` while it lives.
    QFuture<FailureOr<QString>> save(const QString& newPassword, QObject* context);

private:
    // Records the changed password of `uid` on its users document and in the signed-in state.
    FailureOr<QString> recordChange(const QString& uid);

    ProviderContainer& container_;
};

} // namespace morvik
