/*
 * Builds seven service branches, from library to support, entirely out of placeholder pages. Each
 * function returns one complete area by value: a full path starting with "/dashboard", a name, a
 * dashboard page and a flat list of children with relative patterns. The functions use neither the
 * container nor each other, so an area can be changed without touching the rest.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

// The container parameter is left unnamed because no page here needs it, yet it stays in the
// signature, which has to match the declaration in dashboard_areas.h. "books/new" stands beside
// "books" as a pattern of two segments, giving "/dashboard/library/books/new".
Route libraryArea(ProviderContainer&) {
    return {.pattern = "/dashboard/library",
            .name = "library-dashboard",
            .page = placeholderScreen("LibraryDashboardScreen"),
            .children = {
                {.pattern = "books", .page = placeholderScreen("LibraryBooksScreen")},
                {.pattern = "books/new", .page = placeholderScreen("LibraryBookFormScreen")},
                {.pattern = "issue-return", .page = placeholderScreen("LibraryIssueReturnScreen")},
                {.pattern = "workflow", .page = placeholderScreen("LibraryWorkflowScreen")},
                {.pattern = "reports", .page = placeholderScreen("LibraryReportsScreen")},
            }};
}

// Each row pairs a path with a screen name, and the two need not agree in wording: "purchases"
// goes to PurchaseEntriesScreen. The names are string literals, so a misspelt one still compiles.
Route inventoryArea(ProviderContainer&) {
    return {.pattern = "/dashboard/inventory",
            .name = "inventory-dashboard",
            .page = placeholderScreen("InventoryDashboardScreen"),
            .children = {
                {.pattern = "items", .page = placeholderScreen("InventoryItemsScreen")},
                {.pattern = "items/new", .page = placeholderScreen("InventoryItemFormScreen")},
                {.pattern = "transactions", .page = placeholderScreen("InventoryTransactionsScreen")},
                {.pattern = "categories", .page = placeholderScreen("InventoryCategoriesScreen")},
                {.pattern = "vendors", .page = placeholderScreen("InventoryVendorsScreen")},
                {.pattern = "purchases", .page = placeholderScreen("PurchaseEntriesScreen")},
                {.pattern = "units", .page = placeholderScreen("InventoryUnitsScreen")},
                {.pattern = "warehouses", .page = placeholderScreen("InventoryWarehousesScreen")},
                {.pattern = "stock-entry", .page = placeholderScreen("InventoryStockEntryScreen")},
                {.pattern = "goods-receive", .page = placeholderScreen("InventoryGoodsReceiveScreen")},
                {.pattern = "stock-transfer", .page = placeholderScreen("InventoryStockTransferScreen")},
                {.pattern = "stock-adjustment", .page = placeholderScreen("InventoryStockAdjustmentScreen")},
                {.pattern = "issue-stock", .page = placeholderScreen("InventoryIssueStockScreen")},
                {.pattern = "low-stock", .page = placeholderScreen("InventoryLowStockScreen")},
                {.pattern = "workflow", .page = placeholderScreen("InventoryWorkflowScreen")},
                {.pattern = "reports", .page = placeholderScreen("InventoryReportsScreen")},
            }};
}

// Transport and visitors stand before the facilities hub, whose pattern also covers their paths.
Route transportArea(ProviderContainer&) {
    // The pattern repeats the hub's prefix in full, since this area is returned on its own and not
    // as a child of facilitiesArea; its "routes" page lies at
    // "/dashboard/facilities/transport/routes".
    return {.pattern = "/dashboard/facilities/transport",
            .name = "transport-dashboard",
            .page = placeholderScreen("TransportDashboardScreen"),
            .children = {
                {.pattern = "vehicles", .page = placeholderScreen("TransportVehiclesScreen")},
                {.pattern = "drivers", .page = placeholderScreen("TransportDriversScreen")},
                {.pattern = "routes", .page = placeholderScreen("TransportRoutesScreen")},
                {.pattern = "assignments", .page = placeholderScreen("TransportAssignmentScreen")},
                {.pattern = "workflow", .page = placeholderScreen("TransportWorkflowScreen")},
                {.pattern = "reports", .page = placeholderScreen("TransportReportsScreen")},
            }};
}

// Also an area of its own below the hub's path, so a new page for visitors belongs in this list
// and not in the hub's.
Route visitorsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/facilities/visitors",
            .name = "visitors-dashboard",
            .page = placeholderScreen("VisitorsDashboardScreen"),
            .children = {
                {.pattern = "register", .page = placeholderScreen("VisitorRegisterScreen")},
                {.pattern = "gate-pass", .page = placeholderScreen("GatePassScreen")},
                {.pattern = "staff-exit", .page = placeholderScreen("StaffExitScreen")},
                {.pattern = "reports", .page = placeholderScreen("VisitorReportsScreen")},
            }};
}

// Only the hostel list is a child of the hub. A "transport" or "visitors" child added here would
// give a path that the separate areas above already have, and since those are tried first it would
// not be reached.
Route facilitiesArea(ProviderContainer&) {
    return {.pattern = "/dashboard/facilities",
            .name = "facilities",
            .page = placeholderScreen("FacilitiesDashboardScreen"),
            .children = {
                {.pattern = "hostel", .page = placeholderScreen("HostelListScreen")},
            }};
}

// Helpdesk and support are separate areas with their own paths: complaints, suggestions and
// service requests lie here, tickets and FAQs in supportArea.
Route helpdeskArea(ProviderContainer&) {
    return {.pattern = "/dashboard/helpdesk",
            .name = "helpdesk-dashboard",
            .page = placeholderScreen("HelpdeskDashboardScreen"),
            .children = {
                {.pattern = "complaints", .page = placeholderScreen("ComplaintRegisterScreen")},
                {.pattern = "suggestions", .page = placeholderScreen("SuggestionBoxScreen")},
                {.pattern = "service-requests", .page = placeholderScreen("ServiceRequestsScreen")},
                {.pattern = "reports", .page = placeholderScreen("HelpdeskReportsScreen")},
            }};
}

// The children carry no names; only "support" itself has one, as in the other areas of this file.
Route supportArea(ProviderContainer&) {
    return {.pattern = "/dashboard/support",
            .name = "support",
            .page = placeholderScreen("SupportDashboardScreen"),
            .children = {
                {.pattern = "tickets", .page = placeholderScreen("TicketListScreen")},
                {.pattern = "faqs", .page = placeholderScreen("FaqListScreen")},
            }};
}

} // namespace morvik
