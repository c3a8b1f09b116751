#pragma once

#include "app/core/registers/offline_first_register.h"
#include "app/core/session/register_access.h"
#include "app/features/teachers/domain/teacher_repository.h"

#include <memory>

namespace morvik {

// Teachers that work without a connection, kept as rows of the local table `teacher`. Online, a change
// goes to the cloud repository first and its result is kept as a clean row; offline, it is a dirty row
// and a queue item that the synchroniser uploads. Lists come from the school's cached list (the active
// list without search) or the local rows, and online they are refreshed from the cloud in the background,
// followed by one sync of the school. The online flag is read once per operation. Local rows are held to
// the school in effect as the cloud is (a super administrator reads any), and changes need
// `teacherManage` before any store is touched.
class HybridTeacherRepository final : public TeacherRepository {
public:
    HybridTeacherRepository(std::shared_ptr<TeacherRepository> cloud, OfflineRegisterStore::Services services,
                            RegisterAccessSources access);

    FailureOr<std::vector<Teacher>> getTeachers(const TeacherQueryParams& params) override;
    FailureOr<Teacher> getTeacherById(const QString& id) override;
    FailureOr<Teacher> createTeacher(const Teacher& teacher) override;
    FailureOr<Teacher> updateTeacher(const Teacher& teacher) override;
    FailureOr<void> archiveTeacher(const QString& id) override;
    FailureOr<void> restoreTeacher(const QString& id) override;
    FailureOr<void> deleteTeacher(const QString& id) override;
    FailureOr<void> bulkArchive(const QStringList& ids) override;
    FailureOr<void> bulkRestore(const QStringList& ids) override;
    FailureOr<void> bulkDelete(const QStringList& ids) override;

    // The local row of a teacher of the school, dirty (an offline change) or clean (a cloud copy).
    static Json rowOf(const Teacher& teacher, bool dirty, const QString& schoolId, const QDateTime& now);

private:
    std::optional<AppUser> currentUser() const;
    bool readsEverySchool() const;
    // The school in effect, or empty text.
    QString school() const;
    FailureOr<void> mayChange() const;
    // Whether a stored row is of the school (or the caller reads every school).
    bool inReach(const Json& row) const;
    // Whether a teacher read by id from the cloud may be kept under this school: a super administrator
    // reads any school's teacher, which is kept only when its row already is this school's.
    bool keepsById(const QString& id) const;
    // The teacher's JSON form with the school: the payload of its queue items.
    Json queuePayload(const Teacher& teacher) const;

    FailureOr<std::vector<Teacher>> localList(const TeacherQueryParams& params) const;
    FailureOr<Teacher> localTeacher(const QString& id) const;
    FailureOr<Teacher> readById(const QString& id, bool online);
    // Keeps a cloud list as the school's rows (and, for the active list without search, as its cached
    // list); the list with local changes in place, in the cloud's order.
    FailureOr<std::vector<Teacher>> keepCloudList(const TeacherQueryParams& params, const std::vector<Teacher>& list);
    // Writes a cloud copy after an online write; a failure is logged, the cloud holds the change.
    void keepCloudCopy(const Teacher& teacher);
    FailureOr<void> invalidate();
    FailureOr<void> flag(const QString& id, bool archived);
    // An archive or restore, or a delete, kept on this desk as an offline change.
    FailureOr<void> keepFlagLocally(const QString& id, bool archived);
    FailureOr<void> removeLocally(const QString& id);

    std::shared_ptr<TeacherRepository> cloud_;
    OfflineFirstRegister<Teacher> register_;
    OfflineRegisterStore& store_;
    RegisterAccessSources access_;
};

} // namespace morvik
