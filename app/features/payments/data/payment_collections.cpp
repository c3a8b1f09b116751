#include "app/features/payments/data/payment_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs paymentCollections() {
    using P = AppPermission;
    // Its transactions by the fee staff; its gateway settings, one document named by the school id, read
    // by the fee staff and written by those who manage settings ("global" is the platform's alone).
    return {backedUpCollection(schoolRow(collections::paymentTransactions, {P::feesView, P::feesCollect, P::feesManage},
                                         {P::feesCollect, P::feesManage})),
            backedUpCollection(schoolRecordRow(collections::paymentConfig, {P::feesView, P::feesCollect, P::feesManage},
                                               {P::settingsManage}))};
}

} // namespace morvik
