#pragma once

#include "app/core/presentation/forms/app_dropdown_field.h"

#include <QtCore/QDate>

namespace morvik {

class ConsumerScope;
class ProviderContainer;

// The dropdowns through which a form names a structure record: each shows names, holds the chosen
// record's id, offers every record of the school in effect (kept up to date while `scope` lives) and
// says "Required" when nothing is chosen. A list that fails to load says so in the field.

// The school's academic years by name, newest first.
AppDropdownField<QString>* academicYearChoiceField(ProviderContainer& container, ConsumerScope& scope,
                                                   const QString& label = QStringLiteral("Academic Year"));
// The school's classes, each named unambiguously ("Class 10 (2026-27)" where two years share the name).
AppDropdownField<QString>* classChoiceField(ProviderContainer& container, ConsumerScope& scope,
                                            const QString& label = QStringLiteral("Class"));

// The academic year of the school that holds `day`, else the newest, else none.
std::optional<QString> academicYearHolding(ProviderContainer& container, const QDate& day);

} // namespace morvik
