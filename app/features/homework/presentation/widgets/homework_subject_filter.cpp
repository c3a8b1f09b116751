/*
 * Builds the subject dropdown for homework lists, with a fixed set of subjects and the caller's
 * callback for changes.
 */
#include "app/features/homework/presentation/widgets/homework_subject_filter.h"

#include "app/core/presentation/forms/app_dropdown_field.h"

namespace morvik {

AppDropdownField<QString>* homeworkSubjectFilter(std::function<void(const QString&)> onChanged) {
    // Each item pairs a value with its shown label. The starting value equals that of the first
    // item, so the field opens on "All Subjects". No parent is given, so the caller has to place
    // the field.
    return new AppDropdownField<QString>({.label = QStringLiteral("Subject"),
                                          .value = QString(),
                                          .items = {{QString(), QStringLiteral("All Subjects")},
                                                    {QStringLiteral("Math"), QStringLiteral("Math")},
                                                    {QStringLiteral("Science"), QStringLiteral("Science")},
                                                    {QStringLiteral("English"), QStringLiteral("English")}},
                                          .onChanged = std::move(onChanged)});
}

} // namespace morvik
