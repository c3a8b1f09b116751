/*
 * Writes a JSON record as one line of log text, with the keys in the object's own iteration order.
 */
#include "app/core/utils/record_text.h"

#include <QtCore/QStringList>

namespace morvik {

QString recordLogText(const QString& recordName, const Json& fields) {
    QStringList parts;
    for (const auto& [key, value] : fields.items())
        parts << fromStd(key) + QStringLiteral(": ") + jsonValueText(value);
    return recordName + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

} // namespace morvik
