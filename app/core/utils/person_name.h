#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

// A person's full name as the registers show it: the first name, the middle name when present and not
// empty, and the last name, joined by single blanks. Not trimmed: an empty first name leaves a leading
// blank.
QString personFullName(const QString& firstName, const std::optional<QString>& middleName, const QString& lastName);

// A register list's search: whether the lower-cased full name or code contains the lower-cased search
// text, untrimmed; true without a search text.
bool nameOrCodeMatches(const QString& fullName, const QString& code, const std::optional<QString>& searchQuery);

} // namespace morvik
