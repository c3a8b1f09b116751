/*
 * Turns the school's years, classes, sections and subjects into pairs of value and name, and
 * builds dropdowns that follow them. The choice functions read a provider's present state through
 * the container and map it, so each call gives a fresh snapshot. The field builders wrap such a
 * function in a closure that runs once at once and again whenever a watched list changes, each
 * time refilling the dropdown around the current selection. The scope passed in bounds how long a
 * field is kept up to date, and loading and failure appear as placeholder text in the field.
 */
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"

#include "app/core/state/consumer_scope.h"
#include "app/features/school_structure/presentation/structure_providers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>

#include <algorithm>
#include <memory>

namespace morvik {

namespace {

using StructureItems = std::vector<DropdownItem<QString>>;

// Takes its list by value, so the provider's own records stay untouched; the order of those left
// is unchanged.
template <class Record> std::vector<Record> activeStructureRecords(std::vector<Record> records) {
    std::erase_if(records, [](const Record& record) { return !record.active; });
    return records;
}

// With byName the year's name serves as both value and label, for records that store the name;
// otherwise the value is the id. Inactive years are not filtered out.
StructureChoices academicYearChoicesHolding(ProviderContainer& container, bool byName) {
    return container.read(academicYearChoicesProvider).whenData([byName](const std::vector<AcademicYear>& years) {
        std::vector<NamedChoice> choices;
        for (const AcademicYear& year : years)
            choices.push_back({byName ? year.name : year.id, year.name});
        return choices;
    });
}

StructureItems structureItemsOf(const std::vector<NamedChoice>& choices) {
    StructureItems items;
    items.reserve(choices.size());
    for (const NamedChoice& choice : choices)
        items.push_back({choice.id, choice.name});
    return items;
}

// An empty dropdown that refuses to be left without a choice.
AppDropdownField<QString>* structureChoiceField(const QString& label) {
    // Only a missing value is refused; an empty string counts as a choice here.
    return new AppDropdownField<QString>({.label = label, .validator = [](const std::optional<QString>& value) {
                                              return value ? std::nullopt
                                                           : std::optional<QString>(QStringLiteral("Required"));
                                          }});
}

// The value a record holds that no record of the school offers (any more): still offered, so the record
// keeps it when saved.
const char* const keptStructureChoice = "keptStructureChoice";

// Shows the choices, keeping what is chosen, or the failure of the list in place of a choice.
void showStructureChoices(AppDropdownField<QString>& field, const StructureChoices& choices) {
    // Read before setItems() replaces the items, so the selection can be handed back with the new
    // list.
    const std::optional<QString> chosen = field.value();
    if (choices.hasError()) {
        // A combo box shows its placeholder only while no item is selected, so the message needs
        // the selection cleared along with the items.
        field.setItems({}, std::nullopt);
        field.comboBox()->setPlaceholderText(QStringLiteral("Error: ") + choices.failure().message);
        return;
    }
    field.comboBox()->setPlaceholderText(choices.hasValue() ? QString() : QStringLiteral("Loading..."));
    StructureItems items = choices.hasValue() ? structureItemsOf(choices.value()) : StructureItems{};
    // A field on which the property was never set yields an empty string and gains no extra item.
    // With years 2026-27 and 2025-26 and a kept 2019-20, the last is appended third; a kept
    // 2025-26 is already there and is not added twice.
    const QString kept = field.property(keptStructureChoice).toString();
    if (!kept.isEmpty() &&
        std::none_of(items.begin(), items.end(), [&kept](const auto& item) { return item.value == kept; }))
        items.push_back({kept, kept});
    field.setItems(std::move(items), chosen);
}

// A dropdown over `choices` (after `first`, when given), shown again whenever a structure list changes
// while `scope` lives.
AppDropdownField<QString>* followingChoiceField(ConsumerScope& scope, AppDropdownField<QString>* field,
                                                std::function<StructureChoices()> choices,
                                                std::optional<NamedChoice> first = std::nullopt) {
    // The scope may outlive the field, so the closure holds a guarded pointer and does nothing
    // once the field is gone.
    const QPointer<AppDropdownField<QString>> shown(field);
    const auto show = [shown, choices = std::move(choices), first = std::move(first)] {
        if (!shown) return;
        StructureChoices offered = choices();
        if (first)
            offered = offered.whenData([&first](std::vector<NamedChoice> all) {
                all.insert(all.begin(), *first);
                return all;
            });
        showStructureChoices(*shown, offered);
        // Gives a field with a leading choice its starting value, and puts that choice back after
        // a failure has cleared the selection. An empty id is still a value, so a filter already
        // on it is left alone.
        if (first && !shown->value()) shown->setValue(first->id);
    };
    watchStructureChoices(scope, show);
    // The lists may be loaded already, so the field is filled now and does not wait for a change.
    show();
    return field;
}

// The classes of the school (of `academicYearId` unless empty), active ones only or all of them.
StructureChoices schoolClassChoices(ProviderContainer& container, const QString& academicYearId, bool activeOnly) {
    // Reads the whole school's classes even when one year is asked for, and narrows them in the
    // loop below. The names are thus worked out against the full list: Class 10 of 2026-27 keeps
    // its year in the name if 2025-26 has a Class 10 too, although only one of them is offered.
    const AsyncValue<std::vector<AcademicYear>> years = container.read(academicYearChoicesProvider);
    const AsyncValue<std::vector<ClassEntity>> classes = container.read(classChoicesProvider(QString()));
    // Loading is tested before failure, so while either list is still on its way the field says
    // so, even if the other has failed.
    if (classes.isLoading() || years.isLoading()) return StructureChoices::loading();
    if (classes.hasError()) return StructureChoices::error(classes.failure());
    // Without the years' names, classes of two years could not be told apart.
    if (years.hasError()) return StructureChoices::error(years.failure());
    // This list is also the one names are compared within. With activeOnly a closed class of the
    // same name no longer counts, so a class can be named differently in a filter than in a form.
    const std::vector<ClassEntity> offered = activeOnly ? activeStructureRecords(classes.value()) : classes.value();
    std::vector<NamedChoice> choices;
    for (const ClassEntity& entity : offered)
        if (academicYearId.isEmpty() || entity.academicYearId == academicYearId)
            choices.push_back({entity.id, classDisplayName(entity, offered, years.value())});
    return StructureChoices::data(std::move(choices));
}

} // namespace

StructureChoices academicYearChoices(ProviderContainer& container) {
    return academicYearChoicesHolding(container, false);
}

StructureChoices classChoices(ProviderContainer& container, const QString& academicYearId) {
    return schoolClassChoices(container, academicYearId, true);
}

StructureChoices sectionChoices(ProviderContainer& container, const QString& classId) {
    // Filters the list of all sections, not the per-class one, because that is the list
    // watchStructureChoices() follows.
    return container.read(sectionChoicesProvider(QString())).whenData([&classId](const std::vector<Section>& sections) {
        std::vector<NamedChoice> choices;
        for (const Section& section : sections)
            if (section.active && section.classId == classId) choices.push_back({section.id, section.name});
        return choices;
    });
}

// The check for kept names runs against the growing list and compares exactly, case included. With
// active Maths and Physics and kept Maths, Latin, Latin, the result is Maths, Physics, Latin. The
// name of an inactive subject comes back this way when a record holds it.
StructureChoices subjectNameChoices(ProviderContainer& container, const QStringList& kept) {
    return container.read(subjectChoicesProvider).whenData([&kept](const std::vector<Subject>& subjects) {
        std::vector<NamedChoice> choices;
        for (const Subject& subject : subjects)
            if (subject.active) choices.push_back({subject.name, subject.name});
        for (const QString& name : kept)
            if (std::none_of(choices.begin(), choices.end(),
                             [&name](const NamedChoice& each) { return each.id == name; }))
                choices.push_back({name, name});
        return choices;
    });
}

void watchSubjectChoices(ConsumerScope& scope, std::function<void()> onChange) {
    // Subjects are not among the lists of watchStructureChoices(), so a form offering both kinds
    // needs both watches.
    scope.watch(subjectChoicesProvider, [onChange = std::move(onChange)](const auto&) { onChange(); });
}

QString classChoiceName(ProviderContainer& container, const QString& classId) {
    // Searches active classes only, so a closed class also falls back to its id. The choices are
    // rebuilt on each call, which matters when naming many rows.
    const StructureChoices classes = classChoices(container);
    if (const std::vector<NamedChoice>* offered = classes.valueOrNull())
        for (const NamedChoice& choice : *offered)
            if (choice.id == classId) return choice.name;
    return classId;
}

void watchStructureChoices(ConsumerScope& scope, std::function<void()> onChange) {
    // One callback serves all three lists, so it can run several times during a reload, while some
    // are still loading. It is told nothing about what changed and must read the choices afresh.
    // The empty keys match those the class and section choices read; a list read under another key
    // would not be heard here.
    const auto changed = [onChange = std::move(onChange)](const auto&) { onChange(); };
    scope.watch(academicYearChoicesProvider, changed);
    scope.watch(classChoicesProvider(QString()), changed);
    scope.watch(sectionChoicesProvider(QString()), changed);
}

void bindClassSectionChoice(ConsumerScope& scope, ClassSectionChoice& choice) {
    const QPointer<ClassSectionChoice> shown(&choice);
    watchStructureChoices(scope, [shown] {
        if (shown) shown->refresh();
    });
    // The source keeps a reference to the container, which must therefore outlive any use the
    // choice makes of it.
    ProviderContainer& container = scope.container();
    choice.setSource(
        {.classes = [&container] { return classChoices(container); },
         .sectionsOf = [&container](const QString& classId) { return sectionChoices(container, classId); }});
}

AppDropdownField<QString>* schoolChoiceField(ProviderContainer& container, ConsumerScope& scope,
                                             const std::optional<QString>& schoolInEffect, const QString& label) {
    AppDropdownField<QString>* field = structureChoiceField(label);
    const auto show = [field, schoolInEffect](const AsyncValue<std::vector<School>>& schools) {
        showStructureChoices(*field, schools.whenData([&schoolInEffect](const std::vector<School>& all) {
            std::vector<NamedChoice> choices;
            for (const School& school : all)
                if (!schoolInEffect || school.id == *schoolInEffect) choices.push_back({school.id, school.schoolName});
            // The school in effect is the record's school even where its own document cannot be read.
            if (schoolInEffect && choices.empty()) choices.push_back({*schoolInEffect, *schoolInEffect});
            return choices;
        }));
        // Set again after every refill, because a failed load clears the selection and a new field
        // starts without one.
        if (schoolInEffect) field->setValue(*schoolInEffect);
    };
    scope.watch(schoolChoicesProvider, show);
    show(container.read(schoolChoicesProvider));
    // With a school in effect the box is locked to it; without one the user picks from the full
    // list.
    field->comboBox()->setEnabled(!schoolInEffect);
    return field;
}

AppDropdownField<QString>* academicYearChoiceField(ProviderContainer& container, ConsumerScope& scope,
                                                   const QString& label) {
    return followingChoiceField(scope, structureChoiceField(label),
                                [&container] { return academicYearChoices(container); });
}

AppDropdownField<QString>* academicYearNameChoiceField(ProviderContainer& container, ConsumerScope& scope,
                                                       const QString& label) {
    return followingChoiceField(scope, structureChoiceField(label),
                                [&container] { return academicYearChoicesHolding(container, true); });
}

void chooseAcademicYearName(ProviderContainer& container, AppDropdownField<QString>& field, const QString& name) {
    const QString chosen = name.trimmed();
    // Must be stored before the list is shown, which reads it. It stays on the field, so later
    // refreshes go on offering the name until another call replaces it; a blank name ends that.
    field.setProperty(keptStructureChoice, chosen);
    showStructureChoices(field, academicYearChoicesHolding(container, true));
    // Comes after the refill, so that the name is among the items when it is selected. A name of
    // spaces trims to nothing and clears the choice.
    field.setValue(chosen.isEmpty() ? std::nullopt : std::optional(chosen));
}

AppDropdownField<QString>* classChoiceField(ProviderContainer& container, ConsumerScope& scope, const QString& label) {
    // A form offers closed classes too: a record of one keeps its class.
    return followingChoiceField(scope, structureChoiceField(label),
                                [&container] { return schoolClassChoices(container, QString(), false); });
}

AppDropdownField<QString>* classFilterField(ProviderContainer& container, ConsumerScope& scope,
                                            std::function<void(const QString&)> onChanged) {
    // Built without the required check, since a filter on every class is a valid state. It offers
    // active classes only, unlike the form's field.
    auto* field = new AppDropdownField<QString>({.label = QStringLiteral("Class"), .onChanged = std::move(onChanged)});
    return followingChoiceField(
        scope, field, [&container] { return classChoices(container); },
        NamedChoice{QString(), QStringLiteral("All Classes")});
}

// Gives nothing while the years are loading, after a failure or when the school has none, so a
// caller may get no year now and one later.
std::optional<QString> academicYearHolding(ProviderContainer& container, const QDate& day) {
    const AsyncValue<std::vector<AcademicYear>> years = container.read(academicYearChoicesProvider);
    if (!years.hasValue() || years.value().empty()) return std::nullopt;
    // Both ends count, so a year from 1 April 2026 to 31 March 2027 holds 31 March. The stored
    // instants are turned into local time before their date is taken, as local midnight can fall
    // on another day in UTC. If years overlap, the first in the list, the newer, wins.
    for (const AcademicYear& year : years.value())
        if (year.startDate.toLocalTime().date() <= day && day <= year.endDate.toLocalTime().date()) return year.id;
    // The list runs newest first, so its front is the newest year; a day in a gap between years
    // lands here too.
    return years.value().front().id;
}

} // namespace morvik
