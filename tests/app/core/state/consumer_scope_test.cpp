/*
 * Checks that a ConsumerScope ends its container subscriptions on clear() and on destruction, and
 * that it can watch again after clear(). An autoDispose provider serves as the probe: it stops
 * existing once its last watcher is gone.
 */
#include "app/core/state/consumer_scope.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace morvik {
namespace {

const auto searchTextProvider = StateProvider<QString>::autoDispose([](Ref&) { return QString(); });

TEST(ConsumerScope, ItsSubscriptionsGoWithItOrWhenCleared) {
    ProviderContainer container;
    std::vector<QString> heard;
    auto scope = std::make_unique<ConsumerScope>(container);
    scope->watch(searchTextProvider, [&](const QString& text) { heard.push_back(text); });
    container.set(searchTextProvider, QStringLiteral("Asha"));
    EXPECT_EQ(heard, (std::vector<QString>{"Asha"}));

    scope->clear();
    EXPECT_FALSE(container.exists(searchTextProvider)) << "its last watcher went";

    scope->watch(searchTextProvider, [&](const QString& text) { heard.push_back(text); });
    scope.reset();
    EXPECT_FALSE(container.exists(searchTextProvider));
    // Builds the state anew with no watcher, so heard still holds just "Asha".
    container.set(searchTextProvider, QStringLiteral("Ravi"));
    EXPECT_EQ(heard.size(), 1u);
}

} // namespace
} // namespace morvik
