#pragma once

#include <QtCore/QString>

class QPushButton;

namespace morvik {

// The themed chip of the filter and choice rows: a checkable push button in the "chip" style, named
// `objectName` when one is given.
QPushButton* filterChip(const QString& text, const QString& objectName = {});
// A chip in the same style that runs an action when pressed and keeps no checked state.
QPushButton* actionChip(const QString& text, const QString& objectName = {});

} // namespace morvik
