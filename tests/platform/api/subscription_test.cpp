#include "morvik/platform/subscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace morvik {
namespace {

TEST(Subscription, CancelsOnceWhetherCancelledOrDestroyed) {
    int cancels = 0;
    {
        Subscription subscription([&] { ++cancels; });
        EXPECT_TRUE(subscription.isActive());
    }
    EXPECT_EQ(cancels, 1) << "destroying it cancels";

    {
        Subscription subscription([&] { ++cancels; });
        subscription.cancel();
        EXPECT_FALSE(subscription.isActive());
        subscription.cancel();
    }
    EXPECT_EQ(cancels, 2) << "a second cancel and the destruction after it do nothing";

    const Subscription empty;
    EXPECT_FALSE(empty.isActive());
}

TEST(Subscription, MovingHandsOverTheOneCancel) {
    int cancels = 0;
    Subscription first([&] { ++cancels; });
    Subscription second(std::move(first));
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(second.isActive());
    first.cancel();
    EXPECT_EQ(cancels, 0) << "the moved-from handle holds nothing";
    second.cancel();
    EXPECT_EQ(cancels, 1);
}

TEST(Subscription, AssigningCancelsTheHeldOneAndKeepsTheNew) {
    int oldCancels = 0;
    int newCancels = 0;
    Subscription held([&] { ++oldCancels; });
    held = Subscription([&] { ++newCancels; });
    EXPECT_EQ(oldCancels, 1);
    EXPECT_EQ(newCancels, 0);
    EXPECT_TRUE(held.isActive());

    auto& self = held;
    held = std::move(self);
    EXPECT_TRUE(held.isActive()) << "assigning a handle to itself keeps it";
    EXPECT_EQ(newCancels, 0);

    held = Subscription();
    EXPECT_EQ(newCancels, 1) << "an empty handle assigned cancels the held one";
    EXPECT_FALSE(held.isActive());
}

TEST(Subscription, CancelFunctionMayReachItsOwnHandle) {
    // The function cancels the handle again: it runs once and does not recurse.
    int cancels = 0;
    Subscription subscription;
    subscription = Subscription([&] {
        ++cancels;
        EXPECT_FALSE(subscription.isActive()) << "already taken out while it runs";
        subscription.cancel();
    });
    subscription.cancel();
    EXPECT_EQ(cancels, 1);

    // The function destroys the handle's owner, by a cancel and by an assignment.
    for (bool byAssignment : {false, true}) {
        int ownerCancels = 0;
        auto owner = std::make_unique<Subscription>();
        *owner = Subscription([&] {
            ++ownerCancels;
            owner.reset();
        });
        if (byAssignment)
            *owner = Subscription();
        else
            owner->cancel();
        EXPECT_EQ(ownerCancels, 1) << "by assignment: " << byAssignment;
        EXPECT_EQ(owner, nullptr);
    }
}

} // namespace
} // namespace morvik
