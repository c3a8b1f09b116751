#pragma once

class QWidget;

namespace morvik {

// A parent's avatar: a circle of `radius` in the primary container colour with the family icon of
// `iconSize` in it.
QWidget* parentAvatar(int radius, int iconSize, QWidget* parent = nullptr);

} // namespace morvik
