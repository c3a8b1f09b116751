#pragma once

#include "app/features/portals/presentation/shared/portal_list_screen.h"

namespace morvik {

// The homework of the linked children's classes and sections (parentPortalHomeworkProvider).
class ParentPortalHomeworkScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalHomeworkScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
