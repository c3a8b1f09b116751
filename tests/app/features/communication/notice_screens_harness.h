#pragma once

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/communication/data/communication_repository_impl.h"
#include "app/features/communication/data/notice_dto.h"
#include "app/features/communication/presentation/communication_repository_providers.h"
#include "app/shell/routes/dashboard_areas.h"

#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <map>
#include <memory>

// Header only: the notice board and circular screen tests and the screenshot program share it.
namespace morvik::testing {

inline const QString noticeDeskSchool = QStringLiteral("school-a");

inline AppUser noticeDeskUser(UserRole role, const QString& uid = QStringLiteral("u-reader")) {
    return AppUser{.uid = uid, .role = role, .schoolId = noticeDeskSchool};
}

// What the test tells the notice stores of one desk (each build of the store provider makes one): the
// receipts asked of them, and the failures of a list or a receipt.
struct NoticeStoreScript {
    int markAsReadCalls = 0;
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

// The communications area's screens in a window, over a database under the application's rules as the
// signed-in user, with the manual clock; the notices are laid down past the rules.
class NoticeDesk : public RuledDocuments, public RoutedScreens {
public:
    explicit NoticeDesk(const AppUser& user, QSize size = {1000, 760})
        : RuledDocuments(user), RoutedScreens(user, asSignedInUser()) {
        start(
            {clockProvider.overrideWith([this](Ref&) { return static_cast<const Clock*>(&clock()); }),
             hybridOfflineBootstrapProvider.overrideWithValue(nullptr),
             communicationRepositoryProvider.overrideWith([this](Ref& ref) -> std::shared_ptr<CommunicationRepository> {
                 const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
                 return std::make_shared<CountingNoticeStore>(*documents, watchRegisterAccess(ref), store);
             }),
             appRouterProvider.overrideWith([](Ref& ref) {
                 std::vector<Route> routes{communicationsArea(ref.container()),
                                           locationLabelRoute(QStringLiteral("/dashboard/home"))};
                 return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                    QStringLiteral("/dashboard/home"));
             })});
        showWindow(size);
    }

    QDateTime now() const { return clock().now(); }

    // Lays a notice of `school` down past the rules; its id.
    QString addNotice(const QString& title, const QString& type, const QString& priority, int day,
                      const QStringList& readers = {}, const QString& school = noticeDeskSchool,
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

    NoticeStoreScript store;
};

} // namespace morvik::testing
