#pragma once

#include "app/core/reporting/report_definition.h"

#include <QtCore/QHash>

#include <optional>
#include <vector>

namespace morvik {

// The catalogue of the reports the engine can run, in order of first registration.
class ReportRegistry {
public:
    // Puts the definition under its id; one already there is replaced in its place.
    const ReportDefinition& registerDefinition(ReportDefinition definition);
    std::vector<ReportDefinition> all() const { return definitions_; }
    std::optional<ReportDefinition> lookup(const QString& id) const;
    // The 35 built-in reports, in their order.
    void registerDefaults();

private:
    std::vector<ReportDefinition> definitions_;
    QHash<QString, std::size_t> positions_;
};

// The built-in definitions, in registration order.
const std::vector<ReportDefinition>& builtInReportDefinitions();

} // namespace morvik
