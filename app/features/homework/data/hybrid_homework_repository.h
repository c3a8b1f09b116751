#pragma once

#include "app/core/registers/offline_first_register.h"
#include "app/core/session/register_access.h"
#include "app/features/homework/domain/homework_repository.h"

#include <memory>

namespace morvik {

// Homework that works without a connection: lists come from the school's cached list or the local
// table `homework` and are refreshed from the cloud repository in the background; every change is a
// local row with a queue item that the synchroniser uploads (started at once when online). Only a
// school's unfiltered list is cached. Submissions and uploads need a connection.
class HybridHomeworkRepository final : public HomeworkRepository {
public:
    HybridHomeworkRepository(std::shared_ptr<HomeworkRepository> cloud, OfflineRegisterStore::Services services,
                             RegisterAccessSources access);

    FailureOr<std::vector<Homework>> getHomeworks(const HomeworkQuery& query) override;
    FailureOr<Homework> createHomework(const Homework& homework) override;
    FailureOr<Homework> updateHomework(const Homework& homework) override;
    FailureOr<void> deleteHomework(const QString& id) override;
    FailureOr<std::vector<HomeworkSubmission>> getSubmissions(const SubmissionQuery& query) override;
    FailureOr<void> markSubmission(const HomeworkSubmission& submission) override;
    FailureOr<QString> uploadFile(const QString& storagePath, const QString& localFile) override;

    // The local row of a homework, dirty for a local change, clean for a cloud copy.
    static Json rowOf(const Homework& homework, bool dirty, const QDateTime& now);

private:
    FailureOr<std::vector<Homework>> localHomeworks(const HomeworkQuery& query) const;
    // Keeps a cloud list: its rows (local changes left alone), and, for an unfiltered read, the
    // school's cached list.
    FailureOr<void> writeList(const HomeworkQuery& query, const std::vector<Homework>& list);
    FailureOr<Homework> keepLocalChange(const Homework& homework, SyncQueueOperation operation);

    std::shared_ptr<HomeworkRepository> cloud_;
    OfflineFirstRegister<Homework> register_;
    OfflineRegisterStore& store_;
    RegisterAccessSources access_;
};

} // namespace morvik
