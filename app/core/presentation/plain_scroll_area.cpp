#include "app/core/presentation/plain_scroll_area.h"

#include <QtWidgets/QScrollArea>

namespace morvik {

QScrollArea* makePlainScrollArea(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidget(content);
    // After setWidget, which turns the content's own background on.
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}

} // namespace morvik
