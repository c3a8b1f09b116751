#pragma once

#include "app/core/presentation/registers/register_list_screen.h"
#include "app/features/parents/domain/parent.h"

namespace morvik {

// The active parents of the list provider (every one the search matches) with search on Enter and the
// refresh gesture (or F5), and, for holders of `parentManage`, selection (long press, Ctrl+click, tap
// while selecting) with bulk Archive.
class ParentListScreen final : public RegisterListScreen {
    Q_OBJECT

public:
    explicit ParentListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The parameters both list screens ask with: the search and the archived flag, every other field at
// its default.
ParentQueryParams parentListParams(std::optional<QString> searchQuery, bool archived);

// A card's title: the father's and the mother's names joined by " & ".
QString parentPairName(const Parent& parent);

} // namespace morvik
