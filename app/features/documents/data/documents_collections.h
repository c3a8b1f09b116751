#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
// The metadata of the files a school uploads (their bytes under storageFolders::documents).
inline const QString documents = QStringLiteral("documents");
} // namespace collections

// The metadata of the school's uploaded documents, with the form of the paths of the uploaded files,
// which follow their metadata's row.
CollectionSpecs documentsCollections();

} // namespace morvik
