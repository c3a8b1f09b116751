#pragma once

#include "document_database/document_database_plugins.h"
#include "document_database/memory_document_database.h"

#include <memory>

namespace morvik::testing {

// The document database plugin over `backend` with the application's access rules, handed over as the
// start-up does.
std::shared_ptr<DocumentDatabasePlugin> memoryDocumentsWithAppRules(std::shared_ptr<MemoryDocumentDatabase> backend);

} // namespace morvik::testing
