#pragma once

#include <QtCore/QString>

namespace morvik {

// The version of this program ("3.0.0"), as the build's project declares it; files the program writes
// for a later version to read (backups) carry it.
QString programVersion();

} // namespace morvik
