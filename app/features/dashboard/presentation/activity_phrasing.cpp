/*
 * Rewrites a transport assignment's audit line as a readable sentence. phrasedActivity splits the
 * line into fields, asks the ActivityNames callbacks for the student and the route, and adds the
 * fee when it can be parsed. activityNamesOf supplies callbacks that read the document database on
 * each call.
 */
#include "app/features/dashboard/presentation/activity_phrasing.h"

#include "app/core/utils/money_input.h"
#include "app/core/utils/money_text.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/transport/data/transport_collections.h"
#include "app/features/transport/data/transport_record_json.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

namespace morvik {

namespace {

// An audit line's parts: the record id it opens with and its "key=value" words.
struct ActivityPhrasingDetails {
    QString subject;
    QHash<QString, QString> fields;
};

// Splits at spaces, so a value cannot contain one: "A1 student=S7 route=R3" gives the subject "A1"
// and two fields. A key given twice keeps its last value.
ActivityPhrasingDetails activityPhrasingDetailsOf(const QString& details) {
    ActivityPhrasingDetails parts;
    const QStringList words = details.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype index = 0; index < words.size(); ++index) {
        const qsizetype equals = words[index].indexOf(u'=');
        // The first equals sign divides the word, so "a=b=c" is "a" with the value "b=c"; a word
        // that starts with one has no key and is no field.
        if (equals > 0)
            parts.fields.insert(words[index].left(equals), words[index].mid(equals + 1));
        else if (index == 0)
            parts.subject = words[index];
    }
    return parts;
}

QString activityPhrasingNameOf(const std::function<std::optional<QString>(const QString&)>& resolve,
                               const QString& id) {
    // An empty std::function would throw when called, so a missing resolver counts as a name not
    // found and the id is shown.
    const std::optional<QString> name = resolve ? resolve(id) : std::nullopt;
    return name ? *name : id;
}

} // namespace

// The callbacks hold `documents` by reference, so the database must outlive the returned names.
// Nothing is cached: naming the same student twice reads the record twice.
ActivityNames activityNamesOf(DocumentDatabase& documents) {
    return {.student = [&documents](const QString& id) -> std::optional<QString> {
                const auto document = documents.collection(collections::students).doc(id).get();
                if (!document || !document->exists()) return std::nullopt;
                const FailureOr<Student> student = studentFromDocument(*document);
                return student ? std::optional(student->label()) : std::nullopt;
            },
            .route = [&documents](const QString& id) -> std::optional<QString> {
                const auto document = documents.collection(collections::transportRoutes).doc(id).get();
                if (!document || !document->exists()) return std::nullopt;
                const FailureOr<TransportRoute> route = transportRouteFromDocument(*document);
                // A blank route name counts as none, so the sentence shows the id and not a gap.
                return route && !route->routeName.trimmed().isEmpty() ? std::optional(route->routeName.trimmed())
                                                                      : std::nullopt;
            }};
}

ActivityItem phrasedActivity(ActivityItem item, const ActivityNames& names) {
    // Exact match on the action; anything else returns before its description is parsed.
    if (item.title != QLatin1String("transport.assign")) return item;
    const ActivityPhrasingDetails details = activityPhrasingDetailsOf(item.description);
    QString sentence = activityPhrasingNameOf(names.student, details.fields.value(QStringLiteral("student"))) +
                       QStringLiteral(" to ") +
                       activityPhrasingNameOf(names.route, details.fields.value(QStringLiteral("route")));
    // A fee that does not parse only drops the amount; the rest of the sentence stands.
    if (const std::optional<Money> fee = parseSignedMoneyInput(details.fields.value(QStringLiteral("fee"))))
        sentence += QStringLiteral(", ") + moneyText(*fee) + QStringLiteral(" a month");
    item.title = QStringLiteral("Transport assigned");
    item.description = sentence;
    return item;
}

} // namespace morvik
