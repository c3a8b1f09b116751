#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QGuiApplication;

namespace morvik {

class AppCache;

enum class AppLifecycleState { resumed, paused, detached };

// What the observer reaches of the offline stack. Until the stack is ready none of it is used.
struct HybridLifecycleStack {
    std::function<bool()> isReady;
    std::function<AppCache*()> cache;
    // A school of none leaves the choice to the synchroniser (its current school).
    std::function<QFuture<FailureOr<void>>(const std::optional<QString>& schoolId, bool force)> syncAll;
    std::function<void(const QString& schoolId)> setCurrentSchool;
};

// Reacts to the window coming back or going to the background, and holds the active school.
// Qt's application state maps onto the lifecycle: active is resumed; inactive, hidden and
// suspended are paused; the quit signal is detached.
class HybridLifecycleObserver : public QObject {
public:
    static HybridLifecycleObserver& instance();

    void setStack(HybridLifecycleStack stack);
    // Follows the application's state and quit signals; a second attach does nothing.
    void attach(QGuiApplication* application);
    bool isAttached() const { return attached_; }

    void didChangeAppLifecycleState(AppLifecycleState state);
    void setSchoolId(const QString& schoolId);
    const std::optional<QString>& activeSchoolId() const { return activeSchoolId_; }
    // Runs a plain sync of the given school, else the active one; its error is logged, never raised.
    void syncNow(const std::optional<QString>& schoolId = std::nullopt);

    static AppLifecycleState lifecycleStateOf(Qt::ApplicationState state);

private:
    bool stackReady() const;
    void cleanCache();

    HybridLifecycleStack stack_;
    std::optional<QString> activeSchoolId_;
    bool attached_ = false;
};

} // namespace morvik
