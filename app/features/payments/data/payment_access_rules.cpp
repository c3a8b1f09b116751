#include "app/features/payments/data/payment_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> paymentAccessRules() {
    using P = AppPermission;
    // Its transactions by the fee staff; its gateway settings, one document named by the school id, read
    // by the fee staff and written by those who manage settings ("global" is the platform's alone).
    return {
        schoolRow(collections::paymentTransactions, {P::feesView, P::feesCollect, P::feesManage},
                  {P::feesCollect, P::feesManage}),
        schoolRecordRow(collections::paymentConfig, {P::feesView, P::feesCollect, P::feesManage}, {P::settingsManage})};
}

} // namespace morvik
