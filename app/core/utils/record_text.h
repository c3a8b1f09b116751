#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QString>

namespace morvik {

// The log form of a record from its JSON object: the record's name and, in parentheses, every key in
// order as "key: value" (values as jsonValueText), separated by ", ".
QString recordLogText(const QString& recordName, const Json& fields);

} // namespace morvik
