#pragma once

#include "app/features/portals/presentation/shared/portal_fixed_page.h"

namespace morvik {

// The teacher portal's pages that read no record: two menus into the school's attendance and homework,
// and sample pages whose rows are examples. Each page's content is its own function, so that what it
// shows and where it leads can be read (and tested) apart from the widgets.

PortalFixedPageContent teacherPortalAttendanceContent();
PortalFixedPageContent teacherPortalHomeworkContent();
PortalFixedPageContent teacherPortalProfileContent();
PortalFixedPageContent teacherPortalAssignmentsContent();
PortalFixedPageContent teacherPortalResultsContent();
PortalFixedPageContent teacherPortalTimetableContent();
PortalFixedPageContent teacherPortalLibraryContent();
PortalFixedPageContent teacherPortalSalaryContent();
PortalFixedPageContent teacherPortalNotificationsContent();
PortalFixedPageContent teacherPortalMessagesContent();

// The sample teacher of the profile page.
inline const QString teacherPortalSampleName = QStringLiteral("Priya Sharma");

class TeacherPortalAttendanceScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit TeacherPortalAttendanceScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class TeacherPortalHomeworkScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit TeacherPortalHomeworkScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The sample profile: an avatar, the sample name and title over the contact rows.
class TeacherPortalProfileScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit TeacherPortalProfileScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class TeacherPortalAssignmentsScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit TeacherPortalAssignmentsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class TeacherPortalResultsScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit TeacherPortalResultsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class TeacherPortalTimetableScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit TeacherPortalTimetableScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class TeacherPortalLibraryScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit TeacherPortalLibraryScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class TeacherPortalSalaryScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit TeacherPortalSalaryScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class TeacherPortalNotificationsScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit TeacherPortalNotificationsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class TeacherPortalMessagesScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit TeacherPortalMessagesScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
