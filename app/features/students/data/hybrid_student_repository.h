#pragma once

#include "app/core/registers/offline_first_register.h"
#include "app/features/students/domain/student_access.h"
#include "app/features/students/domain/student_repository.h"

#include <memory>

namespace morvik {

// Students that work without a connection: every student seen is kept as a row of the local table
// `student`, lists come from the local rows (or, for a school's default list, its cached list) and are
// refreshed from the cloud repository in the background, and every change made offline, and every new
// student, becomes a queue item that the synchroniser uploads. The online flag is read once per
// operation. Local rows are held to the same school and own-record checks as the cloud; a parent's
// linked students are known to the cloud alone, so a parent's reads always go there.
class HybridStudentRepository final : public StudentRepository {
public:
    HybridStudentRepository(std::shared_ptr<StudentRepository> cloud, OfflineRegisterStore::Services services,
                            RegisterAccessSources access);

    FailureOr<std::vector<Student>> getStudents(const StudentQueryParams& params) override;
    FailureOr<Student> getStudentById(const QString& id) override;
    FailureOr<Student> createStudent(const Student& student) override;
    FailureOr<Student> updateStudent(const Student& student) override;
    FailureOr<void> archiveStudent(const QString& id) override;
    FailureOr<void> restoreStudent(const QString& id) override;
    FailureOr<void> deleteStudent(const QString& id) override;
    FailureOr<void> bulkArchive(const QStringList& ids) override;
    FailureOr<void> bulkRestore(const QStringList& ids) override;
    FailureOr<void> bulkDelete(const QStringList& ids) override;

    // The local row of a student's record, dirty or clean.
    static Json rowOf(const Student& student, bool dirty, const QDateTime& now);

private:
    std::optional<AppUser> currentUser() const;
    std::optional<QString> schoolInEffect() const;
    // Whether the caller may see this student read from a local row.
    bool maySee(const Student& student) const;
    FailureOr<void> mayChange() const;

    FailureOr<std::vector<Student>> localList(const StudentQueryParams& params) const;
    FailureOr<Student> localStudent(const QString& id) const;
    // `getStudentById` with the online flag the operation read at its start.
    FailureOr<Student> readById(const QString& id, bool online);
    // Keeps a cloud list: its rows when it is of one school, and the school's cached list when it is
    // the default one; gives the list with local changes in place.
    FailureOr<std::vector<Student>> keepCloudList(const StudentQueryParams& params, const std::vector<Student>& list);
    FailureOr<void> patchFlag(const QString& id, bool archived);
    // An archive or restore, or a delete, kept on this desk as an offline change.
    FailureOr<void> keepFlagLocally(const QString& id, bool archived);
    FailureOr<void> removeLocally(const QString& id);

    std::shared_ptr<StudentRepository> cloud_;
    OfflineFirstRegister<Student> register_;
    OfflineRegisterStore& store_;
    LocalDatabase& local_;
    RegisterAccessSources access_;
};

} // namespace morvik
