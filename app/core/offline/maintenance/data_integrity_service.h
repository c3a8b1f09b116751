#pragma once

#include "app/core/enterprise/preferences_opener.h"
#include "morvik/platform/clock.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <deque>
#include <functional>
#include <vector>

namespace morvik {

enum class IntegrityKind { corruptCache, scanFailed };

QString integrityKindName(IntegrityKind kind);

struct IntegrityIssue {
    IntegrityKind kind = IntegrityKind::corruptCache;
    QString source;
    QString message;
    QDateTime foundAt;

    bool operator==(const IntegrityIssue&) const = default;
};

// Looks for stored JSON that no longer decodes, and remembers the newest issues it found. It only
// reports: what it finds stays as it is.
class DataIntegrityService {
public:
    static constexpr int issueCapacity = 200;

    explicit DataIntegrityService(PreferencesOpener openPreferences = openApplicationPreferences,
                                  const Clock& clock = Clock::system());

    // Decodes every text preference whose key the filter accepts and that looks like a JSON object
    // or list; gives the ones that do not decode. A scan that cannot run is recorded, not given.
    std::vector<IntegrityIssue> scanPreferences(const std::function<bool(const QString& key)>& acceptsKey);

    const std::deque<IntegrityIssue>& issues() const { return issues_; }

private:
    std::vector<IntegrityIssue> scan(PreferencesStore& preferences,
                                     const std::function<bool(const QString& key)>& acceptsKey);
    IntegrityIssue record(IntegrityKind kind, QString source, QString message);

    PreferencesOpener openPreferences_;
    const Clock& clock_;
    std::deque<IntegrityIssue> issues_;
};

} // namespace morvik
