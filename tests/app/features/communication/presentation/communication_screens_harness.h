#pragma once

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/communication/data/communication_repository_impl.h"
#include "app/features/communication/data/notice_dto.h"
#include "app/features/communication/data/notice_lifecycle_dto.h"
#include "app/features/communication/presentation/communication_repository_providers.h"
#include "app/features/communication/presentation/screens/circular_workflow_screen.h"
#include "app/features/communication/presentation/screens/notice_board_screen.h"
#include "app/features/communication/presentation/screens/unified_inbox_screen.h"
#include "app/shell/routes/dashboard_areas.h"

#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <algorithm>
#include <memory>

// Header only: the communication screens' tests and the screenshot program share it.
namespace morvik::testing {

inline const QString communicationScreensSchool = QStringLiteral("school-a");

// A user of school A; the uid is "u-<role>" unless given.
inline AppUser communicationScreensUser(UserRole role, const QString& uid = {}) {
    return AppUser{.uid = uid.isEmpty() ? QStringLiteral("u-") + userRoleString(role) : uid,
                   .email = QStringLiteral("reader@school.test"),
                   .role = role,
                   .schoolId = communicationScreensSchool};
}

// What the test tells the notice stores of one harness (each build of the store provider makes one): the
// receipts and pages of notices asked of them, and the failures of a list or a receipt.
struct NoticeStoreScript {
    int markAsReadCalls = 0;
    int noticePageReads = 0;
    std::optional<Failure> listFailure;
    std::optional<Failure> receiptFailure;
};

// The real notice store, following the script.
class CountingNoticeStore final : public CommunicationRepository {
public:
    CountingNoticeStore(DocumentDatabase database, RegisterAccessSources access, NoticeStoreScript& script)
        : real_(std::move(database), std::move(access)), script_(script) {}

    FailureOr<std::vector<Notice>> getNotices(const CommunicationQueryParams& params) override {
        if (script_.listFailure) return *script_.listFailure;
        return real_.getNotices(params);
    }
    FailureOr<std::vector<Notice>> getNoticePage(const CommunicationQueryParams& params,
                                                 const std::optional<QString>& afterId, int limit) override {
        ++script_.noticePageReads;
        if (script_.listFailure) return *script_.listFailure;
        return real_.getNoticePage(params, afterId, limit);
    }
    FailureOr<Notice> getNoticeById(const QString& id) override { return real_.getNoticeById(id); }
    FailureOr<Notice> markAsRead(const QString& id) override {
        ++script_.markAsReadCalls;
        if (script_.receiptFailure) return *script_.receiptFailure;
        return real_.markAsRead(id);
    }
    FailureOr<Notice> createNotice(const Notice& notice) override { return real_.createNotice(notice); }
    FailureOr<Notice> createNoticeOfSchool(const Notice& notice, const QString& schoolId) override {
        return real_.createNoticeOfSchool(notice, schoolId);
    }
    FailureOr<void> deleteNotice(const QString& id) override { return real_.deleteNotice(id); }

private:
    CommunicationRepositoryImpl real_;
    NoticeStoreScript& script_;
};

// The communications area's screens (inbox, notice board, circulars) and the notification centre under
// their routes in a window, for a user of school A (the school in effect), over an in-memory cloud under
// the application's access rules as that user, on the manual clock (1 June 2026, 09:00), the notice store
// following `store`. Other locations are labels showing themselves. Notices are laid down past the rules.
class CommunicationScreensHarness : public RuledDocuments, public RoutedScreens {
public:
    explicit CommunicationScreensHarness(std::optional<AppUser> user, QSize size = {1000, 760})
        : CommunicationScreensHarness(std::move(user), std::vector<ProviderOverride>{}, size) {}
    // `overrides` add to the harness's own (a fake service, say) or replace them.
    CommunicationScreensHarness(std::optional<AppUser> user, std::vector<ProviderOverride> overrides,
                                QSize size = {1000, 760})
        : RuledDocuments(user), RoutedScreens(user, asSignedInUser()) {
        overrides.insert(
            overrides.begin(),
            {effectiveSchoolIdProvider.overrideWith([this](Ref&) { return schoolInEffect; }),
             clockProvider.overrideWith([this](Ref&) { return static_cast<const Clock*>(&clock()); }),
             hybridOfflineBootstrapProvider.overrideWithValue(nullptr),
             communicationRepositoryProvider.overrideWith([this](Ref& ref) -> std::shared_ptr<CommunicationRepository> {
                 const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
                 return std::make_shared<CountingNoticeStore>(*documents, watchRegisterAccess(ref), store);
             }),
             appRouterProvider.overrideWith([](Ref& ref) {
                 ProviderContainer& container = ref.container();
                 std::vector<Route> routes{communicationsArea(container), notificationsArea(container),
                                           locationLabelRoute(QStringLiteral("/dashboard/home")),
                                           locationLabelRoute(QStringLiteral("/dashboard/fees"))};
                 return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                    QStringLiteral("/dashboard/home"));
             })});
        // A test's own override of one of these (the school in effect, say) takes the place of the harness's.
        for (auto harnessOwn = overrides.begin(); harnessOwn != overrides.end();)
            harnessOwn = std::any_of(std::next(harnessOwn), overrides.end(),
                                     [&](const ProviderOverride& given) { return given.target == harnessOwn->target; })
                             ? overrides.erase(harnessOwn)
                             : std::next(harnessOwn);
        start(std::move(overrides));
        showWindow(size);
    }

    QDateTime now() const { return clock().now(); }

    // Goes to the location and lets the page shown read what it reads.
    void go(const QString& to) {
        RoutedScreens::go(to);
        settle();
    }
    // Runs the event loop until the page shown has read its list, a step per turn.
    void settle() {
        EXPECT_TRUE(processEventsUntil([this] {
            if (auto* inbox = page<UnifiedInboxScreen>()) return !inbox->isLoading();
            if (auto* circulars = page<CircularWorkflowScreen>()) return !circulars->isLoading();
            if (page<NoticeBoardScreen>()) return !container().read(noticeListProvider).isLoading();
            return true;
        }));
        drainEvents();
    }

    // A notice of school A, with a lifecycle when given.
    QString storeNotice(Notice notice, std::optional<NoticeLifecycle> lifecycle = std::nullopt) {
        auto added =
            service().collection(QStringLiteral("notices")).add(noticeToDocument(notice, communicationScreensSchool));
        EXPECT_TRUE(added);
        if (!added) return {};
        if (lifecycle) {
            lifecycle->noticeId = added->id();
            EXPECT_TRUE(service()
                            .collection(QStringLiteral("notice_lifecycle"))
                            .doc(added->id())
                            .set(documentMapFromJson(noticeLifecycleToMap(*lifecycle))));
        }
        return added->id();
    }
    // A notice of `school` of the day in May 2026 at 09:00 for everyone; its id.
    QString addNotice(const QString& title, const QString& type, const QString& priority, int day,
                      const QStringList& readers = {}, const QString& school = communicationScreensSchool,
                      const QString& content = QStringLiteral("Details follow.")) {
        const Notice notice{.title = title,
                            .content = content,
                            .date = PreciseDateTime(QDateTime(QDate(2026, 5, day), QTime(9, 0))),
                            .priority = priority,
                            .audience = QStringLiteral("All"),
                            .type = type,
                            .readReceipts = readers};
        auto id = service().collection(QStringLiteral("notices")).add(noticeToDocument(notice, school));
        return id ? id->id() : QString();
    }
    void storeNotification(const QString& id, const QString& userId, DocumentMap fields) {
        fields.set(QStringLiteral("userId"), userId);
        fields.set(QStringLiteral("schoolId"), communicationScreensSchool);
        EXPECT_TRUE(service().collection(QStringLiteral("notifications")).doc(id).set(fields));
    }
    DocumentMap storedNotification(const QString& id) {
        auto document = service().collection(QStringLiteral("notifications")).doc(id).get();
        return document && document->exists() ? document->data() : DocumentMap{};
    }

    NoticeStoreScript store;
    // The school in effect, as the screens first read it.
    std::optional<QString> schoolInEffect = communicationScreensSchool;
};

} // namespace morvik::testing
