#include "app/shell/tenant_access_rule_table.h"

#include "app/core/session/core_access_rules.h"
#include "app/core/session/tenant_access_rule_builders.h"
#include "app/features/academics/data/academics_access_rules.h"
#include "app/features/ai/data/ai_access_rules.h"
#include "app/features/admissions/data/admission_access_rules.h"
#include "app/features/attendance/data/attendance_access_rules.h"
#include "app/features/chat/data/chat_access_rules.h"
#include "app/features/communication/data/communication_access_rules.h"
#include "app/features/dashboard/data/dashboard_access_rules.h"
#include "app/features/documents/data/documents_access_rules.h"
#include "app/features/events_calendar/data/events_calendar_access_rules.h"
#include "app/features/examination/data/examination_access_rules.h"
#include "app/features/facilities/data/facility_access_rules.h"
#include "app/features/helpdesk/data/helpdesk_access_rules.h"
#include "app/features/fees/data/fee_access_rules.h"
#include "app/features/accounting/data/accounting_access_rules.h"
#include "app/features/homework/data/homework_access_rules.h"
#include "app/features/inventory/data/inventory_access_rules.h"
#include "app/features/hr/data/hr_access_rules.h"
#include "app/features/library/data/library_access_rules.h"
#include "app/features/parents/data/parent_access_rules.h"
#include "app/features/payments/data/payment_access_rules.h"
#include "app/features/reports/data/reports_access_rules.h"
#include "app/features/tenant_console/data/tenant_console_access_rules.h"
#include "app/features/school_structure/data/school_structure_access_rules.h"
#include "app/features/staff/data/staff_access_rules.h"
#include "app/features/students/data/student_access_rules.h"
#include "app/features/support/data/support_access_rules.h"
#include "app/features/teachers/data/teacher_access_rules.h"
#include "app/features/timetable_calendar/data/timetable_calendar_access_rules.h"
#include "app/features/transport/data/transport_access_rules.h"
#include "app/features/visitors/data/visitors_access_rules.h"

#include "morvik/platform/document_database_plugin.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include <initializer_list>

namespace morvik {

namespace {

template <class Row> std::vector<Row> accessRowsInOrder(std::initializer_list<std::vector<Row> (*)()> parts) {
    std::vector<Row> rows;
    for (const auto part : parts) {
        std::vector<Row> partRows = part();
        rows.insert(rows.end(), partRows.begin(), partRows.end());
    }
    return rows;
}

} // namespace

TenantAccessRuleTable tenantAccessRuleTable() {
    TenantAccessRuleTable table;
    // The order is the table's: the store takes the first row a collection matches, and a server's
    // row-security policies are written in it.
    table.rules = accessRowsInOrder<TenantAccessRule>({
        schoolAccessRules,
        schoolProfileAccessRules,
        schoolSettingsAccessRules,
        schoolPreferenceAccessRules,
        schoolStructureAccessRules,
        academicsAccessRules,
        eventsCalendarAccessRules,
        timetableCalendarAccessRules,
        messagingSettingsAccessRules,
        communicationAccessRules,
        aiAccessRules,
        accountAccessRules,
        saasAccessRules,
        studentAccessRules,
        parentAccessRules,
        admissionAccessRules,
        studentLifecycleAccessRules,
        teacherAccessRules,
        staffAccessRules,
        attendanceAccessRules,
        homeworkAccessRules,
        feeAccessRules,
        paymentAccessRules,
        examinationAccessRules,
        accountingAccessRules,
        hrAccessRules,
        libraryAccessRules,
        chatAccessRules,
        documentsAccessRules,
        inventoryAccessRules,
        transportAccessRules,
        reportsAccessRules,
        dashboardAccessRules,
        facilityAccessRules,
        visitorsAccessRules,
        helpdeskAccessRules,
        supportAccessRules,
        deletionLogAccessRules,
    });
    table.storageRules = accessRowsInOrder<StorageAccessRule>(
        {homeworkStorageAccessRules, documentsStorageAccessRules, hrStorageAccessRules});
    table.rolePermissions = accessRolePermissions();
    return table;
}

void installTenantAccessRules(PluginRegistry& plugins) {
    if (const auto documents = plugins.get<DocumentDatabasePlugin>(plugins::documentDatabase))
        documents->setTenantAccessRules(tenantAccessRuleTable());
}

} // namespace morvik
