/*
 * Turns the text of a failed load into empty-state options, from which the base class builds the
 * widgets. Substring tests on the text pick the icon, the title and the message. A Failure is
 * first turned into text and then takes the same path, so both constructors classify alike.
 */
#include "app/core/presentation/erp_async_error.h"

#include "app/core/errors/failure.h"
#include "app/core/presentation/filled_icon_button.h"

namespace morvik {

namespace {
// One mark found anywhere in the text is enough. Case counts, so each spelling needs an entry of
// its own.
bool containsAny(const QString& text, std::initializer_list<const char*> marks) {
    for (const char* mark : marks)
        if (text.contains(QLatin1String(mark), Qt::CaseSensitive)) return true;
    return false;
}
} // namespace

bool ErpAsyncError::isPermissionError(const QString& error) {
    return containsAny(error, {"permission-denied", "PERMISSION_DENIED", "insufficient permissions"});
}

bool ErpAsyncError::isNetworkError(const QString& error) {
    return containsAny(error, {"unavailable", "network", "SocketException", "Failed host lookup", "ClientException"});
}

namespace {
// The empty state of an error: the wording by its kind, and the Retry button.
ErpEmptyStateOptions asEmptyState(const QString& error, const QString& title, std::function<void()> onRetry) {
    const bool permission = ErpAsyncError::isPermissionError(error);
    const bool network = ErpAsyncError::isNetworkError(error);
    ErpEmptyStateOptions options;
    // An error that is both gets the permission wording and the no-connection icon.
    options.icon = network ? QStringLiteral("wifi_off") : QStringLiteral("error_outline");
    // A title from the caller replaces only the heading; the icon and the message still follow the
    // kind of error.
    if (!title.isEmpty())
        options.title = title;
    else
        options.title = permission ? QStringLiteral("Unable to load data")
                        : network  ? QStringLiteral("Network error")
                                   : QStringLiteral("Something went wrong");
    // An error of neither kind is shown with its own text, unchanged.
    options.message = permission ? QStringLiteral("Missing or insufficient permissions. Retry or contact your admin.")
                      : network  ? QStringLiteral("Check your connection and try again.")
                                 : error;
    // The button has no parent yet; the empty state adopts it when adding it to its layout. An
    // empty onRetry still gives a button, but a disabled one.
    options.action = new FilledIconButton(QStringLiteral("refresh"), QStringLiteral("Retry"), std::move(onRetry));
    return options;
}
} // namespace

ErpAsyncError::ErpAsyncError(const QString& error, std::function<void()> onRetry, const QString& title, QWidget* parent)
    : ErpEmptyState(asEmptyState(error, title, std::move(onRetry)), parent) {}

ErpAsyncError::ErpAsyncError(const Failure& failure, std::function<void()> onRetry, const QString& title,
                             QWidget* parent)
    : ErpAsyncError(failure.toString(), std::move(onRetry), title, parent) {}

} // namespace morvik
