#pragma once

#include "app/features/dashboard/domain/executive_analytics_bundle.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

// Header only: the decision-support tests and the AI screenshots share it.
namespace morvik::testing {

// The month's executive figures of a school with real records: 412 students at 82.4 % attendance, a quarter
// of the fees outstanding, 12 items low on stock, 23 overdue library books and two vehicles due for
// maintenance.
inline ExecutiveAnalyticsBundle schoolWithFiguresBundle() {
    ExecutiveAnalyticsBundle bundle;
    bundle.generatedAt = QDateTime(QDate(2026, 6, 15), QTime(10, 0));
    bundle.period = QStringLiteral("monthly");
    bundle.overview = {{"students", 412},
                       {"teachers", 28},
                       {"staff", 9},
                       {"admissions", 36},
                       {"attendance_pct", 82.4},
                       {"fee_collection", 1845000.0},
                       {"fee_outstanding", 615000.0},
                       {"revenue", 2100000.0},
                       {"expenses", 1720000.5},
                       {"net_position", 379999.5}};
    bundle.academic = {{"attendance_trend_pct", 82.4},
                       {"class_performance", 64.3},
                       {"subject_performance", 64.3},
                       {"pass_pct", 87.5},
                       {"fail_pct", 12.5},
                       {"promotion_pct", 0.0},
                       {"exam_count", 6}};
    bundle.financial = {{"fee_collection", 1845000.0}, {"outstanding", 615000.0},    {"income", 2100000.0},
                        {"expenses", 1720000.5},       {"cash_in", 1845000.0},       {"cash_out", 1720000.5},
                        {"cash_flow", 124999.5},       {"budget_utilized_pct", 0.0}, {"net_income", 379999.5}};
    bundle.hr = {{"employees", 41},       {"active_employees", 39},     {"pending_leaves", 3},
                 {"approved_leaves", 12}, {"payroll_total", 1384500.0}, {"departments", 6}};
    bundle.library = {{"books", 2380}, {"issues", 146}, {"returns", 120}, {"overdue", 23}, {"fines", 1150.0}};
    bundle.transport = {
        {"vehicles", 6}, {"active_routes", 5}, {"occupancy_pct", 71.3}, {"maintenance_due", 2}, {"assignments", 171}};
    bundle.inventory = {{"assets", 318},
                        {"low_stock", 12},
                        {"maintenance_items", 2},
                        {"warranty_expiring", 4},
                        {"purchase_total", 86400.0}};
    bundle.daily = {{"fee_collection", 42000.0}, {"attendance_events", 380}};
    bundle.weekly = {{"fee_collection", 168000.0}, {"attendance_events", 1890}};
    bundle.monthly = {{"fee_collection", 612000.0}, {"attendance_events", 7420}};
    return bundle;
}

// A school whose records hold nothing yet: every map empty.
inline ExecutiveAnalyticsBundle schoolWithoutDataBundle() {
    ExecutiveAnalyticsBundle bundle;
    bundle.generatedAt = QDateTime(QDate(2026, 6, 15), QTime(10, 0));
    bundle.period = QStringLiteral("monthly");
    return bundle;
}

} // namespace morvik::testing
