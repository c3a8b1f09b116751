#include "app/core/presentation/centred_row.h"

#include <QtWidgets/QHBoxLayout>

namespace morvik {

namespace {
constexpr int contentStretch = 100; // against 1 on either side: the content takes all up to its widest
} // namespace

QHBoxLayout* makeCentredRow(QWidget* content) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(content, contentStretch);
    row->addStretch(1);
    return row;
}

} // namespace morvik
