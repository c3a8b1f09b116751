#pragma once

#include "app/core/presentation/registers/archived_records_screen.h"

namespace morvik {

// The archived parents: restore one by its button, or choose several (long press, Ctrl+click, tap while
// choosing) for bulk Restore and Delete. No search and no refresh; no card opens the details.
class ArchivedParentsScreen final : public ArchivedRecordsScreen {
    Q_OBJECT

public:
    explicit ArchivedParentsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
