#pragma once

#include "morvik/platform/plugin_registry.h"

#include <QtCore/QFuture>
#include <QtCore/QString>

namespace morvik {

// The desktop's own notifications (the messages a desktop shows beside the task bar).
class DesktopNotificationsPlugin : public Plugin {
public:
    // Completes with true when this desktop can show notifications and false when it has nowhere to
    // show them; fails with the reason when setting up went wrong.
    virtual QFuture<bool> initialize() = 0;

    // Shows one notification; `id` tells the notifications of one run apart. Fails with the reason.
    virtual QFuture<void> show(int id, const QString& title, const QString& body) = 0;
};

} // namespace morvik
