/*
 * Looks through stored preferences for text that starts like JSON but doesn't parse.
 * scanPreferences opens the store and catches what scan throws; both report through record, which
 * logs each issue and keeps a bounded history. Nothing in the store is changed.
 */
#include "app/core/offline/maintenance/data_integrity_service.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/enterprise/enterprise_logger.h"
#include "app/core/utils/enum_names.h"
#include "app/core/utils/json.h"

namespace morvik {

namespace {
const EnumNames<IntegrityKind> kindNames{
    {IntegrityKind::corruptCache, "corruptCache"},
    {IntegrityKind::scanFailed, "scanFailed"},
};
} // namespace

QString integrityKindName(IntegrityKind kind) {
    return kindNames.name(kind);
}

DataIntegrityService::DataIntegrityService(PreferencesOpener openPreferences, const Clock& clock)
    : openPreferences_(std::move(openPreferences)), clock_(clock) {}

// An empty result can mean a failed scan as well as no findings; the failure itself is found in
// the recorded issues. If scan throws midway, the issues it had recorded stay in the history
// though the returned list is empty.
std::vector<IntegrityIssue>
DataIntegrityService::scanPreferences(const std::function<bool(const QString& key)>& acceptsKey) {
    const auto preferences = openPreferences_();
    if (!preferences) {
        record(IntegrityKind::scanFailed, QStringLiteral("preferences"), preferences.failure().message);
        return {};
    }
    try {
        return scan(**preferences, acceptsKey);
    } catch (const std::exception& error) {
        record(IntegrityKind::scanFailed, QStringLiteral("preferences"), QString::fromUtf8(error.what()));
        return {};
    }
}

std::vector<IntegrityIssue> DataIntegrityService::scan(PreferencesStore& preferences,
                                                       const std::function<bool(const QString& key)>& acceptsKey) {
    std::vector<IntegrityIssue> found;
    for (const auto& key : preferences.keys()) {
        if (!acceptsKey(key)) continue;
        const auto value = preferences.getString(key);
        if (!value) continue;
        const QString text = value->trimmed();
        // Only objects and arrays are checked, so plain text such as "dark" isn't reported as
        // corrupt.
        if (!text.startsWith(u'{') && !text.startsWith(u'[')) continue;
        try {
            [[maybe_unused]] const Json decoded = Json::parse(toStd(text));
        } catch (const Json::parse_error& error) {
            found.push_back(
                record(IntegrityKind::corruptCache, QStringLiteral("prefs:") + key, QString::fromUtf8(error.what())));
        }
    }
    return found;
}

IntegrityIssue DataIntegrityService::record(IntegrityKind kind, QString source, QString message) {
    IntegrityIssue issue{kind, std::move(source), std::move(message), clock_.now()};
    issues_.push_back(issue);
    // Drops the oldest issues once the capacity is exceeded. The caller gets its own copy, which
    // this doesn't affect.
    while (issues_.size() > static_cast<std::size_t>(issueCapacity))
        issues_.pop_front();
    EnterpriseLogger::warning(issue.message,
                              Json{{"kind", toStd(integrityKindName(kind))}, {"source", toStd(issue.source)}});
    return issue;
}

} // namespace morvik
