/*
 * Turns the class, academic year and section lists into the options a class-and-section picker
 * offers. bindClassSectionChoice gives the picker two sources and refreshes it when one of the
 * three lists changes. Each source reads the providers afresh when called, so a refresh works on
 * the lists as they then stand. classChoiceName looks a name up in the same class options, so a
 * label elsewhere matches what the picker shows.
 */
#include "app/features/school_structure/presentation/class_section_choices.h"

#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/school_structure/presentation/structure_providers.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

#include <algorithm>

namespace morvik {

namespace {

using ClassChoices = ClassSectionChoice::Choices;

bool classSectionNameBefore(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// Inactive classes go first, so a retired namesake does not cause a year to be added. The id
// settles ties because std::sort does not keep the order of equal elements.
std::vector<NamedChoice> classChoicesOf(std::vector<ClassEntity> classes, const std::vector<AcademicYear>& years) {
    std::erase_if(classes, [](const ClassEntity& entity) { return !entity.active; });
    std::sort(classes.begin(), classes.end(), [](const ClassEntity& a, const ClassEntity& b) {
        if (a.displayOrder != b.displayOrder) return a.displayOrder < b.displayOrder;
        if (a.name.compare(b.name, Qt::CaseInsensitive) != 0) return classSectionNameBefore(a.name, b.name);
        return a.id < b.id;
    });
    // Counted by case-folded name: "Class 10" and "class 10" make 2, and with years 2025-26 and
    // 2026-27 they become "Class 10 (2025-26)" and "class 10 (2026-27)". A year id not in the list
    // yields an empty name, and the class keeps its bare name.
    QHash<QString, int> named;
    for (const ClassEntity& entity : classes)
        ++named[entity.name.toCaseFolded()];
    QHash<QString, QString> yearNames;
    for (const AcademicYear& year : years)
        yearNames.insert(year.id, year.name);
    std::vector<NamedChoice> choices;
    choices.reserve(classes.size());
    for (const ClassEntity& entity : classes) {
        QString name = entity.name;
        const QString year = yearNames.value(entity.academicYearId);
        if (named.value(entity.name.toCaseFolded()) > 1 && !year.isEmpty()) name += QStringLiteral(" (") + year + u')';
        choices.push_back({entity.id, name});
    }
    return choices;
}

ClassChoices classChoices(ProviderContainer& container) {
    const AsyncValue<std::vector<AcademicYear>> years = container.read(academicYearListProvider);
    const AsyncValue<std::vector<ClassEntity>> classes = container.read(classListProvider);
    // Loading is tested before either error, so a failure of one list shows only once the other
    // has settled.
    if (classes.isLoading() || years.isLoading()) return ClassChoices::loading();
    if (classes.hasError()) return ClassChoices::error(classes.failure());
    // Without the years' names, classes of two years could not be told apart.
    if (years.hasError()) return ClassChoices::error(years.failure());
    return ClassChoices::data(classChoicesOf(classes.value(), years.value()));
}

// A class without active sections gives an empty list, not an error.
ClassChoices sectionChoices(ProviderContainer& container, const QString& classId) {
    return container.read(sectionListProvider).whenData([&classId](const std::vector<Section>& sections) {
        std::vector<Section> ofClass;
        for (const Section& section : sections)
            if (section.active && section.classId == classId) ofClass.push_back(section);
        std::sort(ofClass.begin(), ofClass.end(), [](const Section& a, const Section& b) {
            if (a.name.compare(b.name, Qt::CaseInsensitive) != 0) return classSectionNameBefore(a.name, b.name);
            return a.id < b.id;
        });
        std::vector<NamedChoice> choices;
        choices.reserve(ofClass.size());
        for (const Section& section : ofClass)
            choices.push_back({section.id, section.name});
        return choices;
    });
}

} // namespace

void watchClassNames(ConsumerScope& scope, std::function<void()> onChange) {
    // The parameter is generic because the two lists hold different value types.
    const auto changed = [onChange = std::move(onChange)](const auto&) { onChange(); };
    scope.watch(academicYearListProvider, changed);
    scope.watch(classListProvider, changed);
}

// An inactive class is not among the options, so it too answers with its id, as does any class
// while a list is loading or has failed.
QString classChoiceName(ProviderContainer& container, const QString& classId) {
    const ClassChoices classes = classChoices(container);
    if (const std::vector<NamedChoice>* offered = classes.valueOrNull())
        for (const NamedChoice& choice : *offered)
            if (choice.id == classId) return choice.name;
    return classId;
}

void bindClassSectionChoice(ConsumerScope& scope, ClassSectionChoice& choice) {
    // The watches belong to the scope and may outlive the picker; the guarded pointer turns a late
    // refresh into nothing.
    const QPointer<ClassSectionChoice> shown(&choice);
    const auto refresh = [shown] {
        if (shown) shown->refresh();
    };
    watchClassNames(scope, refresh);
    scope.watch(sectionListProvider, [refresh](const auto&) { refresh(); });
    ProviderContainer& container = scope.container();
    // Both sources keep a reference to the container, which must outlive the picker's use of them.
    choice.setSource(
        {.classes = [&container] { return classChoices(container); },
         .sectionsOf = [&container](const QString& classId) { return sectionChoices(container, classId); }});
}

} // namespace morvik
