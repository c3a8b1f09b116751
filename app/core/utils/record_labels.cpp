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

QString recordLabelOnceRead(const RecordLabels* labels, bool readFailed, const QString& id, const QString& noun) {
    // Labels at hand win over `readFailed`, so a failed read does not hide names that are there.
    if (labels) return recordLabelOf(*labels, id, noun);
    if (readFailed) return noun + QStringLiteral(" name unavailable");
    return QStringLiteral("Loading ") + noun.toLower() + QStringLiteral("\u2026");
}

QString recordsQuestion(const QString& verb, const QStringList& labels, const QString& singular, const QString& plural,
                        const QString& qualifier) {
    constexpr qsizetype namedAtMost = 5;
    const qsizetype count = labels.size();
    QString text = verb + u' ' + QString::number(count) + u' ' + (count == 1 ? singular : plural);
    if (!qualifier.isEmpty()) text += u' ' + qualifier;
    // Without labels the question ends after the count, with the plural noun and no dangling
    // colon.
    if (count == 0) return text + u'?';
    // A shorter list is taken whole; of seven labels five are named, followed by "and 2 more".
    text += QStringLiteral(": ") + labels.mid(0, namedAtMost).join(QStringLiteral(", "));
    if (count > namedAtMost) text += QStringLiteral(" and %1 more").arg(count - namedAtMost);
    return text + u'?';
}

} // namespace morvik
