#pragma once

#include "app/features/portals/presentation/shared/portal_fixed_page.h"

namespace morvik {

class MorvikTextField;

// The staff portal's pages that read no record: the library menu, the way into the school's chat, and
// sample pages whose rows and figures are examples, with the buttons that lead into the school's own
// admissions, finance and payroll. Each page's content is its own function; a row, button or floating
// button is offered only where the route gate lets the user signed in to `container` in.

PortalFixedPageContent staffPortalAdmissionsContent(ProviderContainer& container);
PortalFixedPageContent staffPortalFinanceContent();
PortalFixedPageContent staffPortalLibraryContent(ProviderContainer& container);
PortalFixedPageContent staffPortalSalaryContent(ProviderContainer& container);
PortalFixedPageContent staffPortalNotificationsContent();
// No conversation of its own (the school's chat holds them): only the floating button into the chat.
PortalFixedPageContent staffPortalMessagesContent(ProviderContainer& container);

// "Recent Inquiries" over five sample applicants, each with its forward-arrow button to the admissions.
class StaffPortalAdmissionsScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit StaffPortalAdmissionsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The sample collection figure with "View Report" (where the financials open), over the finance rows.
class StaffPortalFinanceScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit StaffPortalFinanceScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// A search field (what is typed changes nothing) over the three rows into the library (none where the
// library does not open).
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
