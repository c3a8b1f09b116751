#pragma once

#include "app/core/presentation/registers/archived_records_screen.h"

namespace morvik {

// The archived students: restore one by its button after a confirmation, or choose several (long press, Ctrl+click, tap
// while choosing) for bulk Restore and Delete. No search, filters or refresh.
class ArchivedStudentsScreen final : public ArchivedRecordsScreen {
    Q_OBJECT

public:
    explicit ArchivedStudentsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
