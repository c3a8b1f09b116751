#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace morvik {

// A named desktop command of the palette ("nav.fees", "action.sync", "workspace.teacher", ...). To give
// it another action, put a new command under the same id.
struct DesktopCommand {
    QString id;
    QString title;
    QString category;
    QStringList keywords;
    std::function<void()> action;
};

} // namespace morvik
