#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/offline/connectivity/app_lifecycle_source.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

class AppCache;

// What the observer reaches of the offline stack. Until the stack is ready none of it is used.
struct HybridLifecycleStack {
    std::function<bool()> isReady;
    std::function<AppCache*()> cache;
    // A school of none leaves the choice to the synchroniser (its current school).
    std::function<QFuture<FailureOr<void>>(const std::optional<QString>& schoolId, bool force)> syncAll;
    std::function<void(const QString& schoolId)> setCurrentSchool;
};

// Reacts to the window coming back or going to the background, and holds the active school.
// Inactive and hidden count as paused here: the window is out of the user's sight either way.
class HybridLifecycleObserver : public QObject {
public:
    void setStack(HybridLifecycleStack stack);
    // Follows the lifecycle source; a second attach does nothing.
    void attach(AppLifecycleSource& source);
    bool isAttached() const { return attached_; }

    void didChangeAppLifecycleState(AppLifecycleState state);
    void setSchoolId(const QString& schoolId);
    const std::optional<QString>& activeSchoolId() const { return activeSchoolId_; }
    // Runs a plain sync of the given school, else the active one; its error is logged, never raised.
    void syncNow(const std::optional<QString>& schoolId = std::nullopt);

private:
    bool stackReady() const;
    void cleanCache();

    HybridLifecycleStack stack_;
    std::optional<QString> activeSchoolId_;
    Subscription lifecycle_;
    bool attached_ = false;
};

} // namespace morvik
