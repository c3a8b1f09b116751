#pragma once

#include "app/features/portals/presentation/shared/portal_list_screen.h"

namespace morvik {

// The student's results by examination (studentPortalResultsProvider); "Not logged in" with nobody
// signed in.
class StudentPortalResultsScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit StudentPortalResultsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
