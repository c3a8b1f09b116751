#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik {

// The cache's key texts. Module caches are kept per school, so one machine that serves several
// schools (or a super administrator previewing one) never reads another school's lists.
class CacheKeys {
public:
    static inline const QString dashboard = QStringLiteral("cache.dashboard");
    static inline const QString students = QStringLiteral("cache.students");
    static inline const QString teachers = QStringLiteral("cache.teachers");
    static inline const QString attendance = QStringLiteral("cache.attendance");
    static inline const QString fees = QStringLiteral("cache.fees");
    static inline const QString results = QStringLiteral("cache.results");
    static inline const QString settings = QStringLiteral("cache.settings");
    static inline const QString homework = QStringLiteral("cache.homework");
    static inline const QString messages = QStringLiteral("cache.messages");
    // The marks locks last read online, by lock document id (not a module cache).
    static inline const QString marksLocks = QStringLiteral("cache.marksLocks");

    // "<namespace>::<school id>".
    static QString schoolScoped(const QString& moduleNamespace, const QString& schoolId);
    // The nine module namespaces, dashboard first.
    static const QStringList& moduleNamespaces();
    // True for a key made by `schoolScoped` with one of the module namespaces above.
    static bool isModuleCacheKey(const QString& key);
};

} // namespace morvik
