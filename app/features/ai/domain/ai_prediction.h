#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik {

enum class AiPredictionCategory {
    feeDefault,
    attendanceRisk,
    weakStudents,
    teacherWorkload,
    inventoryShortage,
    admissionTrend
};

// The level of a prediction, lowest first; screens colour and emphasise by it.
enum class IconDataHint { low, medium, high };

// One heuristic estimate from a count of the school's records, with its supporting signals and the manual
// steps a person may take ("ADVISORY: ...").
struct AiPrediction {
    AiPredictionCategory category = AiPredictionCategory::feeDefault;
    QString title;
    QString summary;
    double confidence = 0; // 0 to 1
    IconDataHint levelHint = IconDataHint::low;
    QStringList signals;
    QStringList actions;

    bool operator==(const AiPrediction&) const = default;
};

} // namespace morvik
