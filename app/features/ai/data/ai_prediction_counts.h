#pragma once

#include "app/core/utils/json.h"
#include "app/features/dashboard/data/school_record_counts.h"

#include <QtCore/QString>

namespace morvik {

// The counts the predictions stand on, made over every record of one school: the fee ledgers with a
// pending amount, the open admission leads (enquiries and pending applications) and the inventory items
// at or below their reorder level, each as {"count": n, "of": records} or {"error": text}. The attendance,
// marks and workload predictions have no count here and read as no data.
class AiPredictionCounts {
public:
    explicit AiPredictionCounts(DocumentDatabase documents);

    // The counts of the school; none for no school.
    Json read(const QString& schoolId) const;

private:
    SchoolRecordCounts counts_;
};

} // namespace morvik
