#include "app/features/hr/data/hr_repository.h"

#include "app/core/session/require_permission.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/hr/data/leave_documents.h"
#include "app/features/hr/domain/hr_access.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

LeaveBalance restoredLeaveBalance(LeaveBalance balance, LeaveType type, double days) {
    switch (LeaveTypeX::bucket(type)) {
    case LeaveBucket::casual:
        balance.casual += days;
        break;
    case LeaveBucket::medical:
        balance.medical += days;
        break;
    case LeaveBucket::earned:
        balance.earned += days;
        break;
    case LeaveBucket::compOff:
        balance.compOff += days;
        break;
    case LeaveBucket::none:
        break;
    }
    return balance;
}

QString leaveDecisionTitle(LeaveRequestStatus status) {
    if (status == LeaveRequestStatus::approved) return QStringLiteral("Leave Approved");
    if (status == LeaveRequestStatus::rejected) return QStringLiteral("Leave Rejected");
    return QStringLiteral("Leave Updated");
}

// What a decision read of the request as it was stored at the moment of the decision.
struct StoredLeaveDecision {
    QString schoolId;
    QString employeeId;
    std::optional<QString> userId;
    std::optional<LeaveRequest> request;
};

// The calendar days a request covers, first and last (a range given backwards read forwards).
std::pair<QDate, QDate> leaveCalendarDays(const LeaveRequest& request) {
    const QDate from = request.fromDate.toLocalTime().date();
    const QDate to = request.toDate.toLocalTime().date();
    return from <= to ? std::pair(from, to) : std::pair(to, from);
}

// Whether a request still counts against the days it names: awaiting a decision or approved.
bool leaveIsLive(LeaveRequestStatus status) {
    return status == LeaveRequestStatus::pending || status == LeaveRequestStatus::forwarded ||
           status == LeaveRequestStatus::approved;
}

// The refusal of `request` for the first live one of `others` (another request) that shares a day with it.
std::optional<Failure> leaveOverlapRefusal(const LeaveRequest& request, const std::vector<LeaveRequest>& others) {
    const auto [first, last] = leaveCalendarDays(request);
    const LeaveRequest* clash = nullptr;
    for (const LeaveRequest& other : others) {
        if (other.id == request.id || !leaveIsLive(other.status)) continue;
        const auto [otherFirst, otherLast] = leaveCalendarDays(other);
        if (otherFirst > last || first > otherLast) continue;
        if (!clash || otherFirst < leaveCalendarDays(*clash).first) clash = &other;
    }
    if (!clash) return std::nullopt;
    return ServerFailure(QStringLiteral("Overlaps the leave of %1 to %2")
                             .arg(abbreviatedDateText(clash->fromDate), abbreviatedDateText(clash->toDate)));
}

// The id of an employee's `number`th leave request.
QString countedLeaveRequestId(const QString& employeeId, qsizetype number) {
    return QStringLiteral("%1-L%2").arg(employeeId).arg(number);
}

} // namespace

FailureOr<std::vector<LeaveRequest>> HrRepository::employeeLeaves(const QString& school, const QString& employeeId,
                                                                  const std::optional<QString>& userId) const {
    Query query = database_.collection(collections::hrLeaveRequests)
                      .whereEqualTo(QStringLiteral("schoolId"), school)
                      .whereEqualTo(QStringLiteral("employeeId"), employeeId);
    if (userId) query = query.whereEqualTo(QStringLiteral("userId"), *userId);
    const auto read = query.get();
    if (!read) return ServerFailure(read.error().message());
    std::vector<LeaveRequest> requests;
    requests.reserve(static_cast<size_t>(read->size()));
    for (const DocumentSnapshot& document : *read) {
        FailureOr<LeaveRequest> request = leaveRequestFromDocument(document, clock_);
        if (!request) return request.failure();
        requests.push_back(std::move(*request));
    }
    return requests;
}

Subscription HrRepository::watchLeaves(HrListener<std::vector<LeaveRequest>> listener,
                                       const std::optional<QString>& userId, const LeaveListQuery& list) const {
    const FailureOr<QString> school = this->school();
    if (!school) {
        listener(school.failure());
        return Subscription();
    }
    Query query = database_.collection(collections::hrLeaveRequests).whereEqualTo(QStringLiteral("schoolId"), *school);
    if (userId) query = query.whereEqualTo(QStringLiteral("userId"), *userId);
    // A school's read of every status that comes back short of its limit held every request: a copy it
    // did not hold is of a request gone from the cloud. A copy missing from a read of one status may
    // have changed status, and the copies keep no account: such reads replace copies but remove none.
    std::optional<HrCopyScope> scope;
    if (!userId && !list.status) scope = HrCopyScope{*school, {}};
    if (list.status) query = query.whereEqualTo(QStringLiteral("status"), LeaveRequestStatusX::name(*list.status));
    return query.orderBy(QStringLiteral("createdAt"), Query::Direction::descending)
        .limit(list.limit)
        .addSnapshotListener([listener = std::move(listener), &clock = clock_, cache = cache_, scope,
                              limit = list.limit](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot) return listener(ServerFailure(snapshot.error().message()));
            std::vector<LeaveRequest> requests;
            requests.reserve(static_cast<size_t>(snapshot->size()));
            for (const DocumentSnapshot& document : *snapshot) {
                FailureOr<LeaveRequest> request = leaveRequestFromDocument(document, clock);
                if (!request) return listener(request.failure());
                requests.push_back(std::move(*request));
            }
            // The copies serve this machine's reports; failing to refresh them does not fail the list.
            if (cache) (void)cache->followLeaves(requests, snapshot->size() < limit ? scope : std::nullopt);
            listener(std::move(requests));
        });
}

FailureOr<QString> HrRepository::applyLeave(const LeaveRequest& request) {
    const FailureOr<QString> school = this->school();
    if (!school) return school.failure();
    const std::optional<AppUser> user = options_.access.signedInUser();
    const bool ownRequest = user && request.userId && *request.userId == user->uid;
    if (auto allowed = requireHrWrite(user, HrArea::leaveRequests, ownRequest); !allowed) return allowed.failure();
    LeaveRequest stored = request;
    stored.schoolId = *school;
    if (stored.userId && stored.userId->isEmpty()) stored.userId.reset();
    if (stored.employeeId.contains(QLatin1Char('/'))) return ServerFailure(QStringLiteral("Invalid employee id"));
    DocumentMap document = leaveRequestToDocument(stored);
    // A request for an employee without a linked account belongs to no account.
    if (!stored.userId) document.remove(QStringLiteral("userId"));
    // A reader of the account's own requests sees only those: the overlap and the count are of them.
    std::optional<QString> own;
    if (user && hrListReach(user, HrArea::leaveRequests) != HrListReach::schoolWide) own = user->uid;
    const CollectionReference requests = database_.collection(collections::hrLeaveRequests);
    std::optional<Failure> refusal;
    const auto committed = database_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        refusal.reset();
        // The id an earlier attempt chose may be another desk's request by now.
        stored.id.clear();
        const auto storeUnder = [&](const DocumentReference& reference) -> PlatformResult<void> {
            stored.id = reference.id();
            transaction.set(reference, document);
            return {};
        };
        if (stored.employeeId.isEmpty()) return storeUnder(requests.doc());
        FailureOr<std::vector<LeaveRequest>> held = employeeLeaves(*school, stored.employeeId, own);
        if (!held) {
            refusal = held.failure();
            return {};
        }
        if ((refusal = leaveOverlapRefusal(stored, *held))) return {};
        // A reader of their own requests may not look for a number that is free (a missing request is
        // nobody's): theirs goes under a new id, and the approval, which reads the balance it writes,
        // is where two of their requests stored at once meet.
        if (own) return storeUnder(requests.doc());
        // The next free number from the count on: a request stored meanwhile under the same number
        // changes what this one read, and the transaction runs again over it.
        for (qsizetype number = qsizetype(held->size()) + 1;; ++number) {
            const DocumentReference reference = requests.doc(countedLeaveRequestId(stored.employeeId, number));
            const auto taken = transaction.get(reference);
            if (!taken) return taken.error();
            if (!taken->exists()) return storeUnder(reference);
        }
    });
    if (!committed) return ServerFailure(committed.error().message());
    if (refusal) return *refusal;
    if (cache_) {
        if (auto mirrored = cache_->putLeave(stored, stored.id); !mirrored) return mirrored.failure();
        const Json payload{{"id", toStd(stored.id)}, {"schoolId", toStd(stored.schoolId)}};
        if (auto queued = cache_->enqueueMutation(stored.id, collections::hrLeaveRequests, QStringLiteral("create"),
                                                  payload, stored.schoolId);
            !queued)
            return queued.failure();
    }
    log(QStringLiteral("leave.apply"),
        QStringLiteral("Leave %1 for %2 days=%3")
            .arg(LeaveTypeX::name(stored.type), stored.employeeName, leaveDaysText(stored.days)));
    return stored.id;
}

FailureOr<void> HrRepository::decideLeave(const QString& approverId, const QString& requestId,
                                          LeaveRequestStatus status) {
    if (auto allowed = requirePermission(options_.access.signedInUser(), AppPermission::leaveApprove); !allowed)
        return allowed.failure();
    const FailureOr<QString> school = this->school();
    if (!school) return school.failure();
    const DocumentReference request = database_.collection(collections::hrLeaveRequests).doc(requestId);
    const CollectionReference balances = database_.collection(collections::hrLeaveBalances);
    StoredLeaveDecision decided;
    std::optional<Failure> refusal;
    const auto committed = database_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        refusal.reset();
        const auto stored = transaction.get(request);
        if (!stored) return stored.error();
        if (!stored->exists() || stored->data().isEmpty()) {
            refusal = ServerFailure(QStringLiteral("Leave request not found"));
            return {};
        }
        const DocumentValue oldStatus = stored->get(QStringLiteral("status"));
        const bool wasApproved = (oldStatus.isText() ? oldStatus.toText() : QStringLiteral("pending")) ==
                                 LeaveRequestStatusX::name(LeaveRequestStatus::approved);
        const DocumentValue employee = stored->get(QStringLiteral("employeeId"));
        decided.employeeId = employee.isText() ? employee.toText() : QString();
        const DocumentValue storedDays = stored->get(QStringLiteral("days"));
        const double days = storedDays.isNumber() ? storedDays.toNumber() : 1.0;
        const DocumentValue storedType = stored->get(QStringLiteral("type"));
        const LeaveType type = LeaveTypeX::parse(storedType.isText() ? storedType.toText() : QString());
        const DocumentValue storedSchool = stored->get(QStringLiteral("schoolId"));
        decided.schoolId = storedSchool.isText() ? storedSchool.toText() : QString();
        const DocumentValue storedUser = stored->get(QStringLiteral("userId"));
        decided.userId =
            storedUser.isText() && !storedUser.toText().isEmpty() ? std::optional(storedUser.toText()) : std::nullopt;

        FailureOr<LeaveRequest> read = leaveRequestFromDocument(*stored, clock_);
        if (!read) {
            refusal = read.failure();
            return {};
        }
        decided.request = std::move(*read);

        const bool deduct = status == LeaveRequestStatus::approved && !wasApproved;
        if (deduct && !decided.employeeId.isEmpty()) {
            // Every approval writes the employee's balance, so two approvals at once meet there and the
            // second reads the first one's approved request when it runs again.
            FailureOr<std::vector<LeaveRequest>> held = employeeLeaves(*school, decided.employeeId, std::nullopt);
            if (!held) {
                refusal = held.failure();
                return {};
            }
            if ((refusal = leaveOverlapRefusal(*decided.request, *held))) return {};
        }
        const bool restore =
            (status == LeaveRequestStatus::rejected || status == LeaveRequestStatus::cancelled) && wasApproved;
        if (deduct || restore) {
            const DocumentReference balanceDocument = balances.doc(decided.employeeId);
            const auto storedBalance = transaction.get(balanceDocument);
            // Only a missing document stands for the defaults; an unreadable one fails the decision.
            if (!storedBalance) return storedBalance.error();
            FailureOr<LeaveBalance> balance = leaveBalanceFromDocument(*storedBalance);
            if (!balance) {
                refusal = balance.failure();
                return {};
            }
            balance->employeeId = decided.employeeId;
            std::optional<LeaveBalance> next = restoredLeaveBalance(*balance, type, days);
            if (deduct) {
                next = balance->deduct(type, days);
                if (!next) {
                    refusal = ServerFailure(QStringLiteral("Insufficient %1 balance (%2 left, need %3)")
                                                .arg(LeaveTypeX::label(type), leaveDaysText(balance->balanceFor(type)),
                                                     leaveDaysText(days)));
                    return {};
                }
            }
            transaction.set(balanceDocument, leaveBalanceToDocument(*next, decided.schoolId), SetOptions::merged());
        }
        transaction.update(request, {{"status", LeaveRequestStatusX::name(status)},
                                     {"approverId", approverId},
                                     {"decidedAt", FieldValue::serverTimestamp()}});
        return {};
    });
    if (!committed) return ServerFailure(committed.error().message());
    if (refusal) return *refusal;
    if (cache_) {
        decided.request->status = status;
        decided.request->approverId = approverId;
        // The copy serves this machine's reports; failing to refresh it does not undo the decision.
        (void)cache_->followLeaves({*decided.request});
    }

    std::optional<QString> applicant = decided.userId;
    if (!applicant && !decided.employeeId.isEmpty()) {
        const auto employee = database_.collection(collections::hrEmployees).doc(decided.employeeId).get();
        if (employee && employee->exists()) {
            const DocumentValue linked = employee->get(QStringLiteral("userId"));
            if (linked.isText() && !linked.toText().isEmpty()) applicant = linked.toText();
        }
    }
    const QString statusName = LeaveRequestStatusX::name(status);
    if (applicant) {
        // The notice, like the audit, never fails the decision it reports.
        (void)database_.collection(collections::notifications)
            .doc()
            .set({{"userId", *applicant},
                  {"title", leaveDecisionTitle(status)},
                  {"message", QStringLiteral("Your leave request was %1.").arg(statusName)},
                  {"category", "Info"},
                  {"notificationType", "leaveApproval"},
                  {"timestamp", isoDateTimeText(clock_.now())},
                  {"createdAt", FieldValue::serverTimestamp()},
                  {"isRead", false},
                  {"isArchived", false},
                  {"channel", "fcm"},
                  {"schoolId", decided.schoolId}});
    }
    log(QStringLiteral("leave.") + statusName,
        QStringLiteral("Leave %1 decided as %2 by %3").arg(requestId, statusName, approverId));
    return {};
}

LeaveBalance HrRepository::getLeaveBalance(const QString& employeeId) const {
    FailureOr<LeaveBalance> balance = readLeaveBalance(employeeId);
    return balance ? *balance : LeaveBalance::defaultFor(employeeId);
}

FailureOr<LeaveBalance> HrRepository::readLeaveBalance(const QString& employeeId) const {
    if (employeeId.isEmpty()) return LeaveBalance::defaultFor(employeeId);
    const auto stored = database_.collection(collections::hrLeaveBalances).doc(employeeId).get();
    if (!stored) return ServerFailure(stored.error().message());
    FailureOr<LeaveBalance> balance = leaveBalanceFromDocument(*stored);
    if (!balance) return balance.failure();
    balance->employeeId = employeeId;
    return *balance;
}

QSet<QString> HrRepository::holidayKeysForSchool(const QString& schoolId) const {
    return schoolHolidayKeys(database_, schoolId);
}

double HrRepository::calculateLeaveDays(const QDateTime& from, const QDateTime& to, bool isHalfDay,
                                        const QString& schoolId) const {
    return LeaveDayCalculator::countDays(from, to, isHalfDay, holidayKeysForSchool(schoolId));
}

} // namespace morvik
