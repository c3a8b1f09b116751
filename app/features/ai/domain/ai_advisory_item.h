#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik {

// How far the figures behind an advisory item can be trusted, lowest first.
enum class AiConfidenceLabel { low, medium, high };

// How severe an advisory item is; elevated and critical items are emphasised on screen.
enum class AiRiskLevel { info, watch, elevated, critical };

// One point of advice over the school's executive figures: it only reads and advises, and names the module
// where a person checks it.
struct AiAdvisoryItem {
    QString title;
    QString body;
    AiConfidenceLabel confidence = AiConfidenceLabel::low;
    QStringList sources; // collections or KPI paths, shown as "Data sources"
    QStringList facts;   // supporting fact lines; may be empty
    QString kind;        // "insight", "recommendation", "risk" or "summary"
    AiRiskLevel riskLevel = AiRiskLevel::info;
    QString route; // the path of the module to open
    bool advisoryOnly = true;

    bool operator==(const AiAdvisoryItem&) const = default;
};

// "High", "Medium" or "Low".
QString aiConfidenceText(AiConfidenceLabel confidence);

// The sentence every piece of decision support carries.
QString aiAdvisoryDisclaimer();

} // namespace morvik
