/*
 * Gathers the route strings of the fee pages, so that tiles, buttons and access checks name a page
 * by the same text. Fixed pages are constants, while pages for one record are built by appending
 * an id.
 */
#pragma once

#include <QtCore/QString>

namespace morvik {

// Where the fee module's screens are.
struct FeePaths {
    static inline const QString home = QStringLiteral("/dashboard/financials");
    static inline const QString structures = QStringLiteral("/dashboard/financials/structures");
    static inline const QString ledgers = QStringLiteral("/dashboard/financials/ledgers");
    static inline const QString collectionWorkflow = QStringLiteral("/dashboard/financials/collection-workflow");
    static inline const QString reports = QStringLiteral("/dashboard/financials/reports");
    static inline const QString receipt = QStringLiteral("/dashboard/financials/receipt");
    // One student's ledger, and the record-payment form of one ledger.
    static QString ledger(const QString& studentId) {
        // Student id "42" gives a path ending in "/ledger/42"; the list of all ledgers is the
        // plural path.
        return QStringLiteral("/dashboard/financials/ledger/") + studentId;
    }
    // Expects a ledger's id, not a student's: both are strings, so the compiler cannot catch a
    // mix-up.
    static QString collection(const QString& ledgerId) {
        return QStringLiteral("/dashboard/financials/collection/") + ledgerId;
    }
    static inline const QString accounting = QStringLiteral("/dashboard/financials/accounting");
    static inline const QString payments = QStringLiteral("/dashboard/payments");
    static inline const QString paymentSettings = QStringLiteral("/dashboard/payments/settings");
    static inline const QString feeReminders =
        QStringLiteral("/dashboard/communications/compose?channel=whatsapp&category=feeReminder");
};

} // namespace morvik
