#pragma once

#include "app/core/state/async_value.h"
#include "app/core/utils/record_labels.h"

#include <functional>

namespace morvik {

class ConsumerScope;
class ProviderContainer;

// The names a timetable's rows show for the ids its periods hold: subjects, classes, sections and
// teachers. While a kind is read its rows say so; one that could not be read says its names are
// unavailable; a record since removed is named as not found.
class TimetableNames {
public:
    // As the container holds them now.
    static TimetableNames read(ProviderContainer& container);
    // Calls `changed` whenever one kind of them changes.
    static void watch(ConsumerScope& scope, const std::function<void()>& changed);

    QString subject(const QString& id) const;
    // "Class 5 A": the class and its section.
    QString classAndSection(const QString& classId, const QString& sectionId) const;
    QString teacher(const QString& id) const;

private:
    TimetableNames(AsyncValue<RecordLabels> subjects, AsyncValue<RecordLabels> classes,
                   AsyncValue<RecordLabels> sections, AsyncValue<RecordLabels> teachers);

    AsyncValue<RecordLabels> subjects_;
    AsyncValue<RecordLabels> classes_;
    AsyncValue<RecordLabels> sections_;
    AsyncValue<RecordLabels> teachers_;
};

} // namespace morvik
