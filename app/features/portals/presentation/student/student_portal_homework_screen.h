#pragma once

#include "app/features/portals/presentation/shared/portal_list_screen.h"

namespace morvik {

// The student's homework submissions; "Not logged in" with nobody signed in.
class StudentPortalHomeworkScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit StudentPortalHomeworkScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
