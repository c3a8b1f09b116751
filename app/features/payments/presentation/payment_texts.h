#pragma once

#include "app/core/presentation/erp_status_badge.h"
#include "app/features/payments/domain/payment_records.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace morvik {

// Where the payment screens live.
namespace PaymentPaths {
inline const QString dashboard = QStringLiteral("/dashboard/payments");
inline const QString collect = QStringLiteral("/dashboard/payments/collect");
inline const QString collectOffline = QStringLiteral("/dashboard/payments/collect?offline=1");
inline const QString history = QStringLiteral("/dashboard/payments/history");
inline const QString settings = QStringLiteral("/dashboard/payments/settings");
} // namespace PaymentPaths

// "Dec 13, 2026 14:05" of the local time.
QString paymentDateTimeText(const QDateTime& time);
// The badge colour of a status: paid green, failed or cancelled red, refunded blue, overdue orange,
// still open grey.
ErpBadgeStatus paymentBadgeStatus(PaymentTxnStatus status);
// The Material icon of a method on the dashboard.
QString paymentProviderIcon(PaymentProviderType provider);

} // namespace morvik
