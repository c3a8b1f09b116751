#pragma once

#include "app/core/state/id_selection_notifier.h"
#include "app/core/state/provider_container.h"
#include "app/core/utils/record_labels.h"
#include "app/features/teachers/domain/teacher_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The teacher register of the signed-in user for the school in effect (empty text without one), built
// again when either changes: the offline-first repository over the document-database one when the
// offline stack was ready as it was built, else the document-database one alone (until it builds again).
// Null without a document database.
extern const Provider<std::shared_ptr<TeacherRepository>> teacherRepositoryProvider;

// The list's query, replaced whole by the screens; the initial query until then.
class TeacherQueryParamsNotifier final : public Notifier<TeacherQueryParams> {
public:
    void setParams(TeacherQueryParams params) { setState(std::move(params)); }

protected:
    TeacherQueryParams build(Ref&) override { return {}; }
};
extern const NotifierProvider<TeacherQueryParamsNotifier> teacherQueryParamsProvider;

// The teachers the query asks for; a failure of the repository is the provider's error.
extern const FutureProvider<std::vector<Teacher>> teacherListProvider;

// The names of the school's teachers (archived ones too) by record id, for the rows that name a teacher.
extern const FutureProvider<RecordLabels> teacherLabelsProvider;

// The teacher ids chosen on the list screens.
class SelectedTeachersNotifier final : public IdSelectionNotifier {};
extern const NotifierProvider<SelectedTeachersNotifier> selectedTeachersProvider;

} // namespace morvik
