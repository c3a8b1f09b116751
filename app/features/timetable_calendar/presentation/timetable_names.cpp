/*
 * Turns the ids a timetable's periods hold into the text its rows show, from four sets of labels
 * taken together as a snapshot. read() fills the snapshot, while watch() only reports that
 * something changed, so a caller that wants fresh names must call read() again from its callback.
 * The lookups share one helper that passes on the labels, if there are any, and whether their load
 * failed.
 */
#include "app/features/timetable_calendar/presentation/timetable_names.h"

#include "app/core/state/consumer_scope.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/teachers/presentation/teacher_providers.h"

namespace morvik {

namespace {

QString timetableLabelOf(const AsyncValue<RecordLabels>& labels, const QString& id, const QString& noun) {
    return recordLabelOnceRead(labels.valueOrNull(), labels.hasError(), id, noun);
}

} // namespace

TimetableNames::TimetableNames(AsyncValue<RecordLabels> subjects, AsyncValue<RecordLabels> classes,
                               AsyncValue<RecordLabels> sections, AsyncValue<RecordLabels> teachers)
    : subjects_(std::move(subjects)), classes_(std::move(classes)), sections_(std::move(sections)),
      teachers_(std::move(teachers)) {}

TimetableNames TimetableNames::read(ProviderContainer& container) {
    return {container.read(subjectLabelsProvider), container.read(classLabelsProvider),
            container.read(sectionLabelsProvider), container.read(teacherLabelsProvider)};
}

void TimetableNames::watch(ConsumerScope& scope, const std::function<void()>& changed) {
    // The closure keeps its own copy of `changed` and drops the labels it is handed, so the
    // callback cannot tell which of the four kinds changed.
    const auto onChange = [changed](const AsyncValue<RecordLabels>&) { changed(); };
    scope.watch(subjectLabelsProvider, onChange);
    scope.watch(classLabelsProvider, onChange);
    scope.watch(sectionLabelsProvider, onChange);
    scope.watch(teacherLabelsProvider, onChange);
}

QString TimetableNames::subject(const QString& id) const {
    return timetableLabelOf(subjects_, id, QStringLiteral("Subject"));
}

QString TimetableNames::classAndSection(const QString& classId, const QString& sectionId) const {
    return timetableLabelOf(classes_, classId, QStringLiteral("Class")) + u' ' +
           timetableLabelOf(sections_, sectionId, QStringLiteral("Section"));
}

QString TimetableNames::teacher(const QString& id) const {
    return timetableLabelOf(teachers_, id, QStringLiteral("Teacher"));
}

} // namespace morvik
