/*
 * Pairs each value of the four report enums with the text that stands for it, and hands the tables
 * out by const reference. Every function keeps its table as a function-local static: it is built
 * on the first call, initialised once even if several threads arrive together, and lives until the
 * program ends, so a caller may hold on to the reference. The tables are independent of each other
 * and can be asked for in any order.
 */
#include "app/core/reporting/report_enums.h"

namespace morvik {

// These texts become file extensions: the write step of a report run appends the name of the
// requested format to the file name it generates, so xlsx gives a name ending in ".xlsx". Changing
// a text here changes the names of the files written.
const EnumNames<ReportOutputFormat>& reportOutputFormatNames() {
    static const EnumNames<ReportOutputFormat> names{{ReportOutputFormat::pdf, "pdf"},
                                                     {ReportOutputFormat::xlsx, "xlsx"},
                                                     {ReportOutputFormat::csv, "csv"},
                                                     {ReportOutputFormat::ods, "ods"},
                                                     {ReportOutputFormat::json, "json"}};
    return names;
}

// The list is written by hand and not derived from the enum, so a further orientation needs its
// own pair here.
const EnumNames<ReportOrientation>& reportOrientationNames() {
    static const EnumNames<ReportOrientation> names{{ReportOrientation::portrait, "portrait"},
                                                    {ReportOrientation::landscape, "landscape"}};
    return names;
}

const EnumNames<ReportScheduleCadence>& reportScheduleCadenceNames() {
    static const EnumNames<ReportScheduleCadence> names{
        {ReportScheduleCadence::manual, "manual"},       {ReportScheduleCadence::daily, "daily"},
        {ReportScheduleCadence::weekly, "weekly"},       {ReportScheduleCadence::monthly, "monthly"},
        {ReportScheduleCadence::quarterly, "quarterly"}, {ReportScheduleCadence::yearly, "yearly"}};
    return names;
}

// The texts repeat the enumerators letter for letter, inner capitals included, as in
// "feeCollection". The pairs also follow the order of the enum, which makes a forgotten category
// easy to spot when the two lists are compared.
const EnumNames<ReportCategory>& reportCategoryNames() {
    static const EnumNames<ReportCategory> names{{ReportCategory::student, "student"},
                                                 {ReportCategory::studentLifecycle, "studentLifecycle"},
                                                 {ReportCategory::teacher, "teacher"},
                                                 {ReportCategory::attendance, "attendance"},
                                                 {ReportCategory::feeCollection, "feeCollection"},
                                                 {ReportCategory::pendingFees, "pendingFees"},
                                                 {ReportCategory::examResults, "examResults"},
                                                 {ReportCategory::homework, "homework"},
                                                 {ReportCategory::transport, "transport"},
                                                 {ReportCategory::library, "library"},
                                                 {ReportCategory::inventory, "inventory"},
                                                 {ReportCategory::payroll, "payroll"},
                                                 {ReportCategory::hr, "hr"},
                                                 {ReportCategory::leave, "leave"},
                                                 {ReportCategory::department, "department"},
                                                 {ReportCategory::designation, "designation"},
                                                 {ReportCategory::accounting, "accounting"},
                                                 {ReportCategory::admissions, "admissions"},
                                                 {ReportCategory::timetable, "timetable"},
                                                 {ReportCategory::communications, "communications"},
                                                 {ReportCategory::messages, "messages"},
                                                 {ReportCategory::auditLogs, "auditLogs"},
                                                 {ReportCategory::system, "system"}};
    return names;
}

} // namespace morvik
