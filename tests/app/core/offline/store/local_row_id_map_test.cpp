#include "app/core/offline/store/local_row_id_map.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

namespace morvik {
namespace {

std::shared_ptr<const LocalRow> idMapRow(const std::string& id) {
    return std::make_shared<const LocalRow>(LocalRow::written(id, "{}").value());
}

// Puts and removals in a random order over a small table, where probes collide and wrap around the end:
// after each step every id is found where it was put, and a removed id is not found, so no removal cut a
// probe short.
TEST(LocalRowIdMap, FindsEveryIdAfterPutsAndRemovalsInAnyOrder) {
    std::mt19937 random(82);
    LocalRowSlots slots;
    LocalRowIdMap ids;
    std::unordered_map<std::string, std::uint32_t> expected;
    for (int step = 0; step < 3000; ++step) {
        const std::string id = "row-" + std::to_string(random() % 200);
        const auto found = expected.find(id);
        if (found != expected.end() && random() % 2) {
            ids.erase(id, slots);
            slots[found->second] = nullptr;
            expected.erase(found);
        } else if (found == expected.end()) {
            const auto position = static_cast<std::uint32_t>(slots.size());
            slots.append(idMapRow(id));
            ASSERT_EQ(ids.insert(LocalRowIdMap::hashOf(id), position, slots), position);
            expected.emplace(id, position);
        } else {
            // An id mapped already keeps its position.
            const auto position = static_cast<std::uint32_t>(slots.size());
            slots.append(idMapRow(id));
            EXPECT_EQ(ids.insert(LocalRowIdMap::hashOf(id), position, slots), found->second);
        }
        ASSERT_EQ(ids.size(), expected.size());
        for (int i = 0; i < 200; ++i) {
            const std::string probe = "row-" + std::to_string(i);
            const auto at = expected.find(probe);
            ASSERT_EQ(ids.find(probe, slots), at == expected.end() ? LocalRowIdMap::none : at->second)
                << probe << " after step " << step;
        }
    }
}

} // namespace
} // namespace morvik
