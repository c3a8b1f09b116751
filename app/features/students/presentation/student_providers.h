#pragma once

#include "app/core/state/id_selection_notifier.h"
#include "app/core/state/provider_container.h"
#include "app/features/students/domain/student_repository.h"

#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace morvik {

// The student register of the signed-in user: the offline-first repository over the document-database
// one when the offline stack was ready as it was built, else the document-database one alone (until the
// provider builds again). Null without a document database.
extern const Provider<std::shared_ptr<StudentRepository>> studentRepositoryProvider;

// The list's parameters, read and replaced whole; they start again from the initial value (20 students
// of the school in effect that are not archived, unsorted) whenever the school in effect changes.
class StudentQueryParamsNotifier final : public Notifier<StudentQueryParams> {
public:
    void setParams(StudentQueryParams params) { setState(std::move(params)); }

protected:
    StudentQueryParams build(Ref& ref) override;
};
extern const NotifierProvider<StudentQueryParamsNotifier> studentQueryParamsProvider;

// The students the parameters ask for; a failure of the repository is the provider's error.
extern const FutureProvider<std::vector<Student>> studentListProvider;
// One student by id; a missing one is the error "Student not found".
extern const FutureProviderFamily<Student, QString> studentDetailProvider;

// The ids chosen for a bulk action, in the order they were chosen. The choice outlives the list page, so
// the lifecycle hub promotes it; it starts again empty when the school in effect changes.
class SelectedStudentsNotifier final : public IdSelectionNotifier {
protected:
    QStringList build(Ref& ref) override;
};
extern const NotifierProvider<SelectedStudentsNotifier> selectedStudentsProvider;

} // namespace morvik
