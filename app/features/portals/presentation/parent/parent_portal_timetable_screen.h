#pragma once

#include "app/features/portals/presentation/shared/portal_list_screen.h"

class QLabel;

namespace morvik {

// The chosen child's class timetable, under the child's name.
class ParentPortalTimetableScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalTimetableScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QLabel* childName() const { return childName_; }

private:
    QLabel* childName_;
};

} // namespace morvik
