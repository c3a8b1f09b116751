#pragma once

#include "app/core/router/route_tree.h"
#include "app/features/id_cards/domain/id_card_person.h"

#include <functional>
#include <vector>

namespace morvik {

class ProviderContainer;

// The pages of the identity cards area, for the rows of its table. The preview makes the cards of the
// people `peopleOf` finds in what the navigation carried along.
using IdCardPeopleOf = std::function<std::vector<IdCardPerson>(const RouteState&)>;

Route::PageBuilder idCardDashboardPage(ProviderContainer& container);
Route::PageBuilder idCardGeneratorPage(ProviderContainer& container);
Route::PageBuilder idCardPreviewPage(ProviderContainer& container, IdCardPeopleOf peopleOf);
Route::PageBuilder qrVerificationPage(ProviderContainer& container);

} // namespace morvik
