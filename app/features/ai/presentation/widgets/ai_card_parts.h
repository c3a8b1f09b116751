#pragma once

#include "app/core/theme/app_theme_data.h"
#include "app/features/ai/domain/ai_advisory_item.h"

#include <QtCore/QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace morvik {

class ErpStatusBadge;

// The pieces the assistant's advisory cards are made of.

// A wrapped plain text in a text style of the theme, bold or muted when asked.
QLabel* aiCardText(const QString& text, TextRole role, bool bold = false, bool muted = false);
// "Confidence: High" on green, "Medium" on amber, "Low" on red, each at 15 %.
ErpStatusBadge* aiConfidenceBadge(AiConfidenceLabel confidence);
// The compact "Recommendation (advisory)" chip every card carries.
ErpStatusBadge* aiAdvisoryChip();
// A heading and one line per entry, each after `bullet`; null when there are no entries.
QWidget* aiBulletList(const QString& heading, const QStringList& lines, const QString& bullet);
// A right-aligned text button.
QWidget* aiOpenButtonRow(const QString& label, std::function<void()> onPressed, const QString& name);

} // namespace morvik
