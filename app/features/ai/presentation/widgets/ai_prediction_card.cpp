/*
 * Maps a prediction's category, confidence and level to label, route, confidence step and colour,
 * and builds the card that shows them. The constructor runs the prediction through these mappings,
 * stacks the resulting pieces in a column and wraps that in a MorvikCard. The prediction itself is
 * not kept: the widgets hold their texts and the button holds its route, so a changed prediction
 * needs a new card.
 */
#include "app/features/ai/presentation/widgets/ai_prediction_card.h"

#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/ai/presentation/widgets/ai_card_parts.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// With no default case, compilers can warn when a new enumerator is not handled. admissionTrend
// leaves the switch for the last return, which also gives a result for a value outside the
// enumerators.
QString aiPredictionCategoryLabel(AiPredictionCategory category) {
    switch (category) {
    case AiPredictionCategory::feeDefault:
        return QStringLiteral("Fee default risk");
    case AiPredictionCategory::attendanceRisk:
        return QStringLiteral("Attendance risk");
    case AiPredictionCategory::weakStudents:
        return QStringLiteral("Weak students");
    case AiPredictionCategory::teacherWorkload:
        return QStringLiteral("Teacher workload");
    case AiPredictionCategory::inventoryShortage:
        return QStringLiteral("Inventory shortages");
    case AiPredictionCategory::admissionTrend:
        break;
    }
    return QStringLiteral("Admission trends");
}

// Keep this in step with aiPredictionCategoryLabel: the card's button takes its text from there
// and its target from here. For weakStudents, "Open Weak students" leads to /dashboard/academics.
QString aiPredictionCategoryRoute(AiPredictionCategory category) {
    switch (category) {
    case AiPredictionCategory::feeDefault:
        return QStringLiteral("/dashboard/financials");
    case AiPredictionCategory::attendanceRisk:
        return QStringLiteral("/dashboard/attendance");
    case AiPredictionCategory::weakStudents:
        return QStringLiteral("/dashboard/academics");
    case AiPredictionCategory::teacherWorkload:
        return QStringLiteral("/dashboard/teachers");
    case AiPredictionCategory::inventoryShortage:
        return QStringLiteral("/dashboard/inventory");
    case AiPredictionCategory::admissionTrend:
        break;
    }
    return QStringLiteral("/dashboard/hr/crm");
}

// Expects a fraction, not a percentage. Both limits are inclusive: 0.75 is high, 0.74 and 0.5 are
// medium, 0.49 is low. A NaN fails both comparisons and so ends as low.
AiConfidenceLabel aiPredictionConfidence(double confidence) {
    if (confidence >= 0.75) return AiConfidenceLabel::high;
    if (confidence >= 0.5) return AiConfidenceLabel::medium;
    return AiConfidenceLabel::low;
}

// The values are ARGB with a leading FF, so the colours are fully opaque. Anything but high and
// medium falls through to green.
QColor aiPredictionLevelColor(IconDataHint level) {
    switch (level) {
    case IconDataHint::high:
        return QColor::fromRgba(0xFFEF4444);
    case IconDataHint::medium:
        return QColor::fromRgba(0xFFF59E0B);
    case IconDataHint::low:
        break;
    }
    return QColor::fromRgba(0xFF22C55E);
}

AiPredictionCard::AiPredictionCard(const AiPrediction& prediction, std::function<void(const QString&)> onOpen,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("aiPredictionCard"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    // The level and the confidence are independent. levelHint colours the icon and decides the
    // highlight, while confidence sets only the chip: a high level at confidence 0.4 gives a red
    // icon on a highlighted card with a low chip.
    const QColor levelColor = aiPredictionLevelColor(prediction.levelHint);
    QLabel* icon = iconLabel(QStringLiteral("insights"), 24, levelColor);
    icon->setProperty("levelColor", levelColor);
    top->addWidget(icon, 0, Qt::AlignTop);
    QLabel* title = aiCardText(prediction.title, TextRole::titleSmall, true);
    title->setObjectName(QStringLiteral("predictionTitle"));
    top->addWidget(title, 1);
    top->addWidget(aiConfidenceBadge(aiPredictionConfidence(prediction.confidence)), 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(aiAdvisoryChip(), 0, Qt::AlignLeft);
    QLabel* summary = aiCardText(prediction.summary, TextRole::bodyMedium);
    summary->setObjectName(QStringLiteral("predictionSummary"));
    column->addWidget(summary);
    // Reading a member called `signals` compiles only while Qt's keyword macro of that name is not
    // in force, as with QT_NO_KEYWORDS.
    if (QWidget* signalList =
            aiBulletList(QStringLiteral("Signals (supporting data)"), prediction.signals, QStringLiteral("• ")))
        column->addWidget(signalList);
    if (QWidget* actions =
            aiBulletList(QStringLiteral("Suggested next steps (manual)"), prediction.actions, QStringLiteral("→ ")))
        column->addWidget(actions);
    column->addWidget(aiCardText(QStringLiteral("Data source: ERP live metrics / heuristics · Verify before acting"),
                                 TextRole::bodySmall, false, true));
    // Each category yields a route, so the button is added without the empty check that
    // AdvisoryCard makes. The lambda copies the route because this local ends with the
    // constructor.
    const QString route = aiPredictionCategoryRoute(prediction.category);
    column->addWidget(aiOpenButtonRow(
        QStringLiteral("Open ") + aiPredictionCategoryLabel(prediction.category),
        [onOpen = std::move(onOpen), route] { onOpen(route); }, QStringLiteral("predictionOpen")));

    card_ = new MorvikCard(content, {.highlighted = prediction.levelHint == IconDataHint::high});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card_);
}

} // namespace morvik
