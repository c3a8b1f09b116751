/*
 * Reads and writes notices through one CloudRegisterDocuments, whose rules are fixed when the
 * repository is built. The full list and the page share the filters that listQuery derives from
 * the school in effect and the wanted type, and both turn their snapshot into notices in
 * noticesOf. Marking as read checks the notice by id, adds the receipt and reads the notice again.
 * Creation settles on a school first, then stores the document together with that school. The
 * access sources are asked anew within the calls, so a change of school or user shows at the next
 * call.
 */
#include "app/features/communication/data/communication_repository_impl.h"

#include "app/features/communication/data/notice_dto.h"

#include "app/features/communication/data/communication_collections.h"

#include <algorithm>

namespace morvik {

namespace {

CloudRegisterRules noticeRegisterRules() {
    CloudRegisterRules rules;
    rules.collection = collections::notices;
    // getNoticePage returns this failure too, when the notice that ended the previous page no
    // longer exists.
    rules.notFound = ServerFailure(QStringLiteral("Notice not found"));
    rules.writers = {AppPermission::communicationsView, AppPermission::communicationsManage};
    // The stores publish their low-stock notices.
    rules.creators = {AppPermission::inventoryManage};
    rules.listScope = ListScope::queryFilters;
    rules.byIdSchoolCheck = ByIdSchoolCheck::schoolInEffect;
    // The school comes with the notice's document (noticeToDocument).
    rules.schoolOnCreate = SchoolOnCreate::fromRecordOfSchoolInEffect;
    rules.archivable = false;
    // A notice's document holds its own fields and its school only.
    rules.stampsTimes = false;
    // getNoticePage dereferences this order without a check, so it must stay set for as long as
    // pages are read.
    rules.orderBy = CloudRegisterOrder{QStringLiteral("date"), Query::Direction::descending};
    return rules;
}

} // namespace

CommunicationRepositoryImpl::CommunicationRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : documents_(std::move(database), std::move(access), noticeRegisterRules()) {}

// Two outcomes must be kept apart: no query at all means the reader may see nothing, while a query
// without filters matches the notices of every school. Callers answer the first with an empty list
// and never send it to the database.
std::optional<CloudRegisterListQuery>
CommunicationRepositoryImpl::listQuery(const CommunicationQueryParams& params) const {
    CloudRegisterListQuery query;
    if (const std::optional<QString> school = documents_.access().school()) {
        query.equalTo.emplace_back(documents_.rules().schoolField, *school);
    } else {
        const std::optional<AppUser> user = documents_.access().signedInUser();
        // Only a signed-in super administrator passes here without a school filter. Returning an
        // empty query for the others would show them all schools' notices.
        if (!user || user->role != UserRole::superAdmin) return std::nullopt;
    }
    // The type narrows the school filter and does not replace it: with school "s1" and type
    // "Event" a notice must match both.
    if (params.type) query.equalTo.emplace_back(QStringLiteral("type"), *params.type);
    return query;
}

// One document that cannot be read fails the whole list, so a caller never gets a list with
// notices silently left out.
FailureOr<std::vector<Notice>> CommunicationRepositoryImpl::noticesOf(const QuerySnapshot& snapshot) {
    std::vector<Notice> notices;
    notices.reserve(static_cast<std::size_t>(snapshot.size()));
    for (const DocumentSnapshot& document : snapshot) {
        FailureOr<Notice> notice = noticeFromDocument(document);
        if (!notice) return notice.failure();
        notices.push_back(std::move(*notice));
    }
    return notices;
}

FailureOr<std::vector<Notice>> CommunicationRepositoryImpl::getNotices(const CommunicationQueryParams& params) {
    const std::optional<CloudRegisterListQuery> query = listQuery(params);
    // Having no school in reach is an empty list, not a failure.
    if (!query) return std::vector<Notice>{};
    auto snapshot = documents_.list(*query);
    if (!snapshot) return snapshot.failure();
    return noticesOf(*snapshot);
}

// Builds the page directly on the collection, because the cursor and the limit are added to the
// query here. The filters and the order must match from page to page, or the cursor would point
// into a different list.
FailureOr<std::vector<Notice>> CommunicationRepositoryImpl::getNoticePage(const CommunicationQueryParams& params,
                                                                          const std::optional<QString>& afterId,
                                                                          int limit) {
    const std::optional<CloudRegisterListQuery> query = listQuery(params);
    if (!query) return std::vector<Notice>{};
    Query page = documents_.collection();
    for (const auto& [field, value] : query->equalTo)
        page = page.whereEqualTo(field, value);
    const CloudRegisterOrder& order = *documents_.rules().orderBy;
    // A limit of zero or less is raised to one: 0 asks for one notice, 20 for twenty.
    page = page.orderBy(order.field, order.direction).limit(std::max(limit, 1));
    if (afterId) {
        // The page before ended on this notice; a notice gone since cannot say where the list goes on.
        auto last = documents_.collection().doc(*afterId).get();
        if (!last) return failureOf(last.error());
        if (!last->exists()) return documents_.rules().notFound;
        // The cursor is exclusive: the page starts with the notice behind the last one shown, so
        // that one is not repeated.
        page = page.startAfter(*last);
    }
    auto snapshot = page.get();
    if (!snapshot) return failureOf(snapshot.error());
    return noticesOf(*snapshot);
}

FailureOr<Notice> CommunicationRepositoryImpl::getNoticeById(const QString& id) {
    auto document = documents_.byId(id);
    if (!document) return document.failure();
    return noticeFromDocument(*document);
}

FailureOr<Notice> CommunicationRepositoryImpl::markAsRead(const QString& id) {
    // Every reader of the school records their own receipt, which is all the database lets a reader
    // change of a notice: no writer's permission is asked, only that the notice is of the school.
    if (auto document = documents_.byId(id); !document) return document.failure();
    // The user is read only after the notice has passed the check by id, so a refused or missing
    // notice ends the call before anything is written.
    const std::optional<AppUser> user = documents_.access().signedInUser();
    const QString reader = user ? user->uid : QString();
    DocumentMap receipt;
    // A union adds the reader only when absent, so marking the same notice twice leaves one
    // receipt, and receipts that other readers add at the same time are not overwritten as they
    // would be by writing back a whole list.
    receipt.set(QStringLiteral("readReceipts"), FieldValue::arrayUnion({DocumentValue(reader)}));
    if (auto updated = documents_.collection().doc(id).update(receipt); !updated) return failureOf(updated.error());
    // The second read gives the caller the stored notice with the new receipt in it.
    return getNoticeById(id);
}

FailureOr<Notice> CommunicationRepositoryImpl::createNotice(const Notice& notice) {
    const std::optional<QString> school = documents_.access().school();
    // An empty school text counts as no school, just like an absent one.
    if (!school || school->isEmpty()) return noSchoolInEffect();
    return createNoticeOfSchool(notice, *school);
}

// Also called directly, with a school other than the one createNotice would choose, hence its own
// check for an empty id. The school is passed twice: once inside the document and once to the
// register.
FailureOr<Notice> CommunicationRepositoryImpl::createNoticeOfSchool(const Notice& notice, const QString& schoolId) {
    if (schoolId.isEmpty()) return noSchoolInEffect();
    auto id = documents_.create(noticeToDocument(notice, schoolId), schoolId);
    if (!id) return id.failure();
    // The result is the caller's notice with the new id filled in. It is not read back from the
    // database.
    Notice stored = notice;
    stored.id = *id;
    return stored;
}

FailureOr<void> CommunicationRepositoryImpl::deleteNotice(const QString& id) {
    return documents_.remove(id);
}

} // namespace morvik
