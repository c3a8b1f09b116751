#pragma once

#include "app/features/portals/presentation/shared/portal_inbox_screens.h"
#include "app/features/portals/presentation/shared/portal_list_screen.h"

namespace morvik {

class ContentSlot;

// The list pages of the student portal, each over the signed-in student's own records (the uid is the
// student's id); "Not logged in" with nobody signed in.

class StudentPortalAttendanceScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit StudentPortalAttendanceScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The student's homework submissions.
class StudentPortalHomeworkScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit StudentPortalHomeworkScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The timetable of the student's class and section, once the student's record is read.
class StudentPortalTimetableScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit StudentPortalTimetableScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The student's marks.
class StudentPortalResultsScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit StudentPortalResultsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The student's fee ledger page; "User not authenticated." with nobody signed in.
class StudentPortalFeesScreen final : public QWidget {
    Q_OBJECT

public:
    explicit StudentPortalFeesScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* body() const { return body_; }

private:
    ProviderContainer& container_;
    ConsumerScope scope_;
    ContentSlot* body_;
};

class StudentPortalNotificationsScreen final : public PortalNotificationsScreen {
    Q_OBJECT

public:
    using PortalNotificationsScreen::PortalNotificationsScreen;
};

class StudentPortalMessagesScreen final : public PortalMessagesScreen {
    Q_OBJECT

public:
    using PortalMessagesScreen::PortalMessagesScreen;
};

} // namespace morvik
