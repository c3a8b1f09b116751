/*
 * Builds the per-school cache keys and recognises them again by their prefix.
 */
#include "app/core/cache/cache_keys.h"

namespace morvik {

QString CacheKeys::schoolScoped(const QString& moduleNamespace, const QString& schoolId) {
    return moduleNamespace + QStringLiteral("::") + schoolId;
}

const QStringList& CacheKeys::moduleNamespaces() {
    static const QStringList namespaces{dashboard, students, teachers, attendance, fees,
                                        results,   settings, homework, messages};
    return namespaces;
}

bool CacheKeys::isModuleCacheKey(const QString& key) {
    const QString separator = QStringLiteral("::");
    const qsizetype end = key.indexOf(separator);
    // For "cache.fees::s1" `end` is 10 and the prefix "cache.fees" is looked up; without a
    // separator `end` is -1 and the answer is false.
    return end > 0 && moduleNamespaces().contains(key.left(end));
}

} // namespace morvik
