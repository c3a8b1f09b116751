#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString homeworks = QStringLiteral("homeworks");
inline const QString homeworkSubmissions = QStringLiteral("homework_submissions");
} // namespace collections

// The homeworks (which the desks keep; the newest edit wins a conflict) and their submissions, with the
// forms of the paths of the files attached to homeworks and handed in with submissions.
CollectionSpecs homeworkCollections();

} // namespace morvik
