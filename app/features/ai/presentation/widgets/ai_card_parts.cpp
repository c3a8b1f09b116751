/*
 * Creates the small widgets that the advisory and prediction cards are assembled from. Each
 * function returns a new widget without a parent, so the caller must put it into a layout or give
 * it a parent for Qt to own it. Fonts and the muted colour are read from the active theme once,
 * when a text is created.
 */
#include "app/features/ai/presentation/widgets/ai_card_parts.h"

#include "app/core/presentation/erp_status_badge.h"
#include "app/core/theme/active_theme.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

QLabel* aiCardText(const QString& text, TextRole role, bool bold, bool muted) {
    auto* label = new QLabel(text);
    // Left to detect the format itself, QLabel would render a text that looks like HTML as rich
    // text instead of showing its characters.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    const AppThemeData& theme = ActiveTheme::data();
    QFont font = theme.font(role);
    if (bold) font.setWeight(QFont::Bold);
    label->setFont(font);
    if (muted) {
        // Only WindowText changes, the role a QLabel draws its text with; the rest of the palette
        // stays.
        QPalette colors = label->palette();
        colors.setColor(QPalette::WindowText, theme.mutedText());
        label->setPalette(colors);
    }
    return label;
}

ErpStatusBadge* aiConfidenceBadge(AiConfidenceLabel confidence) {
    // Whatever is neither high nor medium ends in the error colour, so a new enumerator would look
    // like low until it gets its own case.
    const ErpBadgeStatus status = confidence == AiConfidenceLabel::high     ? ErpBadgeStatus::success
                                  : confidence == AiConfidenceLabel::medium ? ErpBadgeStatus::warning
                                                                            : ErpBadgeStatus::error;
    auto* badge = new ErpStatusBadge(QStringLiteral("Confidence: ") + aiConfidenceText(confidence), status);
    badge->setObjectName(QStringLiteral("aiConfidenceChip"));
    return badge;
}

ErpStatusBadge* aiAdvisoryChip() {
    auto* chip =
        new ErpStatusBadge(QStringLiteral("Recommendation (advisory)"), ErpBadgeStatus::neutral, ErpBadgeSize::small);
    chip->setObjectName(QStringLiteral("aiAdvisoryChip"));
    return chip;
}

QWidget* aiBulletList(const QString& heading, const QStringList& lines, const QString& bullet) {
    // Returns before anything is allocated; callers must test for null before adding the list.
    if (lines.isEmpty()) return nullptr;
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(aiCardText(heading, TextRole::labelLarge, true));
    // The bullet is part of the label's own text, so a wrapped entry continues under the bullet,
    // not indented past it.
    for (const QString& line : lines)
        column->addWidget(aiCardText(bullet + line, TextRole::bodyMedium));
    return list;
}

QWidget* aiOpenButtonRow(const QString& label, std::function<void()> onPressed, const QString& name) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    auto* button = new QPushButton(label);
    button->setObjectName(name);
    button->setProperty("buttonStyle", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    // The button is both sender and context, so the connection and the callback it holds go away
    // with the button.
    QObject::connect(button, &QPushButton::clicked, button, [onPressed = std::move(onPressed)] { onPressed(); });
    layout->addWidget(button);
    return row;
}

} // namespace morvik
