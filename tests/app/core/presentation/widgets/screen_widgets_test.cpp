/*
 * Checks a flow layout that breaks its items into rows by width, and a slot that holds one content
 * widget at a time. The flow tests use widgets of known sizes and check both the height announced
 * for a width and the places the items then get, which have to agree for a parent to reserve the
 * right room.
 */
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>

namespace morvik {
namespace {

// A widget of a fixed size hint.
class Block final : public QWidget {
public:
    explicit Block(QSize size) : size_(size) {}
    QSize sizeHint() const override { return size_; }

private:
    QSize size_;
};

TEST(FlowLayoutTest, WrapsWhereTheNextItemNoLongerFitsAndGrowsByRows) {
    QWidget host;
    auto* flow = new FlowLayout(12, &host);
    std::vector<Block*> blocks;
    // The middle block is the tallest, so a row that holds it is 40 high and a row without it 30.
    for (const QSize size : {QSize(100, 30), QSize(100, 40), QSize(100, 30)}) {
        blocks.push_back(new Block(size));
        flow->addWidget(blocks.back());
    }
    struct Case {
        int width;
        std::vector<QPoint> positions;
        int height;
    };
    // Three blocks of 100 with two gaps of 12 need 324. At 323 the third wraps to y = 40 + 12 = 52
    // and the height is 52 + 30 = 82. With one block to a row the tops are 0, 42 and 94, and the
    // height is 94 + 30 = 124. A width of 50, too small for a block, still puts one in each row.
    for (const Case& each : {Case{324, {{0, 0}, {112, 0}, {224, 0}}, 40}, Case{323, {{0, 0}, {112, 0}, {0, 52}}, 82},
                             Case{150, {{0, 0}, {0, 42}, {0, 94}}, 124}, Case{50, {{0, 0}, {0, 42}, {0, 94}}, 124}}) {
        EXPECT_EQ(flow->heightForWidth(each.width), each.height) << each.width;
        flow->setGeometry(QRect(0, 0, each.width, each.height));
        for (std::size_t index = 0; index < blocks.size(); ++index)
            EXPECT_EQ(blocks[index]->pos(), each.positions[index]) << each.width << " item " << index;
    }
}

// A widget whose height at its hinted width exceeds its hint, as a field with a wrapped message.
class WrappingBlock final : public QWidget {
public:
    QSize sizeHint() const override { return {100, 30}; }
    bool hasHeightForWidth() const override { return true; }
    // Needs 70 at its hinted width of 100, so a layout that went by the hint of 30 would cut it
    // off.
    int heightForWidth(int width) const override { return width <= 100 ? 70 : 30; }
};

TEST(FlowLayoutTest, GivesAWrappingItemTheHeightItNeedsAtItsWidth) {
    QWidget host;
    auto* flow = new FlowLayout(12, &host);
    auto* plain = new Block(QSize(100, 30));
    auto* wrapping = new WrappingBlock;
    flow->addWidget(plain);
    flow->addWidget(wrapping);
    // The row takes the height of its tallest item, 70. The wrapping item starts at 100 + 12 =
    // 112, and the plain one keeps its 30 and is not stretched to the row.
    EXPECT_EQ(flow->heightForWidth(400), 70);
    flow->setGeometry(QRect(0, 0, 400, 70));
    EXPECT_EQ(wrapping->geometry(), QRect(112, 0, 100, 70));
    EXPECT_EQ(plain->height(), 30);
}

TEST(ContentSlotTest, ReplacedContentGoesOnTheNextTurnSoItsOwnClickMayReplaceIt) {
    ContentSlot slot;
    // A QPointer turns null when its widget is deleted, which lets the test see when the slot
    // disposes of the old content.
    QPointer<QWidget> first = new QWidget;
    slot.setContent(first);
    EXPECT_EQ(slot.content(), first.data());
    auto* second = new QWidget;
    slot.setContent(second);
    EXPECT_EQ(slot.content(), second);
    ASSERT_FALSE(first.isNull()) << "still alive while the event that replaced it runs";
    // Already out of the slot, while its deletion waits for the event loop that drainEvents runs
    // next.
    EXPECT_EQ(first->parentWidget(), nullptr);
    testing::drainEvents();
    EXPECT_TRUE(first.isNull());
    slot.setContent(nullptr);
    EXPECT_EQ(slot.content(), nullptr);
}

} // namespace
} // namespace morvik
