#include "app/core/offline/store/local_field_index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace morvik {
namespace {

// A row holding `name` as the given JSON text (none: a row without the field).
std::shared_ptr<const LocalRow> fieldIndexRow(const std::string& id, const std::optional<std::string>& nameJson) {
    const std::string value = nameJson ? "{\"name\":" + *nameJson + ",\"n\":1}" : "{\"n\":1}";
    return std::make_shared<const LocalRow>(LocalRow::written(id, value).value());
}

// The JSON texts a row may hold the value of index text `lowered` (ASCII, or "zoë") under: as it is, in
// upper case, with its first character escaped, and a value of digits also as a number. They all index
// under `lowered`; only the first two can serve as the value's text.
std::vector<std::string> fieldIndexSpellings(const std::string& lowered) {
    if (lowered == "zoë") return {"\"zoë\"", "\"ZOË\"", "\"Zo\\u00eb\""};
    std::string upper = lowered;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(lowered[0]));
    std::vector<std::string> spellings = {"\"" + lowered + "\"", "\"" + upper + "\"",
                                          "\"" + std::string(escaped) + lowered.substr(1) + "\""};
    if (lowered.find_first_not_of("0123456789") == std::string::npos) spellings.push_back(lowered);
    return spellings;
}

// The field index beside a reference map, over a table whose rows come and go.
class FieldIndexBeside {
public:
    LocalFieldIndex index{LocalRowShape::Known::name};
    LocalRowSlots slots;
    // Index text -> the positions of the rows holding it; and each slot's index text.
    std::map<std::string, std::set<std::uint32_t>> expected;
    std::vector<std::optional<std::string>> heldBy;

    std::uint32_t add(const std::optional<std::string>& lowered, std::mt19937& random) {
        const auto position = static_cast<std::uint32_t>(slots.size());
        slots.append(nullptr);
        heldBy.emplace_back();
        put(position, lowered, random);
        return position;
    }
    // Stores a new row in the slot, as the table stores a row in place.
    void put(std::uint32_t position, const std::optional<std::string>& lowered, std::mt19937& random) {
        std::optional<std::string> json;
        if (lowered) {
            const auto spellings = fieldIndexSpellings(*lowered);
            json = spellings[random() % spellings.size()];
        } else if (random() % 2) {
            json = "null";
        }
        slots[position] = fieldIndexRow("r" + std::to_string(position), json);
        index.add(*slots.at(position), position, slots);
        heldBy[position] = lowered;
        if (lowered) expected[*lowered].insert(position);
    }
    void remove(std::uint32_t position) {
        index.remove(*slots.at(position), position, slots);
        if (const auto& lowered = heldBy[position]) {
            expected[*lowered].erase(position);
            if (expected[*lowered].empty()) expected.erase(*lowered);
        }
        heldBy[position].reset();
    }
    void erase(std::uint32_t position) {
        remove(position);
        slots[position] = nullptr;
    }

    // The value's count, and its rows unless `rowsUpTo` is smaller than the count.
    void expectFound(const std::string& lowered, std::size_t rowsUpTo = SIZE_MAX) const {
        static const std::set<std::uint32_t> noRows;
        const auto at = expected.find(lowered);
        const std::set<std::uint32_t>& want = at == expected.end() ? noRows : at->second;
        EXPECT_EQ(index.count(lowered, slots), want.size()) << lowered;
        if (want.size() > rowsUpTo) return;
        std::set<std::uint32_t> visited;
        index.forEachRow(lowered, slots, [&](const LocalRow& row, std::uint32_t position) {
            EXPECT_EQ(&row, slots.at(position).get());
            EXPECT_TRUE(visited.insert(position).second) << lowered << ": row " << position << " visited twice";
        });
        EXPECT_EQ(visited, want) << lowered;
    }
    void expectWhole() const {
        ASSERT_EQ(index.valueCount(), expected.size());
        for (const auto& [lowered, positions] : expected)
            expectFound(lowered);
        for (const char* absent : {"", "u-", "missing", "Present"})
            expectFound(absent);
    }
};

const std::vector<std::string> fieldIndexSharedValues = {"present", "absent", "class-1-a", "7", "2026", "zoë"};

// Random adds, removals and replacements: values shared by many rows (held as plain, upper-case,
// escaped and number texts, so that a value's head row changes kind), values unique per row, rows
// without the value; the map grows through a dozen tables, with removals while entries move. After
// each step the values it touched and a few others are found (a shared one's count only), and every
// so often all of them with exactly their rows.
TEST(LocalFieldIndex, FindsEveryValuesRowsThroughAddsRemovalsAndGrowth) {
    std::mt19937 random(8203);
    FieldIndexBeside table;
    int unique = 0;
    int removalsWhileGrowing = 0;
    const auto randomValue = [&]() -> std::optional<std::string> {
        const auto pick = random() % 10;
        if (pick < 5) return "u-" + std::to_string(unique++);
        if (pick < 9) return fieldIndexSharedValues[random() % fieldIndexSharedValues.size()];
        return std::nullopt;
    };
    const auto randomLivePosition = [&]() {
        for (;;) {
            const auto position = static_cast<std::uint32_t>(random() % table.slots.size());
            if (table.slots.at(position)) return position;
        }
    };
    for (int step = 0; step < 40000; ++step) {
        const auto action = table.slots.size() < 10 ? 0 : random() % 10;
        std::optional<std::string> before;
        std::optional<std::string> after;
        if (action < 7) {
            after = table.heldBy[table.add(randomValue(), random)];
        } else {
            const auto position = randomLivePosition();
            before = table.heldBy[position];
            if (table.index.growing()) ++removalsWhileGrowing;
            if (action < 9) {
                table.erase(position);
            } else {
                table.remove(position);
                table.put(position, randomValue(), random);
                after = table.heldBy[position];
            }
        }
        for (const auto& touched : {before, after})
            if (touched) table.expectFound(*touched, 16);
        // Values the step did not touch, also those still to move out of an outgrown table.
        for (int sample = 0; sample < 8; ++sample)
            if (const auto& held = table.heldBy[randomLivePosition()]) table.expectFound(*held, 16);
        if (step % 4000 == 3999) table.expectWhole();
        if (::testing::Test::HasFailure()) FAIL() << "after step " << step;
    }
    // Past 8,192 values, the table has grown from 16 slots to 32,768.
    EXPECT_GT(table.index.valueCount(), 8192u);
    EXPECT_GT(removalsWhileGrowing, 100);

    // Every row of a shared value removed, then the value held again.
    for (std::uint32_t position = 0; position < table.slots.size(); ++position)
        if (table.heldBy[position] == "present") table.erase(position);
    table.expectFound("present");
    const auto again = table.add(std::string("present"), random);
    table.expectFound("present");
    table.erase(again);

    // Every row removed, in a random order.
    std::vector<std::uint32_t> live;
    for (std::uint32_t position = 0; position < table.slots.size(); ++position)
        if (table.slots.at(position)) live.push_back(position);
    std::shuffle(live.begin(), live.end(), random);
    for (std::size_t i = 0; i < live.size(); ++i) {
        table.erase(live[i]);
        if (i % 2000 == 0) table.expectWhole();
    }
    table.expectWhole();
    EXPECT_EQ(table.index.valueCount(), 0u);
}

// One value held as a plain text and otherwise (escaped, a number): whichever of its rows leave, in
// whatever order, the rest are found under it, also once no row holding it as plain text is left.
TEST(LocalFieldIndex, AValueHeldInSeveralFormsIsFoundWhicheverRowsRemain) {
    const std::vector<std::string> forms = {"\"42\"", "42", "\"\\u0034\\u0032\"", "\"42\""};
    std::vector<std::size_t> order = {0, 1, 2, 3};
    do {
        for (const bool laterFirst : {false, true}) {
            FieldIndexBeside table;
            for (std::size_t i = 0; i < forms.size(); ++i) {
                const std::size_t form = laterFirst ? forms.size() - 1 - i : i;
                const auto position = static_cast<std::uint32_t>(i);
                table.slots.append(fieldIndexRow("r" + std::to_string(i), forms[form]));
                table.heldBy.emplace_back("42");
                table.expected["42"].insert(position);
                table.index.add(*table.slots.at(position), position, table.slots);
            }
            for (const std::size_t leaving : order) {
                table.erase(static_cast<std::uint32_t>(leaving));
                table.expectWhole();
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

} // namespace
} // namespace morvik
