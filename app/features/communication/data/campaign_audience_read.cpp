/*
 * Reads a school's classes, sections and users page by page and turns them into sorted lists of
 * ids and labels. The constructor sets up one source per collection, step adds a page to the
 * current source, and result tells the sources apart by their position. Classes are sorted first,
 * since the sections take both their order and their label prefix from them. Call result once step
 * has returned true, as it works on whatever has been gathered by then.
 */
#include "app/features/communication/data/campaign_audience_read.h"

#include "app/features/school_structure/data/school_structure_collections.h"
#include "morvik/platform/collection_names.h"

#include <QtCore/QCollator>
#include <QtCore/QHash>

#include <algorithm>

namespace morvik {

namespace {

// A missing field, a value of another type and a text of blanks all come out empty, which is what
// nameOr tests for.
QString audienceText(const DocumentSnapshot& document, const char* field) {
    const DocumentValue* value = document.data().find(QString::fromLatin1(field));
    return value && value->isText() ? value->toText().trimmed() : QString();
}

// A record without a number counts as 0 and so sorts ahead of one with order 1; fractions are cut
// off, so 2.7 counts as 2.
qint64 audienceOrder(const DocumentSnapshot& document) {
    const DocumentValue* value = document.data().find(QStringLiteral("displayOrder"));
    return value && value->isNumber() ? static_cast<qint64>(value->toNumber()) : 0;
}

// A record's name, or its id where it has none, so that nothing offered is blank.
QString nameOr(const QString& name, const QString& id) {
    return name.isEmpty() ? id : name;
}

// The outer trim drops the joining space when one name is missing: "Ann" with no last name and the
// role "teacher" gives "Ann (teacher)".
QString userName(const DocumentSnapshot& user) {
    const QString name =
        (audienceText(user, "firstName") + QLatin1Char(' ') + audienceText(user, "lastName")).trimmed();
    const QString shown = nameOr(name.isEmpty() ? audienceText(user, "email") : name, user.id());
    const QString role = audienceText(user, "role");
    return role.isEmpty() ? shown : shown + QStringLiteral(" (") + role + QLatin1Char(')');
}

} // namespace

CampaignAudienceRead::CampaignAudienceRead(const DocumentDatabase& database, std::optional<QString> schoolId) {
    // Without sources the first step returns true at once and result gives an empty audience.
    if (!schoolId || schoolId->isEmpty()) return;
    // The order is fixed: result takes classes from index 0, sections from 1 and users from 2.
    for (const QString& collection : {collections::classes, collections::sections, collections::users})
        sources_.push_back(
            {DocumentPages(database.collection(collection).whereEqualTo(QStringLiteral("schoolId"), *schoolId)), {}});
}

bool CampaignAudienceRead::step() {
    if (failure_ || current_ >= sources_.size()) return true;
    Source& source = sources_[current_];
    const PlatformResult<QuerySnapshot> page = source.pages.next();
    if (!page) {
        failure_ = failureOf(page.error());
        return true;
    }
    for (const DocumentSnapshot& document : *page)
        source.documents.push_back(document);
    if (source.pages.finished()) ++current_;
    return current_ >= sources_.size();
}

FailureOr<CampaignAudience> CampaignAudienceRead::result() const {
    if (failure_) return *failure_;
    CampaignAudience audience;
    if (sources_.empty()) return audience;
    QCollator byName;
    // Runs of digits compare as numbers, so "Class 2" comes before "Class 10".
    byName.setNumericMode(true);
    byName.setCaseSensitivity(Qt::CaseInsensitive);

    std::vector<DocumentSnapshot> classes = sources_[0].documents;
    std::ranges::stable_sort(classes, [&byName](const DocumentSnapshot& a, const DocumentSnapshot& b) {
        if (audienceOrder(a) != audienceOrder(b)) return audienceOrder(a) < audienceOrder(b);
        return byName.compare(audienceText(a, "name"), audienceText(b, "name")) < 0;
    });
    QHash<QString, qsizetype> classAt;
    for (const DocumentSnapshot& schoolClass : classes) {
        // The map's size before the insert is the position this class takes in audience.classes, 0
        // for the first.
        classAt.insert(schoolClass.id(), classAt.size());
        audience.classes.push_back({schoolClass.id(), nameOr(audienceText(schoolClass, "name"), schoolClass.id())});
    }

    std::vector<DocumentSnapshot> sections = sources_[1].documents;
    // A section of an unknown class gets the number of classes, one past the last position. With 3
    // classes that is 3, so it sorts behind the others and shows its raw class id as prefix.
    const auto classOf = [&classAt](const DocumentSnapshot& section) {
        return classAt.value(audienceText(section, "classId"), classAt.size());
    };
    std::ranges::stable_sort(sections, [&](const DocumentSnapshot& a, const DocumentSnapshot& b) {
        if (classOf(a) != classOf(b)) return classOf(a) < classOf(b);
        return byName.compare(audienceText(a, "name"), audienceText(b, "name")) < 0;
    });
    for (const DocumentSnapshot& section : sections) {
        const qsizetype at = classOf(section);
        const QString className = at < qsizetype(audience.classes.size()) ? audience.classes[std::size_t(at)].name
                                                                          : audienceText(section, "classId");
        audience.sections.push_back({section.id(), className + QStringLiteral(" \u2013 ") +
                                                       nameOr(audienceText(section, "name"), section.id())});
    }

    for (const DocumentSnapshot& user : sources_[2].documents)
        audience.users.push_back({user.id(), userName(user)});
    std::ranges::stable_sort(audience.users, [&byName](const NamedChoice& a, const NamedChoice& b) {
        return byName.compare(a.name, b.name) < 0;
    });
    return audience;
}

} // namespace morvik
