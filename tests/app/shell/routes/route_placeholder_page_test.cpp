/*
 * Builds placeholder pages from a route state and checks the text on their labels. Each test fills
 * in a RoutePlaceholder, calls it with a location to get a widget, then collects the labels and
 * looks for exact lines. The first covers a route with arguments and no name, the second a named
 * route with none.
 */
#include "app/shell/routes/route_placeholder_page.h"

#include "app/shell/routes/route_placeholder.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <QtWidgets/QLabel>

#include <memory>

namespace morvik {
namespace {

// findChildren searches the whole widget tree, so labels in nested layouts or containers count
// too.
QStringList shownTexts(const QWidget& page) {
    QStringList texts;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) texts << label->text();
    }
    return texts;
}

// A type known only to this test, so the page has no special wording for it and must fall back to
// its type name.
struct ShownSample {
    int id = 7;
};

TEST(RoutePlaceholderPageTest, ShowsTheScreenTheRouteAndWhatItReceived) {
    RoutePlaceholder placeholder{.screenClass = QStringLiteral("DocumentListScreen"),
                                 .readers = {queryArgument(QStringLiteral("category")),
                                             queryFlagArgument(QStringLiteral("favoritesOnly"),
                                                               QStringLiteral("favorites"), QStringLiteral("true")),
                                             requiredExtraArgument("a sample")},
                                 .fullPath = QStringLiteral("/dashboard/documents/list")};
    const QUrl uri(QStringLiteral("/dashboard/documents/list?favorites=true"));
    // The call returns a raw pointer; the unique_ptr deletes the page and its child labels when
    // the test ends.
    const std::unique_ptr<QWidget> page(
        placeholder(RouteState{.matchedLocation = uri.path(), .uri = uri, .extra = ShownSample{}}));

    const QStringList texts = shownTexts(*page);
    EXPECT_TRUE(texts.contains(QStringLiteral("DocumentListScreen"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Route (no name) at /dashboard/documents/list")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Location: /dashboard/documents/list?favorites=true")));
    EXPECT_TRUE(texts.contains(QStringLiteral("category: none")));
    // The query key is favorites but the line shows the argument's own name: favorites=true equals
    // the expected "true", giving "on".
    EXPECT_TRUE(texts.contains(QStringLiteral("favoritesOnly: on")));
    // The type's readable name, as the compiler spells it.
    EXPECT_EQ(
        texts.filter(QRegularExpression(QStringLiteral("^Passed along: a value of type .*::ShownSample$"))).size(), 1);
}

TEST(RoutePlaceholderPageTest, SaysSoWhenTheScreenReceivesNothing) {
    RoutePlaceholder placeholder{.screenClass = QStringLiteral("HrDashboardScreen"),
                                 .routeName = QStringLiteral("hr"),
                                 .fullPath = QStringLiteral("/dashboard/hr")};
    const QUrl uri(QStringLiteral("/dashboard/hr"));
    const std::unique_ptr<QWidget> page(placeholder(RouteState{.matchedLocation = uri.path(), .uri = uri}));

    const QStringList texts = shownTexts(*page);
    EXPECT_TRUE(texts.contains(QStringLiteral("Route hr at /dashboard/hr"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("No arguments")));
}

} // namespace
} // namespace morvik
