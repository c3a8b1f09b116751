/*
 * Runs the configuration repository over documents guarded by access rules, acting as different
 * users. Tests work through a repository bound to one user, while the store's service handle sets
 * documents up and inspects them whatever that user may do. The configuration tests cover the
 * fallback order, watching, merging saves and who may save. The template tests cover seeding,
 * document ids, reading and the built-in list that replaces a failed read. The parameterised suite
 * repeats its tests on three backends.
 */
#include "app/features/communication/data/communication_config_repository.h"

#include "../communication_test_users.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// The configuration as the users of school A read and save it, under the application's rules.
class CommunicationConfigRepositoryTest : public ::testing::TestWithParam<BackendKind> {
protected:
    // Each call binds a new repository to one user, so several users in a test share the stored
    // documents but not each other's rights.
    CommunicationConfigRepository repositoryAs(const AppUser& user) const {
        return CommunicationConfigRepository(databaseAs(store_, user));
    }
    // Writes through the service handle, which lets a test put a document into school B that the
    // administrator of school A could not write.
    void store(const QString& id, const DocumentMap& data) const {
        ASSERT_TRUE(store_.service().collection("communication_config").doc(id).set(data)) << id.toStdString();
    }
    DocumentMap stored(const QString& id) const {
        return store_.service().collection("communication_config").doc(id).get().value().data();
    }
    static std::optional<FailureOr<CommunicationConfig>> watched(const CommunicationConfigRepository& repository,
                                                                 const std::optional<QString>& schoolId) {
        // The callback writes to this variable by reference, so it is declared before the
        // subscription and destroyed after it.
        std::optional<FailureOr<CommunicationConfig>> seen;
        Subscription watching =
            repository.watchConfig(schoolId, [&seen](const FailureOr<CommunicationConfig>& config) { seen = config; });
        // Values arrive through the event loop, so it has to run before anything can be seen. The
        // result stays empty if no value came.
        processEventsUntil([&] { return seen.has_value(); });
        return seen;
    }
    // The document provisioning writes for a school.
    static DocumentMap provisioned(const QString& schoolId) {
        DocumentMap data = documentMapFromJson(communicationConfigToJson(CommunicationConfig::defaults()));
        data.set("schoolId", schoolId);
        // CommunicationConfig has no field for this key, which lets the save test show that a
        // merge keeps it.
        data.set("tenantId", "tenant-" + schoolId);
        data.set("updatedAt", FieldValue::serverTimestamp());
        data.set("updatedBy", "system");
        return data;
    }

    RuledDocuments store_{adminOfA, GetParam()};
};

// getConfig looks for the school's document, then the global one, then the built-in default.
// watchConfig goes straight from the requested document to the default. The test adds one document
// at a time to show each step.
TEST_P(CommunicationConfigRepositoryTest, GetConfigFallsBackToTheGlobalDocumentWhereWatchConfigDoesNot) {
    const CommunicationConfigRepository teacher = repositoryAs(teacherOfA);
    const std::optional<QString> schoolA = QStringLiteral("school-a");
    // Neither document: both give the built-in default.
    EXPECT_EQ(teacher.getConfig(schoolA).value(), CommunicationConfig::defaults());
    EXPECT_EQ(watched(teacher, schoolA)->value(), CommunicationConfig::defaults());

    // The retry count tells the sources apart: 7 can only come from the global document, as the
    // defaults hold 3.
    CommunicationConfig global;
    global.rateLimits.maxRetries = 7;
    store("global", documentMapFromJson(communicationConfigToJson(global)));
    const FailureOr<CommunicationConfig> fallback = teacher.getConfig(schoolA);
    ASSERT_TRUE(fallback) << fallback.failure().message.toStdString();
    EXPECT_EQ(fallback->rateLimits.maxRetries, 7) << "a school user reads the global document";
    EXPECT_EQ(watched(teacher, schoolA)->value(), CommunicationConfig::defaults());
    EXPECT_EQ(watched(teacher, std::nullopt)->value().rateLimits.maxRetries, 7);
    EXPECT_EQ(teacher.getConfig(QString()).value().rateLimits.maxRetries, 7) << "an empty id is the global one";

    // Once the school has its own document it wins over the global one, so the count goes from 7
    // back to 3.
    store("school-a", provisioned("school-a"));
    const FailureOr<CommunicationConfig> own = teacher.getConfig(schoolA);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->rateLimits.maxRetries, 3);
    EXPECT_EQ(own->schoolId, "school-a");
    EXPECT_EQ(own->updatedAt, std::nullopt) << "the server time provisioning writes reads as absent";
    EXPECT_EQ(own->updatedBy, "system");
}

// A refused read is not treated as a missing document: the caller gets the failure, not the global
// configuration or the defaults. The writer's name still being "system" shows that the refused
// save changed nothing.
TEST_P(CommunicationConfigRepositoryTest, AnotherSchoolsConfigurationIsRefused) {
    store("school-b", provisioned("school-b"));
    const FailureOr<CommunicationConfig> read = repositoryAs(adminOfA).getConfig(QStringLiteral("school-b"));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().kind, Failure::Kind::server);
    EXPECT_TRUE(read.failure().message.startsWith("permission-denied")) << read.failure().message.toStdString();
    EXPECT_FALSE(repositoryAs(adminOfA).saveConfig(CommunicationConfig{}, QStringLiteral("school-b"), adminOfA));
    EXPECT_EQ(stored("school-b").value("updatedBy").toText(), "system");
}

TEST_P(CommunicationConfigRepositoryTest, ASaveMergesWithTheServerTimeTheWriterAndTheReferenceKeys) {
    store("school-a", provisioned("school-a"));
    CommunicationConfig edited;
    edited.sms.enabled = true;
    edited.sms.senderId = QStringLiteral("SCHOOLA");
    // The caller's own time is not kept. The save stores the server's time in its place, which
    // reads back as absent.
    edited.updatedAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    ASSERT_TRUE(repositoryAs(adminOfA).saveConfig(edited, QStringLiteral("school-a"), adminOfA));

    const DocumentMap saved = stored("school-a");
    EXPECT_EQ(saved.value("tenantId").toText(), "tenant-school-a") << "merge keeps what the record does not know";
    EXPECT_EQ(saved.value("schoolId").toText(), "school-a");
    EXPECT_EQ(saved.value("updatedBy").toText(), "admin-a");
    EXPECT_TRUE(saved.value("updatedAt").isTimestamp());
    for (const auto& [section, key, path] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"whatsapp", "accessTokenRef", "secrets/whatsapp_access_token"},
             {"email", "apiKeyRef", "secrets/email_api_key"},
             {"sms", "apiKeyRef", "secrets/sms_api_key"},
             {"sms", "apiSecretRef", "secrets/sms_api_secret"}})
        EXPECT_EQ(saved.value(section).toMap().value(key).toText(), path) << section << '.' << key;
    // Read as a teacher, who may not save the configuration but does see what the administrator
    // saved.
    const CommunicationConfig read = repositoryAs(teacherOfA).getConfig(QStringLiteral("school-a")).value();
    EXPECT_EQ(read.sms.senderId, "SCHOOLA");
    EXPECT_EQ(read.updatedAt, std::nullopt);
}

TEST_P(CommunicationConfigRepositoryTest, OnlyManagersSaveTheirSchoolAndOnlyThePlatformTheGlobalDocument) {
    const CommunicationConfig config;
    const std::vector<std::tuple<const char*, AppUser, std::optional<QString>, bool>> saves{
        {"a teacher lacks communicationsManage", teacherOfA, QStringLiteral("school-a"), false},
        {"an administrator saves their school", adminOfA, QStringLiteral("school-a"), true},
        {"an administrator does not save another school", adminOfA, QStringLiteral("school-b"), false},
        {"an administrator does not save the global document", adminOfA, std::nullopt, false},
        {"nor by an empty school id", adminOfA, QString(), false},
        {"the super administrator saves it", platformOperator, std::nullopt, true},
    };
    for (const auto& [name, user, schoolId, allowed] : saves) {
        // The user is passed twice: the database handle acts as them, and saveConfig gets them as
        // the writer, whose id ends up in updatedBy.
        const FailureOr<void> saved = repositoryAs(user).saveConfig(config, schoolId, user);
        EXPECT_EQ(bool(saved), allowed) << name;
        // The wording differs from the "permission-denied" of a read refused by the rules, so it
        // shows that the save's own permission check answered.
        if (!saved && !allowed) EXPECT_TRUE(saved.failure().message.startsWith("Permission denied: ")) << name;
    }
    // A missing and an empty school id both lead to the global document but leave different
    // traces: the first writes no schoolId field, the second writes it as empty text.
    EXPECT_FALSE(stored("global").contains("schoolId")) << "a global save of a record without a school names none";
    ASSERT_TRUE(repositoryAs(platformOperator).saveConfig(config, QString(), platformOperator));
    EXPECT_EQ(stored("global").value("schoolId").toText(), "") << "an empty id is stored as it was given";
}

// The template ids a read gives, in its order.
QStringList templateIdsOf(const FailureOr<std::vector<MessageTemplate>>& templates) {
    QStringList ids;
    for (const MessageTemplate& read : templates.value())
        ids << read.id;
    return ids;
}

// Keeps the order of the built-in list, which is not assumed to be sorted; compare with a stored
// list only after sorting.
QStringList builtInTemplateIds() {
    return templateIdsOf(DefaultMessageTemplates::all());
}

// A school's template is stored under its school id, two underscores and the template id, as in
// "school-a__wa_fee_reminder", while the "id" field keeps the plain template id. Two schools can
// therefore seed the same templates without overwriting each other.
TEST_P(CommunicationConfigRepositoryTest, SeedingForAnotherSchoolLeavesTheFirstSchoolsTemplates) {
    ASSERT_TRUE(repositoryAs(adminOfA).seedDefaultTemplates(QStringLiteral("school-a"), adminOfA));
    ASSERT_TRUE(repositoryAs(adminOfB).seedDefaultTemplates(QStringLiteral("school-b"), adminOfB));

    const FailureOr<std::vector<MessageTemplate>> ofA =
        repositoryAs(teacherOfA).getTemplates(QStringLiteral("school-a"));
    ASSERT_TRUE(ofA);
    // Stored templates come back by document id. All of a school's ids share one prefix, so that
    // order equals the order of the template ids alone.
    QStringList sortedIds = builtInTemplateIds();
    sortedIds.sort();
    EXPECT_EQ(templateIdsOf(ofA), sortedIds) << "the template ids, by document id";
    const DocumentMap stored =
        store_.service().collection("message_templates").doc("school-a__wa_fee_reminder").get()->data();
    EXPECT_EQ(stored.value("schoolId").toText(), "school-a");
    EXPECT_EQ(stored.value("id").toText(), "wa_fee_reminder");
    EXPECT_FALSE(store_.service().collection("message_templates").doc("wa_fee_reminder").get()->exists())
        << "a school's seeding writes no plain id";
    EXPECT_EQ(templateIdsOf(repositoryAs(adminOfB).getTemplates(QStringLiteral("school-b"))), sortedIds);
}

// Writes straight through the user's database handle, past the repository, so the access rules
// alone must refuse. Both documents name the writer's own school, which leaves the document id as
// the only thing wrong.
TEST_P(CommunicationConfigRepositoryTest, NoSchoolTakesTheTemplateIdsOfAnother) {
    const DocumentReference squatted =
        databaseAs(store_, adminOfA).collection("message_templates").doc("school-b__wa_fee_reminder");
    EXPECT_FALSE(squatted.set({{"schoolId", "school-a"}, {"id", "wa_fee_reminder"}}))
        << "another school's id, though naming the writer's school";
    EXPECT_FALSE(databaseAs(store_, adminOfA)
                     .collection("message_templates")
                     .doc("wa_fee_reminder")
                     .set({{"schoolId", "school-a"}, {"id", "wa_fee_reminder"}}))
        << "a plain id, though naming the writer's school";
    // School B can still seed its complete set, so neither attempt left a document in its way.
    ASSERT_TRUE(repositoryAs(adminOfB).seedDefaultTemplates(QStringLiteral("school-b"), adminOfB));
    EXPECT_EQ(repositoryAs(adminOfB).getTemplates(QStringLiteral("school-b"))->size(), 26u);
}

// Merging keeps fields a template does not have, such as "note", but writes the built-in text over
// known ones. An edited body is therefore lost when the school is seeded again.
TEST_P(CommunicationConfigRepositoryTest, ReseedingMergesIntoTheSchoolsDocuments) {
    ASSERT_TRUE(repositoryAs(adminOfA).seedDefaultTemplates(QStringLiteral("school-a"), adminOfA));
    const DocumentReference otp = store_.service().collection("message_templates").doc("school-a__sms_otp");
    ASSERT_TRUE(otp.update({{"body", "Edited"}, {"note", "kept"}}));
    ASSERT_TRUE(repositoryAs(adminOfA).seedDefaultTemplates(QStringLiteral("school-a"), adminOfA));
    EXPECT_EQ(otp.get()->data().value("note").toText(), "kept");
    EXPECT_EQ(otp.get()->data().value("body").toText(), "{{schoolName}} OTP: {{otp}}. Valid {{expiryMinutes}} min.");
}

TEST_P(CommunicationConfigRepositoryTest, OnlyManagersSeedTheirSchoolAndOnlyThePlatformThePlainIds) {
    const std::vector<std::tuple<const char*, AppUser, std::optional<QString>, bool>> seedings{
        {"a teacher lacks communicationsManage", teacherOfA, QStringLiteral("school-a"), false},
        {"an administrator does not seed another school", adminOfA, QStringLiteral("school-b"), false},
        {"an administrator does not seed the platform's", adminOfA, std::nullopt, false},
        {"nor by an empty school id", adminOfA, QString(), false},
    };
    for (const auto& [name, user, schoolId, allowed] : seedings) {
        const FailureOr<void> seeded = repositoryAs(user).seedDefaultTemplates(schoolId, user);
        ASSERT_FALSE(seeded) << name;
        EXPECT_EQ(seeded.failure().message, "Permission denied: communicationsManage") << name;
    }
    // Checked after all the refused seedings, so it covers each of them: none left even part of
    // the list behind.
    EXPECT_TRUE(store_.service().collection("message_templates").get()->isEmpty());

    // Without a school, the documents take the plain template ids and get no schoolId field, so
    // the id field and the document id must agree.
    ASSERT_TRUE(repositoryAs(platformOperator).seedDefaultTemplates(std::nullopt, platformOperator));
    const PlatformResult<QuerySnapshot> all = store_.service().collection("message_templates").get();
    ASSERT_EQ(all->size(), 26);
    for (const DocumentSnapshot& document : *all) {
        EXPECT_EQ(document.data().value("id").toText(), document.id());
        EXPECT_FALSE(document.data().contains("schoolId")) << document.id().toStdString();
    }
    // Without a school id the read is not filtered by school. Here that gives 26, as only the
    // platform's templates are stored.
    EXPECT_EQ(repositoryAs(platformOperator).getTemplates(std::nullopt)->size(), 26u) << "the whole collection";
    // School A has no templates of its own at this point, so it gets the built-in list in its own
    // order, not the platform's documents.
    EXPECT_EQ(templateIdsOf(repositoryAs(adminOfA).getTemplates(QStringLiteral("school-a"))), builtInTemplateIds())
        << "the platform's templates are no school's";
    const DocumentReference platformsOwn = databaseAs(store_, adminOfA).collection("message_templates").doc("sms_otp");
    EXPECT_FALSE(platformsOwn.get()) << "a template without a school is the platform's to read";
    EXPECT_FALSE(platformsOwn.update({{"body", "Changed"}})) << "and to write";
}

// Three causes lead to the same successful answer: a malformed document, a query for another
// school and a user without the right to read. This differs from getConfig, which hands a refusal
// back to its caller.
TEST_P(CommunicationConfigRepositoryTest, AnyFailedTemplateReadGivesTheBuiltInList) {
    ASSERT_TRUE(repositoryAs(adminOfA).seedDefaultTemplates(QStringLiteral("school-a"), adminOfA));
    ASSERT_TRUE(repositoryAs(adminOfB).seedDefaultTemplates(QStringLiteral("school-b"), adminOfB));
    // A number for the name spoils one document out of the seeded set. The reader gives up the
    // whole stored list, not only this entry.
    ASSERT_TRUE(store_.service().collection("message_templates").doc("school-a__wa_homework").update({{"name", 7}}));

    const FailureOr<std::vector<MessageTemplate>> malformed =
        repositoryAs(teacherOfA).getTemplates(QStringLiteral("school-a"));
    ASSERT_TRUE(malformed);
    EXPECT_EQ(*malformed, DefaultMessageTemplates::all()) << "one malformed document: the built-ins, in their order";
    // School B has been seeded, so the built-in list here cannot be the answer to an empty
    // collection.
    const FailureOr<std::vector<MessageTemplate>> refused =
        repositoryAs(adminOfA).getTemplates(QStringLiteral("school-b"));
    ASSERT_TRUE(refused) << "another school's query is refused, and the failure swallowed";
    EXPECT_EQ(*refused, DefaultMessageTemplates::all());
    EXPECT_EQ(repositoryAs(parentOfA).getTemplates(QStringLiteral("school-a")).value(), DefaultMessageTemplates::all())
        << "families do not read the school's templates";
}

// Two stored templates are enough to replace the built-in list completely; nothing is filled in
// from it. Fields left out take defaults, such as enabled being true and the locale "en".
TEST_P(CommunicationConfigRepositoryTest, AStoredTemplateReadsByTheTemplateRules) {
    ASSERT_TRUE(
        store_.service()
            .collection("message_templates")
            .doc("school-a__custom")
            .set({{"schoolId", "school-a"}, {"id", "custom"}, {"channel", "Email"}, {"category", "Fee Reminder"}}));
    ASSERT_TRUE(store_.service().collection("message_templates").doc("school-a__bare").set({{"schoolId", "school-a"}}));
    const std::vector<MessageTemplate> read = repositoryAs(teacherOfA).getTemplates(QStringLiteral("school-a")).value();
    // Guards the indexing below. "school-a__bare" sorts before "school-a__custom", which fixes the
    // two positions.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].id, "school-a__bare") << "without an \"id\" field, the document's id";
    EXPECT_EQ(read[1].id, "custom");
    EXPECT_EQ(read[1].channel, CommunicationChannel::fcm) << "\"Email\" in capitals is no channel name";
    EXPECT_EQ(read[1].category, CommunicationCategory::feeReminder);
    EXPECT_TRUE(read[1].enabled);
    EXPECT_EQ(read[1].locale, "en");
}

// The seeding's documents go in one commit: a failed commit, or one bad document, writes none of them.
TEST(CommunicationTemplateSeeding, AFailedCommitWritesNothing) {
    RuledDocuments store(adminOfA);
    // Armed directly before the seeding, because a count of one is used up by the next operation
    // that reaches the backend.
    store.ruledBackend()->failNextOperations(1, errorCodes::unavailable);
    const FailureOr<void> failed = CommunicationConfigRepository(databaseAs(store, adminOfA))
                                       .seedDefaultTemplates(QStringLiteral("school-a"), adminOfA);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().kind, Failure::Kind::server);
    EXPECT_TRUE(failed.failure().message.startsWith("unavailable")) << failed.failure().message.toStdString();

    // Done as the platform's operator, so that the lack of rights over a school is not what makes
    // the seeding fail.
    EXPECT_FALSE(CommunicationConfigRepository(databaseAs(store, platformOperator))
                     .seedDefaultTemplates(QStringLiteral("bad/school"), platformOperator))
        << "a school id that makes no document id";
    // Looks at the collection after both failures, so it shows that neither the failed commit nor
    // the bad school id left a document.
    EXPECT_TRUE(store.service().collection("message_templates").get()->isEmpty());
}

// Each TEST_P above runs once per backend. The last argument adds the backend's name to the test
// name, so these names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, CommunicationConfigRepositoryTest,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik::testing
