/*
 * Keeps report definitions in a vector, in order of first registration, with a hash from id to
 * index for lookup. Nothing is ever removed, so a stored index stays valid.
 */
#include "app/core/reporting/report_registry.h"

namespace morvik {

// The returned reference points into the vector, so a later registration that makes it grow
// invalidates the reference.
const ReportDefinition& ReportRegistry::registerDefinition(ReportDefinition definition) {
    const auto found = positions_.constFind(definition.id);
    if (found != positions_.constEnd()) {
        definitions_[*found] = std::move(definition);
        return definitions_[*found];
    }
    // The id must be read before the next line moves the definition away; the size before the push
    // is the new element's index.
    positions_.insert(definition.id, definitions_.size());
    definitions_.push_back(std::move(definition));
    return definitions_.back();
}

std::optional<ReportDefinition> ReportRegistry::lookup(const QString& id) const {
    const auto found = positions_.constFind(id);
    if (found == positions_.constEnd()) return std::nullopt;
    return definitions_[*found];
}

void ReportRegistry::registerDefaults() {
    for (const ReportDefinition& definition : builtInReportDefinitions())
        registerDefinition(definition);
}

} // namespace morvik
