#pragma once

#include "app/core/reporting/report_stored_records.h"

#include <QtCore/QHash>

#include <vector>

namespace morvik {

class NativeStorageProvider;

// The report templates and filter presets stored under "reporting.templates.v1" and
// "reporting.filter_presets.v1", loaded once at start-up; a later one with a known id replaces the earlier
// in its place.
class ReportDesigner {
public:
    static QString templatesKey() { return QStringLiteral("reporting.templates.v1"); }
    static QString presetsKey() { return QStringLiteral("reporting.filter_presets.v1"); }

    explicit ReportDesigner(const NativeStorageProvider& storage) : storage_(storage) {}

    // Reading each list stops silently at its first unreadable element, keeping those before it.
    void initialize();
    // In order of first storing.
    std::vector<ReportTemplate> templates() const;
    std::vector<ReportFilterPreset> presets() const;
    // By template id, for a run.
    QHash<QString, ReportTemplate> templatesById() const { return templates_; }

private:
    const NativeStorageProvider& storage_;
    std::vector<QString> templateOrder_;
    QHash<QString, ReportTemplate> templates_;
    std::vector<QString> presetOrder_;
    QHash<QString, ReportFilterPreset> presets_;
    bool loaded_ = false;
};

} // namespace morvik
