#include "app/features/hr/data/hr_repository.h"

#include "app/core/session/require_permission.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/hr/data/leave_documents.h"
#include "app/features/hr/domain/hr_access.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

constexpr qint64 newestLeaveRequests = 100;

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
};

} // namespace

Subscription HrRepository::watchLeaves(HrListener<std::vector<LeaveRequest>> listener,
                                       const std::optional<QString>& userId) const {
    const FailureOr<QString> school = this->school();
    if (!school) {
        listener(school.failure());
        return Subscription();
    }
    Query query = database_.collection(collections::hrLeaveRequests).whereEqualTo(QStringLiteral("schoolId"), *school);
    if (userId) query = query.whereEqualTo(QStringLiteral("userId"), *userId);
    return query.orderBy(QStringLiteral("createdAt"), Query::Direction::descending)
        .limit(newestLeaveRequests)
        .addSnapshotListener(
            [listener = std::move(listener), &clock = clock_](const PlatformResult<QuerySnapshot>& snapshot) {
                if (!snapshot) return listener(ServerFailure(snapshot.error().message()));
                std::vector<LeaveRequest> requests;
                requests.reserve(static_cast<size_t>(snapshot->size()));
                for (const DocumentSnapshot& document : *snapshot) {
                    FailureOr<LeaveRequest> request = leaveRequestFromDocument(document, clock);
                    if (!request) return listener(request.failure());
                    requests.push_back(std::move(*request));
                }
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
    DocumentMap document = leaveRequestToDocument(stored);
    // A request for an employee without a linked account belongs to no account.
    if (!stored.userId) document.remove(QStringLiteral("userId"));
    const DocumentReference reference = database_.collection(collections::hrLeaveRequests).doc();
    if (auto written = reference.set(document); !written) return ServerFailure(written.error().message());
    stored.id = reference.id();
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

        const bool deduct = status == LeaveRequestStatus::approved && !wasApproved;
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
