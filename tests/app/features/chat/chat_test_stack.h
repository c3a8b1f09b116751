/*
 * Builds what the chat repository tests run on: a cloud in memory with the application's access
 * rules, the offline stack over it, and the remote and hybrid repositories on top. Tests act
 * through `remote` or `repository` as the teacher and prepare or inspect cloud documents through
 * service(). Work runs on the event loop, so after a change a test calls settle() or syncAll()
 * before it looks at the result.
 */
#pragma once

#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/session/app_user.h"
#include "app/features/chat/data/chat_repository_impl.h"
#include "app/features/chat/data/hybrid_chat_repository.h"
#include "app/shell/tenant_access_rule_table.h"

#include "app/core/offline/memory_offline_stack.h"
#include "document_database/tenant_access_rules.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <optional>

namespace morvik::testing {

// A teacher of school A signed in to the offline stack, whose memory cloud keeps the application's access
// rules and answers as that teacher; the chat store over both. "parent-b" (of school B) is a known user.
class ChatTestStack {
public:
    static inline const QString teacherUid = QStringLiteral("teacher-a");
    static inline const QString parentUid = QStringLiteral("parent-b");

    ChatTestStack() {
        offline.backend->setAccessRules(tenantAccessRulesFor(offline.backend, tenantAccessRuleTable()));
        // The teacher's connection has to be in place before build().
        offline.cloud = std::make_shared<DocumentDatabase>(offline.backend, CallerIdentity{teacherUid, "teacher", "A"});
        for (const auto& [uid, school] : {std::pair{teacherUid, "A"}, std::pair{parentUid, "B"}})
            (void)service().collection("users").doc(uid).set({{"schoolId", school}});
        // The wait is skipped when the build fails, so the synchroniser is not asked for its
        // status then.
        ready = offline.build() && processEventsUntil([&] { return !syncRunning(); });
        user.uid = teacherUid;
        user.role = UserRole::teacher;
        user.schoolId = QStringLiteral("A");
        // The user is read anew on each call, so a test can change `user.role` halfway. The
        // callback holds `this`, so the object must stay where it was built.
        const RegisterAccessSources access{[this] { return std::optional<AppUser>(user); },
                                           [] { return std::optional<QString>(QStringLiteral("A")); }};
        remote = std::make_shared<ChatRepositoryImpl>(*offline.cloud, access);
        repository.emplace(remote,
                           HybridChatRepository::Services{offline.stack.localDb(), offline.stack.connectivity(),
                                                          offline.stack.syncQueue(), offline.stack.syncManager(),
                                                          offline.clock},
                           access);
    }

    DocumentDatabase service() const { return DocumentDatabase(offline.backend, serviceCallerIdentity()); }
    bool syncRunning() { return offline.stack.syncManager().currentStatus().isRunning; }
    void setOnline(bool online) {
        offline.network->set(online);
        drainEvents();
    }
    void room(const QString& id, DocumentList participants) {
        // A failed assertion in this helper leaves only the helper; the calling test is marked as
        // failed but goes on.
        ASSERT_TRUE(service()
                        .collection("chatRooms")
                        .doc(id)
                        .set({{"participantIds", std::move(participants)}, {"type", "direct"}}));
    }
    // The background work started so far, and the synchroniser's runs, to their end.
    void settle() {
        // Pending events may still start a run, so they are handled before the wait; those posted
        // by the run's end are handled after it.
        drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return !syncRunning(); }));
        drainEvents();
    }
    void syncAll() {
        // Earlier work is finished first, so the run started below does not meet one already under
        // way.
        settle();
        const QFuture<void> run = offline.stack.syncManager().syncAll(std::nullopt, true);
        ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
        settle();
    }
    std::optional<Json> row(const QString& id) { return offline.db.getById(LocalEntityType::message, id); }
    std::vector<SyncQueueItemModel> items() { return offline.stack.syncQueue().allItems().value(); }
    qint64 cloudCount(const QString& collection) { return service().collection(collection).count().value(); }
    bool inCloud(const QString& path) {
        // A read that fails counts as not being in the cloud, just like a missing document.
        const auto document = service().documentAt(path).get();
        return document && document->exists();
    }

    ConsoleCapture console;
    // The folder stands before `offline`, which takes its path on construction and is destroyed
    // before the folder is.
    TemporaryFolder folder;
    MemoryOfflineStack offline{folder.path()};
    bool ready = false;
    AppUser user;
    std::shared_ptr<ChatRepositoryImpl> remote;
    std::optional<HybridChatRepository> repository;
};

// The first value a chat stream delivers (none when it delivers nothing within the turns allowed).
template <class T, class Watch> std::optional<FailureOr<T>> firstValueOf(Watch watch) {
    std::optional<FailureOr<T>> value;
    // The subscription is held until the function returns, and later deliveries are ignored. It is
    // declared after `value`, so it ends before the variable its listener writes to.
    Subscription subscription = watch([&](const FailureOr<T>& delivered) {
        if (!value) value = delivered;
    });
    processEventsUntil([&] { return value.has_value(); });
    return value;
}

} // namespace morvik::testing
