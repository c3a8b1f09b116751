#pragma once

#include "morvik/platform/result.h"

#include <QtCore/QString>

#include <utility>

namespace morvik {

// An error of a platform service: the service's code ("not-found", "permission-denied",
// "user-disabled" ...) and what went wrong. Its message always begins with the code, so callers that
// keep only the text can still tell the cause ("not-found: No document to update: students/x").
class PlatformError {
public:
    PlatformError(QString code, QString detail) : code_(std::move(code)), detail_(std::move(detail)) {}

    const QString& code() const { return code_; }
    const QString& detail() const { return detail_; }
    // "<code>: <detail>", or the code alone when there is no detail.
    QString message() const { return detail_.isEmpty() ? code_ : code_ + QStringLiteral(": ") + detail_; }

    bool operator==(const PlatformError&) const = default;

private:
    QString code_;
    QString detail_;
};

// The codes the document database reports (other services add their own).
namespace errorCodes {
inline const QString notFound = QStringLiteral("not-found");
inline const QString alreadyExists = QStringLiteral("already-exists");
inline const QString invalidArgument = QStringLiteral("invalid-argument");
inline const QString permissionDenied = QStringLiteral("permission-denied");
inline const QString unauthenticated = QStringLiteral("unauthenticated");
inline const QString unavailable = QStringLiteral("unavailable");
inline const QString aborted = QStringLiteral("aborted");
inline const QString deadlineExceeded = QStringLiteral("deadline-exceeded");
inline const QString cancelled = QStringLiteral("cancelled");
inline const QString failedPrecondition = QStringLiteral("failed-precondition");
inline const QString internal = QStringLiteral("internal");
} // namespace errorCodes

// Exactly one of a PlatformError or a value: `if (!result) return failureOf(result.error());`
template <class T> using PlatformResult = Result<T, PlatformError>;

} // namespace morvik
