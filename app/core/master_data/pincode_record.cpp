/*
 * Fills a record by field name, so a field the row lacks becomes empty text.
 */
#include "app/core/master_data/pincode_record.h"

namespace morvik {

PincodeRecord pincodeRecordFromRow(const MasterDataRow& row) {
    return {row.text(u"pin"), row.text(u"state"), row.text(u"district"), row.text(u"city"), row.text(u"postOffice")};
}

} // namespace morvik
