#pragma once

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/widgets/class_section_choice.h"

#include <QtCore/QDate>

#include <functional>

namespace morvik {

class ConsumerScope;
class ProviderContainer;

// Every screen that offers a structure record by name takes it from here: the school's records as the
// structure choice providers hold them (every record of the school in effect, in their order), named
// as a person tells them apart (`classDisplayName`), each holding its record's id.

using StructureChoices = ClassSectionChoice::Choices;

// The school's academic years by name, newest first.
StructureChoices academicYearChoices(ProviderContainer& container);
// The school's active classes (of `academicYearId`, or every class of the school for an empty id), each
// named unambiguously among the school's classes ("Class 10 (2026-27)" where two years share the name).
StructureChoices classChoices(ProviderContainer& container, const QString& academicYearId = {});
// The active sections of `classId` by name.
StructureChoices sectionChoices(ProviderContainer& container, const QString& classId);
// The name the class choice offers for `classId`; the id itself while the lists do not name it.
QString classChoiceName(ProviderContainer& container, const QString& classId);
// The school's active subjects by name, each holding its name (records store a subject by its name), in
// display order; `kept` (names a record holds) are offered after them where no active subject has the name.
StructureChoices subjectNameChoices(ProviderContainer& container, const QStringList& kept = {});
// Runs `onChange` whenever the school's subjects change, while `scope` lives.
void watchSubjectChoices(ConsumerScope& scope, std::function<void()> onChange);
// Runs `onChange` whenever a list that these choices come from changes, while `scope` lives.
void watchStructureChoices(ConsumerScope& scope, std::function<void()> onChange);

// Offers in `choice` the school's classes and the chosen class's sections and follows the lists while
// `scope` lives.
void bindClassSectionChoice(ConsumerScope& scope, ClassSectionChoice& choice);

// The dropdowns through which a form names a structure record: each shows names, holds the chosen
// record's id, offers every record of the school in effect (kept up to date while `scope` lives) and
// says "Required" when nothing is chosen. A list that fails to load says so in the field.

// The school in effect, which cannot be changed, or without one every school by name.
AppDropdownField<QString>* schoolChoiceField(ProviderContainer& container, ConsumerScope& scope,
                                             const std::optional<QString>& schoolInEffect,
                                             const QString& label = QStringLiteral("School"));
// The school's academic years by name, newest first.
AppDropdownField<QString>* academicYearChoiceField(ProviderContainer& container, ConsumerScope& scope,
                                                   const QString& label = QStringLiteral("Academic Year"));
// The same, holding the year's name: for records that store the academic year by its name.
AppDropdownField<QString>* academicYearNameChoiceField(ProviderContainer& container, ConsumerScope& scope,
                                                       const QString& label = QStringLiteral("Academic Year"));
// Chooses `name` in a field of `academicYearNameChoiceField`, offering it too while no year of the school
// has that name (a record keeps the name it was saved with).
void chooseAcademicYearName(ProviderContainer& container, AppDropdownField<QString>& field, const QString& name);
// Every class of the school (closed ones too), each named unambiguously.
AppDropdownField<QString>* classChoiceField(ProviderContainer& container, ConsumerScope& scope,
                                            const QString& label = QStringLiteral("Class"));

// A filter over the school's classes: "All Classes" (an empty id, chosen at first), then each class by
// name; `onChanged` hears the id chosen.
AppDropdownField<QString>* classFilterField(ProviderContainer& container, ConsumerScope& scope,
                                            std::function<void(const QString&)> onChanged);

// The academic year of the school that holds `day`, else the newest, else none.
std::optional<QString> academicYearHolding(ProviderContainer& container, const QDate& day);

} // namespace morvik
