#pragma once

#include "app/features/payments/data/payment_desk_collections.h"
#include "app/features/payments/data/payment_service.h"
#include "app/core/utils/money.h"
#include "app/core/state/provider_container.h"

#include <memory>
#include <vector>

namespace morvik {

// The payment service over the default document database, one per container; null without a document
// database. It asks the container for the signed-in user and the school in effect at each call.
extern const Provider<std::shared_ptr<PaymentService>> paymentServiceProvider;

// The dashboard's history of a school (its id; empty for none, which shows nothing), newest 50, live;
// kept while the container lives.
extern const StreamProviderFamily<std::vector<PaymentTransaction>, QString> paymentDashboardHistoryProvider;

// The dashboard's figures of a school (its id; empty for none); read again when a dashboard opens after
// none watched them.
extern const FutureProviderFamily<PaymentAnalytics, QString> paymentDashboardAnalyticsProvider;

// The sum of the school's desk collections (its id; empty for none, which is 0), which the dashboard's
// "Collected" adds to the successful transactions; read again when a dashboard opens after none watched
// it, so a collection made meanwhile shows.
extern const FutureProviderFamily<Money, QString> paymentDeskCollectedProvider;

// The school's newest desk collections (its id; empty for none), live, beside the history on the
// dashboard; kept while the container lives.
extern const StreamProviderFamily<std::vector<PaymentDeskCollection>, QString> paymentDeskRecentProvider;

} // namespace morvik
