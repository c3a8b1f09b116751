#pragma once

#include "morvik/platform/secret_sealer_plugin.h"

#include <optional>
#include <vector>

namespace morvik::testing {

// A sealer that keeps what it seals in memory and hands out opaque tokens ("fake-sealed:<n>"); a token
// opens only for the school and reference it was made for. `refusal`, when set, fails every seal.
class FakeSecretSealer final : public SecretSealerPlugin {
public:
    std::optional<PlatformError> refusal;

    PlatformResult<QString> seal(const QString& schoolId, const QString& reference,
                                 const QString& secret) const override {
        if (refusal) return *refusal;
        sealed_.push_back({schoolId, reference, secret});
        return QStringLiteral("fake-sealed:%1").arg(sealed_.size() - 1);
    }

    PlatformResult<QString> open(const QString& schoolId, const QString& reference,
                                 const QString& sealed) const override {
        bool number = false;
        const qsizetype index = sealed.section(u':', 1).toLongLong(&number);
        if (!sealed.startsWith(QStringLiteral("fake-sealed:")) || !number || index < 0 ||
            index >= static_cast<qsizetype>(sealed_.size()))
            return PlatformError(QStringLiteral("data-loss"), QStringLiteral("Not a sealed value"));
        const Entry& entry = sealed_[static_cast<size_t>(index)];
        if (entry.schoolId != schoolId || entry.reference != reference)
            return PlatformError(errorCodes::permissionDenied, QStringLiteral("sealed for another school or key"));
        return entry.secret;
    }

    int sealCount() const { return static_cast<int>(sealed_.size()); }

private:
    struct Entry {
        QString schoolId;
        QString reference;
        QString secret;
    };
    mutable std::vector<Entry> sealed_;
};

} // namespace morvik::testing
