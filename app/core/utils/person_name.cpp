/*
 * Composes a person's full name and tests a name or code against a list's search text.
 */
#include "app/core/utils/person_name.h"

namespace morvik {

QString personFullName(const QString& firstName, const std::optional<QString>& middleName, const QString& lastName) {
    QString name = firstName;
    if (middleName && !middleName->isEmpty()) name += u' ' + *middleName;
    return name + u' ' + lastName;
}

bool nameOrCodeMatches(const QString& fullName, const QString& code, const std::optional<QString>& searchQuery) {
    // An empty search text counts as no search, so clearing the search shows every record again.
    if (!searchQuery || searchQuery->isEmpty()) return true;
    const QString needle = searchQuery->toLower();
    return fullName.toLower().contains(needle) || code.toLower().contains(needle);
}

} // namespace morvik
