#pragma once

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

} // namespace morvik
