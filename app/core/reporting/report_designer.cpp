/*
 * Fills an ordered list of ids and a hash of records by id, once for templates and once for
 * presets, and rebuilds ordered lists from each pair. Until initialize has run, both lists are
 * empty.
 */
#include "app/core/reporting/report_designer.h"

#include "app/core/reporting/report_stored_array.h"

namespace morvik {
namespace {

template <class Record>
void loadDesignerRecords(const NativeStorageProvider& storage, const QString& key, std::vector<QString>& order,
                         QHash<QString, Record>& records) {
    readStoredReportArray(storage, key, [&](const Json& element) -> bool {
        auto record = Record::fromMap(element);
        if (!record) return false;
        // A repeated id keeps its first place while its record is replaced: a, b, a gives the
        // later a, then b.
        if (!records.contains(record.value().id)) order.push_back(record.value().id);
        records.insert(record.value().id, record.value());
        return true;
    });
}

template <class Record>
std::vector<Record> designerRecordsInOrder(const std::vector<QString>& order, const QHash<QString, Record>& records) {
    std::vector<Record> all;
    all.reserve(order.size());
    for (const QString& id : order)
        all.push_back(records.value(id));
    return all;
}

} // namespace

void ReportDesigner::initialize() {
    if (loaded_) return;
    // Set before reading, so a second call does nothing even if the first found no records.
    loaded_ = true;
    loadDesignerRecords(storage_, templatesKey(), templateOrder_, templates_);
    loadDesignerRecords(storage_, presetsKey(), presetOrder_, presets_);
}

std::vector<ReportTemplate> ReportDesigner::templates() const {
    return designerRecordsInOrder(templateOrder_, templates_);
}

std::vector<ReportFilterPreset> ReportDesigner::presets() const {
    return designerRecordsInOrder(presetOrder_, presets_);
}

} // namespace morvik
