#pragma once

#include "morvik/platform/platform_result.h"
#include "morvik/platform/plugin_registry.h"

#include <QtCore/QString>

namespace morvik {

// Seals a school's secrets (a provider key) for keeping in a shared store: the sealed text reveals
// nothing of the secret, and it opens only for the school and the key reference it was sealed for, so a
// sealed value copied to another school's record or another reference opens to nothing.
class SecretSealerPlugin : public Plugin {
public:
    // The sealed text of `secret` for the school ("global" for the platform) under `reference`
    // ("gemini_api_key").
    virtual PlatformResult<QString> seal(const QString& schoolId, const QString& reference,
                                         const QString& secret) const = 0;
    // The secret `sealed` holds. "permission-denied" when it was sealed for another school or reference, or
    // under another key; "data-loss" when it is no sealed text.
    virtual PlatformResult<QString> open(const QString& schoolId, const QString& reference,
                                         const QString& sealed) const = 0;
};

} // namespace morvik
