#pragma once

class QHBoxLayout;
class QWidget;

namespace morvik {

// A row that centres `content` between two stretches. Unlike an alignment, which holds a widget to its
// size hint, it lets the content grow up to its maximum width.
QHBoxLayout* makeCentredRow(QWidget* content);

} // namespace morvik
