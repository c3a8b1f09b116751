/*
 * Checks which notifications a NotificationFilter lets through, one at a time and in a list. Each
 * FilterCase pairs a filter with a notification, and the parameterized test puts that pair to
 * accepts and compares the verdict. A separate test runs apply over a whole list and compares the
 * titles that are left. Both draw their notifications from one builder, so a case states only what
 * matters to it.
 */
#include "app/features/communication/domain/notification_filter.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

AppNotification notification(const char* title, const char* category, std::optional<QString> type, bool read = false,
                             bool archived = false) {
    AppNotification n;
    n.title = QString::fromUtf8(title);
    // The search cases depend on this text: "drill please" is found only because the message
    // follows the title "Fire drill" after a blank. Rewording it can flip their results.
    n.message = QStringLiteral("Please check");
    n.category = QString::fromUtf8(category);
    n.notificationType = std::move(type);
    n.isRead = read;
    n.isArchived = archived;
    return n;
}

struct FilterCase {
    const char* name;
    NotificationFilter filter;
    AppNotification notification;
    bool kept;

    // GoogleTest finds this by argument-dependent lookup, so a failing case prints its sentence
    // instead of the bytes of the struct.
    friend void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }
};

class NotificationFiltering : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NotificationFiltering, KeepsWhatTheFilterAsksFor) {
    EXPECT_EQ(GetParam().filter.accepts(GetParam().notification), GetParam().kept);
}

// The mixed case matters: one case sets this filter against a stored "FEEREMINDER", which matches
// only if case is ignored.
const QString feeReminder = QStringLiteral("feeReminder");

// Each filter sets at most one field, so a verdict can be traced to that field or to the archived
// flag. An empty category lets everything pass, whereas a notification without a type fails a type
// filter.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationFiltering,
    ::testing::Values(
        FilterCase{"the initial filter keeps an unarchived one", {}, notification("Fee", "Info", std::nullopt), true},
        FilterCase{"archived ones never pass", {}, notification("Fee", "Info", feeReminder, false, true), false},
        FilterCase{"unread only drops a read one",
                   {.unreadOnly = true},
                   notification("Fee", "Info", feeReminder, true),
                   false},
        FilterCase{
            "unread only keeps an unread one", {.unreadOnly = true}, notification("Fee", "Info", feeReminder), true},
        FilterCase{"category ignoring case",
                   {.category = QStringLiteral("alert")},
                   notification("Fire", "Alert", std::nullopt),
                   true},
        FilterCase{"another category",
                   {.category = QStringLiteral("Alert")},
                   notification("Fire", "Info", std::nullopt),
                   false},
        FilterCase{"an empty category is no filter",
                   {.category = QString()},
                   notification("Fire", "Info", std::nullopt),
                   true},
        FilterCase{"type in capitals matches",
                   {.notificationType = feeReminder},
                   notification("Fee", "Info", QStringLiteral("FEEREMINDER")),
                   true},
        FilterCase{"a type filter never matches no type",
                   {.notificationType = feeReminder},
                   notification("Fee", "Info", std::nullopt),
                   false},
        FilterCase{"search in the title, trimmed and ignoring case",
                   {.searchQuery = QStringLiteral("  FIRE ")},
                   notification("Fire drill", "Info", std::nullopt),
                   true},
        FilterCase{"search in the type",
                   {.searchQuery = QStringLiteral("reminder")},
                   notification("Fee", "Info", feeReminder),
                   true},
        FilterCase{"search across the blank between title and message",
                   {.searchQuery = QStringLiteral("drill please")},
                   notification("Fire drill", "Info", std::nullopt),
                   true},
        FilterCase{"search that occurs nowhere",
                   {.searchQuery = QStringLiteral("exam")},
                   notification("Fee", "Info", feeReminder),
                   false}));

// Of the four, "a" falls out by category and "c" because it is archived, although its category
// fits. "d" stays because "info" equals "Info" when case is ignored.
TEST(NotificationFilterApply, KeepsTheListsOrder) {
    std::vector<AppNotification> list{notification("b", "Info", std::nullopt), notification("a", "Alert", std::nullopt),
                                      notification("c", "Info", std::nullopt, false, true),
                                      notification("d", "info", std::nullopt)};
    const NotificationFilter filter{.category = QStringLiteral("Info")};
    QStringList titles;
    for (const AppNotification& n : filter.apply(list))
        titles << n.title;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(titles, (QStringList{"b", "d"}));
}

} // namespace
} // namespace morvik
