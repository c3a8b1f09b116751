#pragma once

#include "app/features/portals/presentation/shared/portal_fixed_page.h"

namespace morvik {

class MorvikTextField;

// The staff portal's pages that read no record: the library menu, and sample pages whose rows and
// figures are examples, with the buttons that lead into the school's own admissions, finance, payroll and
// chat. Each page's content is its own function.

PortalFixedPageContent staffPortalAdmissionsContent();
PortalFixedPageContent staffPortalFinanceContent();
PortalFixedPageContent staffPortalLibraryContent();
PortalFixedPageContent staffPortalSalaryContent();
PortalFixedPageContent staffPortalNotificationsContent();
PortalFixedPageContent staffPortalMessagesContent();

// "Recent Inquiries" over five sample applicants, each with its forward-arrow button to the admissions.
class StaffPortalAdmissionsScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit StaffPortalAdmissionsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The sample collection figure with "View Report", over the finance rows.
class StaffPortalFinanceScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit StaffPortalFinanceScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// A search field (what is typed changes nothing) over the three rows into the library.
class StaffPortalLibraryScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit StaffPortalLibraryScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The sample month's pay over twelve months, each with its "Payslip" button to the payroll.
class StaffPortalSalaryScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit StaffPortalSalaryScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class StaffPortalNotificationsScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit StaffPortalNotificationsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class StaffPortalMessagesScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit StaffPortalMessagesScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
