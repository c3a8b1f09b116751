/*
 * Gathers the collection declarations of the foundation and of each listed feature into one list,
 * and hands that list to its two users. collectionSpecs calls the declaration functions in a fixed
 * order and joins their results; collectionSpecsOverride publishes a list through a provider, and
 * installCollectionSpecs gives one to the deletion log. Nothing is cached here: each call builds a
 * new list, so the two users are given separate lists made from the same declarations. The order
 * of the functions is part of the result, as binding as their contents.
 */
#include "app/shell/collection_specs.h"

#include "app/core/offline/sync/deletion_log.h"
#include "app/core/registers/collection_specs_provider.h"
#include "app/core/session/core_collections.h"
#include "app/features/academics/data/academics_collections.h"
#include "app/features/accounting/data/accounting_collections.h"
#include "app/features/admissions/data/admission_collections.h"
#include "app/features/ai/data/ai_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/chat/data/chat_collections.h"
#include "app/features/communication/data/communication_collections.h"
#include "app/features/dashboard/data/dashboard_collections.h"
#include "app/features/documents/data/documents_collections.h"
#include "app/features/events_calendar/data/events_calendar_collections.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/facilities/data/facility_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/helpdesk/data/helpdesk_collections.h"
#include "app/features/homework/data/homework_collections.h"
#include "app/features/hr/data/hr_collections.h"
#include "app/features/inventory/data/inventory_collections.h"
#include "app/features/library/data/library_collections.h"
#include "app/features/parents/data/parent_collections.h"
#include "app/features/payments/data/payment_collections.h"
#include "app/features/reports/data/reports_collections.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/staff/data/staff_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/support/data/support_collections.h"
#include "app/features/teachers/data/teacher_collections.h"
#include "app/features/tenant_console/data/tenant_console_collections.h"
#include "app/features/timetable_calendar/data/timetable_calendar_collections.h"
#include "app/features/transport/data/transport_collections.h"
#include "app/features/visitors/data/visitors_collections.h"

#include "app/core/state/provider.h"

#include <initializer_list>
#include <memory>

namespace morvik {

CollectionSpecs collectionSpecs() {
    CollectionSpecs specs;
    // The entries are function names, which become pointers of one type, so a declaration function
    // with another return type or with parameters would not compile here. Rows come out in this
    // order: if two parts declared the same collection, the row of the earlier part would come
    // first and win the lookup.
    for (const auto part : {
             schoolCollections,
             schoolProfileCollections,
             schoolSettingsCollections,
             schoolPreferenceCollections,
             schoolStructureCollections,
             academicsCollections,
             eventsCalendarCollections,
             timetableCalendarCollections,
             messagingSettingsCollections,
             communicationCollections,
             aiCollections,
             accountCollections,
             saasCollections,
             studentCollections,
             parentCollections,
             admissionCollections,
             studentLifecycleCollections,
             teacherCollections,
             staffCollections,
             attendanceCollections,
             homeworkCollections,
             feeCollections,
             paymentCollections,
             examinationCollections,
             accountingCollections,
             hrCollections,
             libraryCollections,
             chatCollections,
             documentsCollections,
             inventoryCollections,
             transportCollections,
             reportsCollections,
             dashboardCollections,
             facilityCollections,
             visitorsCollections,
             helpdeskCollections,
             supportCollections,
             deletionLogCollections,
         }) {
        // Held in a local so that the rows can be moved, not copied, into the joined list.
        // Appending at the end keeps the order inside a part as well as between parts.
        CollectionSpecs partSpecs = part();
        specs.insert(specs.end(), std::make_move_iterator(partSpecs.begin()), std::make_move_iterator(partSpecs.end()));
    }
    return specs;
}

ProviderOverride collectionSpecsOverride() {
    // The list is built when the override is made, not when the provider is first read, and is
    // shared as const, so no reader can change the rows under another.
    return collectionSpecsProvider.overrideWithValue(std::make_shared<const CollectionSpecs>(collectionSpecs()));
}

void installCollectionSpecs() {
    logDeletionsOfDownloadedCollections(collectionSpecs());
}

} // namespace morvik
