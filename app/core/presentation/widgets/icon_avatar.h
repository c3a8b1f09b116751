#pragma once

#include <QtCore/QString>

class QWidget;

namespace morvik {

// The circle of `letterAvatar` (list_tile.h) with a Material icon in it, named by its accessible name.
QWidget* iconAvatar(const QString& icon, QWidget* parent = nullptr);

} // namespace morvik
