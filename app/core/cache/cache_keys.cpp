#include "app/core/cache/cache_keys.h"

namespace morvik {

QString CacheKeys::schoolScoped(const QString& moduleNamespace, const QString& schoolId) {
    return moduleNamespace + QStringLiteral("::") + schoolId;
}

} // namespace morvik
