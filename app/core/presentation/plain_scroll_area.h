#pragma once

class QScrollArea;
class QWidget;

namespace morvik {

// A frameless scroll area over `content` that lets its parent's background show through: for pages that
// scroll when the window is too small for them. The content is resized to the area's width.
QScrollArea* makePlainScrollArea(QWidget* content, QWidget* parent = nullptr);

} // namespace morvik
