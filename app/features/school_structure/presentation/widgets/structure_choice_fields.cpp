#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"

#include "app/core/state/consumer_scope.h"
#include "app/features/school_structure/presentation/structure_providers.h"

#include <QtWidgets/QComboBox>

#include <memory>

namespace morvik {

namespace {

using StructureChoices = std::vector<DropdownItem<QString>>;

std::vector<DropdownItem<QString>> yearItems(const std::vector<AcademicYear>& years) {
    StructureChoices items;
    for (const AcademicYear& year : years)
        items.push_back({year.id, year.name});
    return items;
}

// An empty dropdown that refuses to be left without a choice.
AppDropdownField<QString>* structureChoiceField(const QString& label) {
    return new AppDropdownField<QString>({.label = label, .validator = [](const std::optional<QString>& value) {
                                              return value ? std::nullopt
                                                           : std::optional<QString>(QStringLiteral("Required"));
                                          }});
}

// Shows the items, keeping what is chosen, or the failure of the list in place of a choice.
template <class Record>
void showStructureChoices(AppDropdownField<QString>& field, const AsyncValue<std::vector<Record>>& list,
                          const std::function<StructureChoices(const std::vector<Record>&)>& itemsOf) {
    const std::optional<QString> chosen = field.value();
    if (list.hasError()) {
        field.setItems({}, std::nullopt);
        field.comboBox()->setPlaceholderText(QStringLiteral("Error: ") + list.failure().message);
        return;
    }
    field.comboBox()->setPlaceholderText(list.hasValue() ? QString() : QStringLiteral("Loading..."));
    field.setItems(list.hasValue() ? itemsOf(list.value()) : StructureChoices{}, chosen);
}

} // namespace

AppDropdownField<QString>* academicYearChoiceField(ProviderContainer& container, ConsumerScope& scope,
                                                   const QString& label) {
    AppDropdownField<QString>* field = structureChoiceField(label);
    const auto show = [field](const AsyncValue<std::vector<AcademicYear>>& years) {
        showStructureChoices<AcademicYear>(*field, years, &yearItems);
    };
    scope.watch(academicYearChoicesProvider, show);
    show(container.read(academicYearChoicesProvider));
    return field;
}

AppDropdownField<QString>* classChoiceField(ProviderContainer& container, ConsumerScope& scope, const QString& label) {
    AppDropdownField<QString>* field = structureChoiceField(label);
    const auto show = [field, &container] {
        const AsyncValue<std::vector<AcademicYear>> years = container.read(academicYearChoicesProvider);
        const std::vector<AcademicYear> named = years.hasValue() ? years.value() : std::vector<AcademicYear>{};
        showStructureChoices<ClassEntity>(
            *field, container.read(classChoicesProvider(QString())), [&named](const std::vector<ClassEntity>& classes) {
                StructureChoices items;
                for (const ClassEntity& entity : classes)
                    items.push_back({entity.id, classDisplayName(entity, classes, named)});
                return items;
            });
    };
    scope.watch(classChoicesProvider(QString()), [show](const auto&) { show(); });
    scope.watch(academicYearChoicesProvider, [show](const auto&) { show(); });
    show();
    return field;
}

std::optional<QString> academicYearHolding(ProviderContainer& container, const QDate& day) {
    const AsyncValue<std::vector<AcademicYear>> years = container.read(academicYearChoicesProvider);
    if (!years.hasValue() || years.value().empty()) return std::nullopt;
    for (const AcademicYear& year : years.value())
        if (year.startDate.toLocalTime().date() <= day && day <= year.endDate.toLocalTime().date()) return year.id;
    return years.value().front().id;
}

} // namespace morvik
