/*
 * Supplies the name, title and focus text of each report type from one table indexed by the enum
 * value. The three public functions differ only in the column they read.
 */
#include "app/features/ai/domain/ai_report_type.h"

namespace morvik {

namespace {

struct AiReportTypeTexts {
    const char* name;
    const char* title;
    const char* focus;
};

const AiReportTypeTexts& aiReportTypeTexts(AiReportType type) {
    // Rows must follow the enumerators' order: fees has the value 2 and so reads the third row.
    // The size comes from allAiReportTypes, so a surplus row fails to compile, but a missing one
    // compiles and leaves null pointers in the last row.
    static constexpr std::array<AiReportTypeTexts, allAiReportTypes.size()> texts{{
        {"attendance", "Attendance Report", "attendance, absentees, trends"},
        {"performance", "Performance Report", "exam results, weak areas, toppers"},
        {"fees", "Fee Report", "collection, pending, defaulters"},
        {"transport", "Transport Report", "routes, occupancy, safety"},
        {"inventory", "Inventory Report", "stock levels, shortages, vendors"},
        {"admissions", "Admission Report", "enquiries, conversion, pipeline"},
        {"hr", "HR Report", "headcount, leave, attrition"},
        {"payroll", "Payroll Report", "salary register, PF/ESI, net payouts"},
    }};
    return texts[static_cast<std::size_t>(type)];
}

} // namespace

QString aiReportTypeName(AiReportType type) {
    return QString::fromLatin1(aiReportTypeTexts(type).name);
}

QString aiReportTypeTitle(AiReportType type) {
    return QString::fromLatin1(aiReportTypeTexts(type).title);
}

QString aiReportTypeFocus(AiReportType type) {
    return QString::fromLatin1(aiReportTypeTexts(type).focus);
}

} // namespace morvik
