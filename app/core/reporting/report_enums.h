/*
 * Declares the fixed choices that describe a report and the accessors for the tables naming them.
 * Enums and tables are kept in step by hand: a new value also needs a pair in its table, and a new
 * output format needs a case in the executor's render step.
 */
#pragma once

#include "app/core/utils/enum_names.h"

namespace morvik {

// The document format; a value's name is also the document's file extension.
enum class ReportOutputFormat { pdf, xlsx, csv, ods, json };
enum class ReportOrientation { portrait, landscape };
enum class ReportScheduleCadence { manual, daily, weekly, monthly, quarterly, yearly };
enum class ReportCategory {
    student,
    studentLifecycle,
    teacher,
    attendance,
    feeCollection,
    pendingFees,
    examResults,
    homework,
    transport,
    library,
    inventory,
    payroll,
    hr,
    leave,
    department,
    designation,
    accounting,
    admissions,
    timetable,
    communications,
    messages,
    auditLogs,
    system,
};

const EnumNames<ReportOutputFormat>& reportOutputFormatNames();
const EnumNames<ReportOrientation>& reportOrientationNames();
const EnumNames<ReportScheduleCadence>& reportScheduleCadenceNames();
const EnumNames<ReportCategory>& reportCategoryNames();

} // namespace morvik
