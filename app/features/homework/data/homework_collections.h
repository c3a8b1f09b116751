#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The homeworks (which the desks keep; the newest edit wins a conflict) and their submissions, with the
// forms of the paths of the files attached to homeworks and handed in with submissions.
CollectionSpecs homeworkCollections();

} // namespace morvik
