#pragma once

#include "app/core/state/id_selection_notifier.h"
#include "app/core/state/provider_container.h"
#include "app/features/parents/domain/parent_repository.h"

#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace morvik {

// The parent register of the signed-in user for the school in effect, built again when either
// changes. Null without a document database.
extern const Provider<std::shared_ptr<ParentRepository>> parentRepositoryProvider;

// The lists' parameters, replaced whole by the screens; the default value until then.
class ParentQueryParamsNotifier final : public Notifier<ParentQueryParams> {
public:
    void setParams(ParentQueryParams params) { setState(std::move(params)); }

protected:
    ParentQueryParams build(Ref&) override { return {}; }
};
extern const NotifierProvider<ParentQueryParamsNotifier> parentQueryParamsProvider;

// The parents the parameters ask for; a failure of the repository is the provider's error.
extern const FutureProvider<std::vector<Parent>> parentListProvider;

// The parent ids chosen on the list screens, in the order they were chosen.
class SelectedParentsNotifier final : public IdSelectionNotifier {};
extern const NotifierProvider<SelectedParentsNotifier> selectedParentsProvider;

} // namespace morvik
