#pragma once

#include "app/features/portals/presentation/shared/portal_inbox_screens.h"
#include "app/features/portals/presentation/shared/portal_list_screen.h"

class QLabel;

namespace morvik {

// The list pages of the parent portal, each over the signed-in parent's linked children and their own
// records (parent_portal_providers.h).

// The linked children; a tap chooses the child whose results and timetable show.
class ParentPortalChildScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalChildScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class ParentPortalAttendanceScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalAttendanceScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The chosen child's report cards, under the child's name.
class ParentPortalResultsScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalResultsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QLabel* childName() const { return childName_; }

private:
    QLabel* childName_;
};

class ParentPortalHomeworkScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalHomeworkScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The chosen child's class timetable, under the child's name.
class ParentPortalTimetableScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalTimetableScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QLabel* childName() const { return childName_; }

private:
    QLabel* childName_;
};

// The school's catalogue with each book's availability.
class ParentPortalLibraryScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalLibraryScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// One card per linked child; a tap opens the child's fee ledger on top of the page.
class ParentPortalFeesScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalFeesScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class ParentPortalNotificationsScreen final : public PortalNotificationsScreen {
    Q_OBJECT

public:
    using PortalNotificationsScreen::PortalNotificationsScreen;
};

class ParentPortalMessagesScreen final : public PortalMessagesScreen {
    Q_OBJECT

public:
    using PortalMessagesScreen::PortalMessagesScreen;
};

} // namespace morvik
