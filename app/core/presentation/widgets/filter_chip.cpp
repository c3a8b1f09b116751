/*
 * Makes parentless push buttons that share the "chip" style property; `filterChip` starts from
 * `actionChip` and adds only the checkable state, so both keep one look.
 */
#include "app/core/presentation/widgets/filter_chip.h"

#include <QtWidgets/QPushButton>

namespace morvik {

QPushButton* actionChip(const QString& text, const QString& objectName) {
    auto* chip = new QPushButton(text);
    if (!objectName.isEmpty()) chip->setObjectName(objectName);
    chip->setProperty("buttonStyle", QStringLiteral("chip"));
    return chip;
}

QPushButton* filterChip(const QString& text, const QString& objectName) {
    QPushButton* chip = actionChip(text, objectName);
    chip->setCheckable(true);
    return chip;
}

} // namespace morvik
