#pragma once

#include <QtCore/QString>

namespace morvik {

// The top bar's title for a location inside the frame: the area its path begins with, else
// "Dashboard" (the portal pages among others).
QString titleFor(const QString& location);

} // namespace morvik
