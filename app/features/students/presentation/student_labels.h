#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/provider_container.h"
#include "app/core/utils/record_labels.h"
#include "app/features/students/domain/student.h"

#include <QtCore/QString>

namespace morvik {

// The labels of the school in effect's students (archived ones too: their records stay on the books) by
// id, as far as the signed-in user may read them; a failed read is the provider's error.
extern const FutureProvider<RecordLabels> studentLabelsProvider;

// The label of the student `id` among `labels`; "Student not found (<id>)" for one that is not there.
QString studentLabelOf(const RecordLabels& labels, const QString& id);
// The label of the student `id` as `labels` stand (recordLabelOnceRead): named once read, "Loading student…"
// while they are read, "Student name unavailable" when they could not be (`studentNamesFailureText` says why).
QString studentLabelOf(const AsyncValue<RecordLabels>& labels, const QString& id);

// What a list of students' rows says once, above them, when the students' names could not be read:
// "Student names could not be read: <message>".
QString studentNamesFailureText(const Failure& failure);

} // namespace morvik
