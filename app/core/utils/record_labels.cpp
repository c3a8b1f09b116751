#include "app/core/utils/record_labels.h"

namespace morvik {

QString personLabel(const QString& fullName, const QString& code) {
    const QString trimmed = code.trimmed();
    return trimmed.isEmpty() ? fullName : fullName + QStringLiteral(" (") + trimmed + u')';
}

QString recordLabelOf(const RecordLabels& labels, const QString& id, const QString& noun) {
    const auto found = labels.constFind(id);
    return found != labels.constEnd() ? *found : noun + QStringLiteral(" not found (") + id + u')';
}

} // namespace morvik
