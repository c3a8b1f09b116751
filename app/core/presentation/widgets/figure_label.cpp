/*
 * Makes parentless labels for a dashboard's figures and captions, styled through font and palette
 * instead of a style sheet; the caller places them in a layout, which gives them an owner.
 */
#include "app/core/presentation/widgets/figure_label.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include <QtWidgets/QLabel>

namespace morvik {

QLabel* figureLabel(const QString& text, const QColor& colour, int pixelSize) {
    auto* figure = new QLabel(text);
    // A changed copy is set back, so the label's other font attributes stay.
    QFont large = figure->font();
    large.setPixelSize(pixelSize);
    large.setBold(true);
    figure->setFont(large);
    QPalette tinted = figure->palette();
    tinted.setColor(QPalette::WindowText, colour);
    figure->setPalette(tinted);
    return figure;
}

QLabel* mutedCaption(const QString& text) {
    auto* caption = new QLabel(text);
    QPalette grey = caption->palette();
    grey.setColor(QPalette::WindowText, ActiveTheme::data().mutedText());
    caption->setPalette(grey);
    return caption;
}

} // namespace morvik
