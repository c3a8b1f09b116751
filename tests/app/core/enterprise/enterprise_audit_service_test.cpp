/*
 * Checks how EnterpriseAuditService turns the JSON list stored in the preferences into events, and
 * that the action names convert both ways. Each fixture test writes raw text first, calls
 * ensureLoaded, and then looks at events(), so the text has to be in place before the load.
 */
#include "app/core/enterprise/enterprise_audit_service.h"

#include "app/core/plugins/preferences_store.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

class EnterpriseAuditServiceTest : public ::testing::Test {
protected:
    void store(const QString& text) {
        ASSERT_TRUE(preferences.setString(QString::fromLatin1(EnterpriseAuditService::preferenceKey), text));
    }

    testing::TemporaryFolder folder;
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    EnterpriseAuditService service{[this]() -> FailureOr<PreferencesStore*> { return &preferences; }, clock};
};

TEST_F(EnterpriseAuditServiceTest, LoadsOneEventPerObjectOfTheStoredList) {
    store(QStringLiteral(R"([
        {"id": "e1", "action": "delete", "module": "students", "userId": "u1", "schoolId": "s1",
         "timestamp": "2024-05-01T10:30:00.000", "metadata": {"count": 2}},
        "not an event",
        {"id": "e2", "action": "teleport"}
    ])"));

    service.ensureLoaded();

    ASSERT_EQ(service.events().size(), 2u);
    const auto& first = service.events()[0];
    EXPECT_EQ(first.action, AuditAction::delete_);
    EXPECT_EQ(first.module, QStringLiteral("students"));
    EXPECT_EQ(first.timestamp, QDateTime(QDate(2024, 5, 1), QTime(10, 30)));
    EXPECT_EQ(first.metadata, (Json{{"count", 2}}));
    // The string between the two objects is skipped, so e2 lands at index 1. Its unknown action
    // becomes other, and its absent timestamp falls back to the clock's current time.
    const auto& second = service.events()[1];
    EXPECT_EQ(second.action, AuditAction::other);
    EXPECT_EQ(second.timestamp, clock.now());
    EXPECT_EQ(second.details, QString());
    EXPECT_EQ(second.metadata, Json::object());
}

// Once e1 is held, a second ensureLoaded does not go back to the preferences, so the two newer
// events stay unseen.
TEST_F(EnterpriseAuditServiceTest, HeldEventsAreNotReadAgain) {
    store(QStringLiteral(R"([{"id": "e1", "action": "login"}])"));
    service.ensureLoaded();
    store(QStringLiteral(R"([{"id": "e2", "action": "logout"}, {"id": "e3"}])"));
    service.ensureLoaded();

    ASSERT_EQ(service.events().size(), 1u);
    EXPECT_EQ(service.events()[0].id, QStringLiteral("e1"));
}

TEST_F(EnterpriseAuditServiceTest, AnUnreadableTrailLeavesTheStoreEmpty) {
    // The trail is read as a whole or not at all: an id of 7 or a list as metadata is expected to
    // cost the readable e1 as well, unlike the plain string in the first test, which is merely
    // skipped.
    for (const auto* text :
         {R"([{"id": "e1")", R"({"id": "e1"})", R"([{"id": "e1"}, {"id": 7}])", R"([{"id": "e1", "metadata": [1]}])"}) {
        store(QString::fromUtf8(text));
        service.ensureLoaded();
        EXPECT_TRUE(service.events().empty()) << text;
    }
}

TEST(AuditActionTest, NamesReadBack) {
    // The loop relies on other being the last enumerator and on the values running from 0 without
    // gaps; an action added after other would go untested.
    for (int index = 0; index <= static_cast<int>(AuditAction::other); ++index) {
        const auto action = static_cast<AuditAction>(index);
        EXPECT_EQ(auditActionNamed(auditActionName(action)), action) << index;
    }
    EXPECT_EQ(auditActionName(AuditAction::importData), QStringLiteral("importData"));
}

} // namespace
} // namespace morvik
