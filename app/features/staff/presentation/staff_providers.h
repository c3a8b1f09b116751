#pragma once

#include "app/core/state/id_selection_notifier.h"
#include "app/core/state/provider_container.h"
#include "app/features/staff/domain/staff_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The staff register of the signed-in user for the school in effect (empty text without one), on the
// document database alone, built again when either changes. Null without a document database.
extern const Provider<std::shared_ptr<StaffRepository>> staffRepositoryProvider;

// The list's query, replaced whole by the screens; the initial query until then.
class StaffQueryParamsNotifier final : public Notifier<StaffQueryParams> {
public:
    void setParams(StaffQueryParams params) { setState(std::move(params)); }

protected:
    StaffQueryParams build(Ref&) override { return {}; }
};
extern const NotifierProvider<StaffQueryParamsNotifier> staffQueryParamsProvider;

// The staff the query asks for; a failure of the repository is the provider's error.
extern const FutureProvider<std::vector<Staff>> staffListProvider;

// The staff ids chosen on the list screens.
class SelectedStaffsNotifier final : public IdSelectionNotifier {};
extern const NotifierProvider<SelectedStaffsNotifier> selectedStaffsProvider;

} // namespace morvik
