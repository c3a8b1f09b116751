/*
 * Runs the shared PostgreSQL cloud end to end against a real test server: init prepares a store as
 * its owner, a desk signs in through the plugins, and the tests compare what the desk sees with
 * what the owner's SQL finds in the tables. The fixture's order is fixed: fresh store, init,
 * plugins, rules table, cloud initialisation, sign-in. Several tests repeat an access after taking
 * away the desk's own rules, which separates the desk's refusals from those of the server. The
 * later tests cover running init again, upgrading an older schema and the owner's command-line
 * tool; the last three prepare their own stores without the fixture.
 */
#include "cloud_core/postgres_cloud.h"

#include "auth/postgres_accounts_schema.h"
#include "cloud_core/cloud_admin_tool.h"
#include "cloud_core/cloud_location.h"
#include "cloud_core/postgres_cloud_admin.h"
#include "cloud_core/postgres_cloud_setup.h"
#include "secrets/sodium_secret_sealer.h"
#include "document_database/postgres_connection.h"
#include "document_database/postgres_document_database.h"
#include "document_database/postgres_row_security.h"

#include "app/shell/tenant_access_rule_table.h"

#include "platform/document_database/document_database_fixture.h"
#include "platform/document_database/postgres_older_schemas.h"
#include "support/event_loop.h"
#include "support/file_modes.h"
#include "support/platform_result_code.h"
#include "support/postgres_test_server.h"
#include "support/scoped_environment_variable.h"
#include "support/temporary_folder.h"

#include "morvik/platform/storage_folder_names.h"

#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtCore/QUrl>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <limits>
#include <optional>

namespace morvik::testing {
namespace {

// addAccount gives this password to every account it makes and signInAs signs in with it, so the
// two agree without a test passing passwords around. The super administrator's password is a
// different one, read from init's file.
const QString assemblyPassword = QStringLiteral("Correct-Horse-7");
// The gate's role is the test server's, shared by its stores: every store of this file gives it this.
const QString assemblyGatePassword = QStringLiteral("gate-of-the-assembly-tests");

// The results a live read delivered, in order.
struct AssemblyDeliveries {
    // Refusals are kept beside the snapshots, so tests can count deliveries and also look at the
    // code of the last one.
    std::vector<PlatformResult<QuerySnapshot>> results;

    // Gives an empty list when nothing has arrived and also when the last delivery was an error. A
    // test that must tell these from an empty result looks at results.back() itself.
    QStringList lastIds() const { return results.empty() || !results.back() ? QStringList() : idsOf(*results.back()); }
};

// A fresh store prepared by init as its owner, and a desk (a data folder with the PostgreSQL cloud's
// plugins) whose cloud is initialised with the application's rules table and signed in as the super
// administrator that init created. Roles are the server's, so the e-mails of a store name its schema.
class PostgresCloudAssembly : public ::testing::Test {
protected:
    // Each step uses what the one before it left: the schema gives the e-mail, init creates the
    // account for that e-mail and writes its password file, and the sign-in needs that password
    // and an initialised cloud.
    void SetUp() override {
        const std::optional<QString> store = freshPostgresStore();
        // Without a store the test was skipped (no server) or has failed: it goes no further.
        ASSERT_TRUE(store || IsSkipped());
        // A skipped test passes the assertion above without a store, so this return is what keeps
        // the dereference below from running.
        if (!store) return;
        ownerInfo_ = *store;
        // Takes the text between "search_path=" and the next single quote: from options='-c
        // search_path=abc' it takes abc. The schema must be known before the first call of email()
        // or location().
        schema_ = ownerInfo_.section(QStringLiteral("search_path="), 1).section(u'\'', 0, 0);
        // Set before init() runs, because init names the first super administrator from it. It is
        // held by pointer because its value depends on the schema, which is known only here, and
        // it stays set for the later init() calls of a test.
        adminEmail_ = std::make_unique<ScopedEnvironmentVariable>(
            CloudAdminTool::adminEmailVariable.toLatin1().constData(), email(QStringLiteral("admin")));
        // On failure the lines init reported are printed, as they tell how far the preparation
        // came.
        ASSERT_EQ(codeOf(init()), "ok") << setupLines_.join(u'\n').toStdString();
        QFile passwordFile(CloudAdminTool::initialPasswordFile(desk_.path()));
        ASSERT_TRUE(passwordFile.open(QIODevice::ReadOnly));
        // The password is made by init and not known in advance, so the file in the desk's folder
        // is the test's source for it. Trimming drops a line end, which would otherwise count as
        // part of the password.
        adminPassword_ = QString::fromUtf8(passwordFile.readAll()).trimmed();

        // The gate password must equal the one given to init(), because the desk reaches the
        // server with it before anyone has signed in.
        plugins_ = createPostgresCloudPlugins(location(), desk_.path(), {[](const QString&) {}, assemblyGatePassword});
        // The rules are handed over before the cloud is initialised and before the database is
        // taken from the plugin, so the database the tests use carries them.
        plugins_.documents->setTenantAccessRules(tenantAccessRuleTable());
        ASSERT_EQ(codeOf(plugins_.cloud->initialize()), "ok");
        auth_ = *plugins_.authentication->instance();
        database_ = *plugins_.documents->database();
        ASSERT_EQ(codeOf(auth_->signInWithEmailAndPassword(email(QStringLiteral("admin")), adminPassword_)), "ok");
    }

    QString email(const QString& name) const { return name + u'@' + schema_ + QStringLiteral(".test"); }

    // The desk's setting: the test server's store, without a role (each connection names its own).
    CloudLocation location() const {
        // The options value holds a space and an equals sign, so it is percent-encoded to stay one
        // query value: "-c search_path=abc" becomes "-c%20search_path%3Dabc". The last two values
        // go into a single arg call, which fills both places in one pass, so the %20 of the
        // encoded text is not taken for a place marker.
        const QString uri = QStringLiteral("postgresql://127.0.0.1:%1/%2?options=%3")
                                .arg(PostgresTestServer::shared().port())
                                .arg(PostgresTestServer::database,
                                     QString::fromLatin1(QUrl::toPercentEncoding("-c search_path=" + schema_)));
        auto parsed = CloudLocation::fromSetting(uri);
        EXPECT_TRUE(parsed) << parsed.error().message().toStdString();
        return *parsed;
    }

    // Can be called again within a test. The lines are cleared first, so setupLines_ describes the
    // latest run alone; the run that SetUp made can be read until then. An empty gate password
    // stands for an owner who did not give one.
    PlatformResult<void> init(const QString& gatePassword = assemblyGatePassword) {
        setupLines_.clear();
        PostgresCloudSetup setup({ownerInfo_, tenantAccessRuleTable(), gatePassword, desk_.path()},
                                 [this](const QString& line) { setupLines_ << line; });
        return setup.run();
    }

    // An account the signed-in super administrator makes, with its uid.
    QString addAccount(const QString& name, const QString& role, const QString& school) {
        // Acts as whoever is signed in, so a test calls it before it changes the user to a
        // teacher.
        auto uid = auth_->createAdministeredAccount(
            {{}, email(name), assemblyPassword, role, school, name, QStringLiteral("Test"), false});
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // here and the caller gets an empty uid.
        EXPECT_TRUE(uid) << uid.error().message().toStdString();
        return uid ? *uid : QString();
    }

    void signInAs(const QString& name) {
        // Replaces the current user of the desk; database_ then acts for the new one without being
        // fetched again. A failed assertion leaves this helper and not the test that called it.
        auto user = auth_->signInWithEmailAndPassword(email(name), assemblyPassword);
        ASSERT_TRUE(user) << name.toStdString() << ": " << user.error().message().toStdString();
    }

    // Two schools, each with a student and a teacher, written by the super administrator.
    void provisionTwoSchools() {
        // Must run while the super administrator is signed in, since it writes into both schools.
        // The schools are written before the teachers' accounts that name them.
        for (const auto& [path, data] : std::vector<std::pair<QString, DocumentMap>>{
                 {"schools/school-a", {{"schoolCode", "ALPHA"}, {"name", "Alpha School"}}},
                 {"schools/school-b", {{"schoolCode", "BETA"}, {"name", "Beta School"}}},
                 {"students/s-a", {{"schoolId", "school-a"}, {"name", "Asha"}}},
                 {"students/s-b", {{"schoolId", "school-b"}, {"name", "Bela"}}},
             })
            ASSERT_EQ(codeOf(database_->documentAt(path).set(data)), "ok") << path.toStdString();
        addAccount(QStringLiteral("teacher-a"), QStringLiteral("teacher"), QStringLiteral("school-a"));
        addAccount(QStringLiteral("teacher-b"), QStringLiteral("teacher"), QStringLiteral("school-b"));
    }

    // The owner's view of the store, past every rule.
    PostgresRows ownerSql(const char* statement) const {
        // Opens a connection of its own for each call, so the result does not depend on who is
        // signed in at the desk or on the desk's rules. What it finds is therefore the proof that
        // a refused write left nothing behind.
        auto owner = PostgresConnection::open(ownerInfo_);
        EXPECT_TRUE(owner) << owner.error().message.toStdString();
        auto rows = (*owner)->run(statement);
        EXPECT_TRUE(rows) << rows.error().message.toStdString();
        // A failed statement is recorded above and gives empty rows, so the caller's comparison
        // has something to work on.
        return rows ? *rows : PostgresRows();
    }

    QString ownerInfo_;
    QString schema_;
    // Members are destroyed in reverse order, so the plugins declared further down go first and
    // their folder is still there while they close.
    TemporaryFolder desk_;
    std::unique_ptr<ScopedEnvironmentVariable> adminEmail_;
    QStringList setupLines_;
    QString adminPassword_;
    PostgresCloudPlugins plugins_;
    // A plain pointer obtained from plugins_ and not deleted by the fixture.
    Authentication* auth_ = nullptr;
    std::optional<DocumentDatabase> database_;
};

// One read and what it must give: the result code, and the ids if it succeeds. A refused read
// leaves ids at its default, because the ids are then not compared.
struct AssemblyReadCase {
    const char* name;
    std::function<PlatformResult<QStringList>(DocumentDatabase&)> read;
    QString code;
    QStringList ids = {};
};

PlatformResult<QStringList> assemblyQueryIds(const PlatformResult<QuerySnapshot>& snapshot) {
    if (!snapshot) return snapshot.error();
    return idsOf(*snapshot);
}

// A document that does not exist gives "ok" with no ids, while a refusal gives its error. The
// tests rely on this difference: the server hides a row, and the desk's rules refuse the read.
PlatformResult<QStringList> assemblyDocumentIds(const PlatformResult<DocumentSnapshot>& snapshot) {
    if (!snapshot) return snapshot.error();
    return snapshot->exists() ? QStringList{snapshot->id()} : QStringList();
}

// Runs each read in turn against the same database and names the case in any failure. The
// expectations do not stop the loop, so one wrong case does not hide the next.
void expectAssemblyReads(DocumentDatabase& database, const std::vector<AssemblyReadCase>& cases) {
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const auto ids = each.read(database);
        EXPECT_EQ(codeOf(ids), each.code);
        // The result may be dereferenced only when it holds a value; for a refusal the code above
        // is the whole check.
        if (ids) {
            EXPECT_EQ(*ids, each.ids);
        }
    }
}

// Goes through the two layers in turn: first with the desk's rules in place, then with the server
// alone, and last the owner's view confirms that none of the refused writes moved or added a
// student.
TEST_F(PostgresCloudAssembly, ASchoolsRoleReadsItsOwnSchoolAndTheServerRefusesAnother) {
    provisionTwoSchools();
    signInAs(QStringLiteral("teacher-a"));
    EXPECT_EQ(database_->caller().schoolId, "school-a");
    EXPECT_EQ(database_->caller().role, "teacher");

    expectAssemblyReads(
        *database_,
        {
            {"the own school's students",
             [](DocumentDatabase& db) {
                 // The query names the teacher's own school in its filter, which the desk's rules
                 // accept; the case with school-b differs in that value alone and is refused.
                 return assemblyQueryIds(db.collection("students").whereEqualTo("schoolId", "school-a").get());
             },
             "ok",
             {"s-a"}},
            // The server shows a school's role no row of another school: the document reads as missing.
            {"another school's student, by id",
             [](DocumentDatabase& db) { return assemblyDocumentIds(db.documentAt("students/s-b").get()); },
             "ok",
             {}},
            {"another school's students, by query",
             [](DocumentDatabase& db) {
                 return assemblyQueryIds(db.collection("students").whereEqualTo("schoolId", "school-b").get());
             },
             errorCodes::permissionDenied},
        });

    // A desk whose own checks were taken away is still held by the server: the rows of school B are
    // not there for it, and it cannot write them.
    database_->backend()->setAccessRules(nullptr);
    // The first query has no school filter at all. Two students are stored, s-a and s-b, and one
    // comes back, so the row was held back by the server and not by the query.
    expectAssemblyReads(
        *database_, {
                        {"every student",
                         [](DocumentDatabase& db) { return assemblyQueryIds(db.collection("students").get()); },
                         "ok",
                         {"s-a"}},
                        {"another school's student, by id",
                         [](DocumentDatabase& db) { return assemblyDocumentIds(db.documentAt("students/s-b").get()); },
                         "ok",
                         {}},
                    });
    // The three writes differ in the row they touch: one that does not exist yet, one the teacher
    // can see but that would leave the school, and one that stays in the school. The last shows
    // that being able to read a row gives no right to write it.
    for (const auto& [name, path, data] : std::vector<std::tuple<const char*, QString, DocumentMap>>{
             {"a new document of another school", "students/s-new", {{"schoolId", "school-b"}}},
             {"the own school's student moved to another school", "students/s-a", {{"schoolId", "school-b"}}},
             {"a student without the write permission", "students/s-a", {{"schoolId", "school-a"}, {"name", "X"}}},
         }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(codeOf(database_->documentAt(path).set(data)), errorCodes::permissionDenied);
    }
    // Joins the students into one string in a fixed order, so one comparison covers both
    // directions: s-new would add an entry, and a moved s-a would show school-b behind its id.
    EXPECT_EQ(ownerSql("SELECT string_agg(id || ':' || school_id, ',' ORDER BY id) FROM documents WHERE "
                       "collection_path = 'students'")
                  .text(0, 0),
              "s-a:school-a,s-b:school-b");
}

// Before sign-in a desk must still find a school by its code or its id, and nothing beyond that.
// The reads run with the desk's rules first and then without them, which changes the answers from
// a refusal to an empty result.
TEST_F(PostgresCloudAssembly, SignedOutOnlyTheSignInLookUpsAnswer) {
    provisionTwoSchools();
    ASSERT_EQ(codeOf(auth_->signOut()), "ok");
    EXPECT_FALSE(database_->caller().isAuthenticated());

    // Returns the id with the names of the fields that came back, so the test sees what was
    // withheld. The stored school has schoolCode and name; the expected "school-b:schoolCode"
    // shows that name did not come along.
    const auto signInLookUp = [](DocumentDatabase& db) {
        auto found = db.collection("schools").whereEqualTo("schoolCode", "BETA").limit(1).get();
        if (!found) return PlatformResult<QStringList>(found.error());
        // Only the fields a caller without a profile may see come back.
        QStringList idsAndFields;
        for (const auto& document : *found)
            idsAndFields << document.id() + u':' + document.data().keys().join(u',');
        return PlatformResult<QStringList>(idsAndFields);
    };
    const std::vector<AssemblyReadCase> cases{
        {"the school by its code", signInLookUp, "ok", {"school-b:schoolCode"}},
        {"the school by its id",
         [](DocumentDatabase& db) { return assemblyDocumentIds(db.documentAt("schools/school-a").get()); },
         "ok",
         {"school-a"}},
        {"a student by id",
         [](DocumentDatabase& db) { return assemblyDocumentIds(db.documentAt("students/s-a").get()); },
         errorCodes::unauthenticated},
        {"a school's students",
         [](DocumentDatabase& db) {
             return assemblyQueryIds(db.collection("students").whereEqualTo("schoolId", "school-a").get());
         },
         errorCodes::unauthenticated},
        {"every school, not a look-up",
         [](DocumentDatabase& db) { return assemblyQueryIds(db.collection("schools").get()); },
         errorCodes::unauthenticated},
        {"a count",
         [](DocumentDatabase& db) {
             // The count is turned into a one-entry list to fit the type the cases share. Here it
             // must be refused, because even a number tells something about the stored schools.
             auto counted = db.collection("schools").count();
             if (!counted) return PlatformResult<QStringList>(counted.error());
             return PlatformResult<QStringList>(QStringList{QString::number(*counted)});
         },
         errorCodes::unauthenticated},
    };
    expectAssemblyReads(*database_, cases);
    // Uses a school that does not exist, so the refusal cannot come from a clash with a stored
    // document.
    EXPECT_EQ(codeOf(database_->documentAt("schools/school-c").set({{"schoolCode", "GAMMA"}})),
              errorCodes::unauthenticated);
    // The stored files are reached through a signed-in session only.
    FileStorage* files = *plugins_.fileStorage->storage();
    EXPECT_EQ(codeOf(files->putData("documents/s-a/report.pdf", "%PDF")), errorCodes::unauthenticated);
    EXPECT_EQ(codeOf(files->getData("documents/s-a/report.pdf")), errorCodes::unauthenticated);

    // Without the desk's own checks the gate still finds nothing but the look-ups, and writes nothing.
    database_->backend()->setAccessRules(nullptr);
    // These two reads were refused as unauthenticated a moment ago. Now they succeed with no ids
    // although s-a is stored, because the server shows the gate no such row.
    expectAssemblyReads(
        *database_,
        {
            {"a student by id",
             [](DocumentDatabase& db) { return assemblyDocumentIds(db.documentAt("students/s-a").get()); },
             "ok",
             {}},
            {"a school's students",
             [](DocumentDatabase& db) {
                 return assemblyQueryIds(db.collection("students").whereEqualTo("schoolId", "school-a").get());
             },
             "ok",
             {}},
        });
    // The write keeps the same code without the desk's rules, so a caller sees no difference in
    // which layer refused it.
    EXPECT_EQ(codeOf(database_->documentAt("schools/school-c").set({{"schoolCode", "GAMMA"}})),
              errorCodes::unauthenticated);
}

// The same two-school check for stored files. The file of school B is written first by the super
// administrator, so that the teacher's later attempts meet something that exists.
TEST_F(PostgresCloudAssembly, ASignedInDeskKeepsItsSchoolsFilesAndTheServerRefusesAnothers) {
    provisionTwoSchools();
    // The school's id is the folder directly below the attachments folder, and the two paths
    // differ in that part alone, so the different answers come from the school.
    const QString ownFile = storageFolders::homeworkAttachments + QStringLiteral("/school-a/1_sheet.pdf");
    const QString otherFile = storageFolders::homeworkAttachments + QStringLiteral("/school-b/1_sheet.pdf");
    FileStorage* files = *plugins_.fileStorage->storage();
    // The super administrator reaches every school's files.
    ASSERT_EQ(codeOf(files->putData(otherFile, "%PDF-B")), "ok");

    signInAs(QStringLiteral("teacher-a"));
    ASSERT_EQ(codeOf(files->putData(ownFile, "%PDF-A")), "ok");
    auto own = files->getData(ownFile);
    ASSERT_EQ(codeOf(own), "ok");
    EXPECT_EQ(*own, "%PDF-A");
    EXPECT_EQ(codeOf(files->downloadUrl(ownFile)), "ok");

    // Reading, overwriting and removing are tried separately, since each is an operation of its
    // own that could be allowed by itself.
    EXPECT_EQ(codeOf(files->getData(otherFile)), errorCodes::permissionDenied);
    EXPECT_EQ(codeOf(files->putData(otherFile, "%PDF-X")), errorCodes::permissionDenied);
    EXPECT_EQ(codeOf(files->remove(otherFile)), errorCodes::permissionDenied);
    // Reads the table as the owner. The school-a path sorts first, so the expected text is its
    // %PDF-A followed by school B's %PDF-B: neither replaced by %PDF-X nor removed.
    EXPECT_EQ(ownerSql("SELECT string_agg(path || '=' || convert_from(bytes, 'UTF8'), ',' ORDER BY path) "
                       "FROM storage_objects")
                  .text(0, 0),
              ownFile + u'=' + QStringLiteral("%PDF-A,") + otherFile + u'=' + QStringLiteral("%PDF-B"));
}

// Three listeners are opened once as the super administrator and never registered again; the test
// then changes the user beneath them. The deliveries expected in total are three for school A, two
// for school B and three for the single student.
TEST_F(PostgresCloudAssembly, LiveReadsFollowTheUserThroughSignInAndSignOut) {
    provisionTwoSchools();
    // The listeners write into these containers by reference. They are declared before the
    // watches, so they are destroyed after them.
    AssemblyDeliveries schoolA;
    AssemblyDeliveries schoolB;
    // Whether students/s-b existed, or the error, at each delivery.
    QStringList studentB;
    // Returns the watch to the caller, which keeps it for the rest of the test; the deliveries are
    // recorded in the container passed in.
    const auto watchSchool = [this](const char* school, AssemblyDeliveries& deliveries) {
        return database_->collection("students")
            .whereEqualTo("schoolId", school)
            .addSnapshotListener([&deliveries](const PlatformResult<QuerySnapshot>& snapshot) {
                deliveries.results.push_back(snapshot);
            });
    };
    auto schoolAWatch = watchSchool("school-a", schoolA);
    auto schoolBWatch = watchSchool("school-b", schoolB);
    auto studentBWatch =
        database_->documentAt("students/s-b")
            .addSnapshotListener([&](const PlatformResult<DocumentSnapshot>& snapshot) {
                // Keeps three outcomes apart in one list: an error as its code, an existing
                // document as "there" and an absent one as "missing". Over the test it grows to
                // there, missing and the unauthenticated code.
                studentB << (!snapshot ? snapshot.error().code() : snapshot->exists() ? "there" : "missing");
            });
    // The reads answer through the event loop, so all three first deliveries are awaited before
    // any is examined. Without them the counts below would have no fixed start.
    ASSERT_TRUE(
        processEventsUntil([&] { return schoolA.results.size() && schoolB.results.size() && studentB.size(); }));
    EXPECT_EQ(schoolA.lastIds(), (QStringList{"s-a"}));
    EXPECT_EQ(schoolB.lastIds(), (QStringList{"s-b"}));
    EXPECT_EQ(studentB, (QStringList{"there"}));

    // A teacher of school A: the query of school B is refused; the server shows the teacher no row of
    // school B, so its student reads as missing; the same documents of school A are not delivered again.
    signInAs(QStringLiteral("teacher-a"));
    // Waits for the two reads whose answer changes. School A is left out of the condition because
    // its result stays the same and no second delivery is due.
    ASSERT_TRUE(waitForEventsUntil([&] { return schoolB.results.size() == 2 && studentB.size() == 2; }));
    EXPECT_EQ(codeOf(schoolB.results.back()), errorCodes::permissionDenied);
    EXPECT_EQ(studentB.back(), "missing");
    // The absence of a delivery cannot be waited for. Pending events are worked off first, so that
    // a repeated delivery would have arrived before the count is read.
    drainEvents();
    EXPECT_EQ(schoolA.results.size(), 1u);

    // The live read now follows the server through the teacher's own connection.
    auto service = PostgresDocumentDatabase::open(ownerInfo_);
    ASSERT_TRUE(service);
    // The owner writes the new student, as the teacher may not. The change reaches the desk from
    // another connection, so the delivery awaited next cannot be an echo of the desk's own write.
    ASSERT_EQ(codeOf(DocumentDatabase(std::move(*service)).documentAt("students/s-a2").set({{"schoolId", "school-a"}})),
              "ok");
    ASSERT_TRUE(waitForEventsUntil([&] { return schoolA.results.size() == 2; }));
    EXPECT_EQ(schoolA.lastIds(), (QStringList{"s-a", "s-a2"}));

    ASSERT_EQ(codeOf(auth_->signOut()), "ok");
    // School B is not awaited: its read ended with the refusal and gets nothing more at sign-out,
    // which the final count of two confirms.
    ASSERT_TRUE(waitForEventsUntil([&] { return schoolA.results.size() == 3 && studentB.size() == 3; }));
    EXPECT_EQ(codeOf(schoolA.results.back()), errorCodes::unauthenticated);
    EXPECT_EQ(studentB.back(), errorCodes::unauthenticated);
    // Ended live reads stay ended when someone signs in again.
    signInAs(QStringLiteral("teacher-a"));
    drainEvents();
    EXPECT_EQ(schoolA.results.size(), 3u);
    EXPECT_EQ(schoolB.results.size(), 2u);
    EXPECT_EQ(studentB.size(), 3);
}

// The session token is what lets a second start act without a password. The test follows it from
// the file's mode through a resumed session to its removal at sign-out.
TEST_F(PostgresCloudAssembly, TheDeskKeepsItsSessionForItsOwnerAlone) {
    const QString tokenFile = plugins_.cloud->layout().defaultSessionToken;
    ASSERT_TRUE(QFile::exists(tokenFile));
    // The mode is compared only where the platform has POSIX modes; 0600 lets the owner read and
    // write and nobody else.
    if (hasPosixModes) {
        EXPECT_EQ(posixMode(tokenFile), 0600u);
    }

    // The next start of the desk resumes the session and acts for the same user.
    PostgresCloudPlugins again =
        createPostgresCloudPlugins(location(), desk_.path(), {[](const QString&) {}, assemblyGatePassword});
    again.documents->setTenantAccessRules(tenantAccessRuleTable());
    ASSERT_EQ(codeOf(again.cloud->initialize()), "ok");
    const auto user = (*again.authentication->instance())->currentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->email, email(QStringLiteral("admin")));
    EXPECT_EQ((*again.documents->database()).caller().role, "superadmin");

    // The first desk signs out while the second set still exists; it is the file that matters
    // here, since without it a later start has no session to resume.
    ASSERT_EQ(codeOf(auth_->signOut()), "ok");
    EXPECT_FALSE(QFile::exists(tokenFile));
}

TEST_F(PostgresCloudAssembly, AGatePasswordTheServerRefusesFailsTheStartNamingTheSetting) {
    // An empty folder has no session from the fixture's desk, so the start depends on the wrong
    // gate password.
    TemporaryFolder otherDesk;
    PostgresCloudPlugins wrong = createPostgresCloudPlugins(location(), otherDesk.path(),
                                                            {[](const QString&) {}, QStringLiteral("not-the-gate")});
    const auto initialised = wrong.cloud->initialize();
    ASSERT_FALSE(initialised);
    EXPECT_EQ(initialised.error().code(), errorCodes::permissionDenied);
    // The message must name the setting the operator has to correct. The next check makes sure the
    // rejected password itself is not repeated in it, as error texts end up in logs.
    EXPECT_TRUE(initialised.error().message().contains(QString::fromLatin1(PostgresCloud::gatePasswordVariable)));
    EXPECT_FALSE(initialised.error().message().contains(QStringLiteral("not-the-gate")));
    // A failed start leaves no initialised app behind.
    EXPECT_EQ(wrong.cloudCore->initializedAppCount(), 0);
}

// Follows one sealed value between two holders of the same key: a desk that was given a copy seals
// it, and init's original key file opens it.
TEST_F(PostgresCloudAssembly, ADeskSealsProviderKeysOnlyWithTheCopyOfInitsKeyItIsGiven) {
    TemporaryFolder otherDesk;
    // Removes the variable even if the surrounding environment sets it, as the first check is
    // about a desk that was given no key.
    const ScopedEnvironmentVariable unset(PostgresCloud::secretsKeyVariable, std::nullopt);
    EXPECT_EQ(createPostgresCloudPlugins(location(), otherDesk.path(), {[](const QString&) {}, assemblyGatePassword})
                  .secretSealer,
              nullptr)
        << "without the setting the desk keeps no key";

    const QString copy = otherDesk.filePath(QStringLiteral("cloud-secrets.key"));
    ASSERT_TRUE(QFile::copy(PostgresCloudSetup::secretsKeyFile(desk_.path()), copy));
    // Sets the copy to owner-only access explicitly and does not depend on what the copying did
    // with the mode.
    ASSERT_TRUE(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Sets the same variable that was cleared above. The two scoped values end in reverse order,
    // so this one is undone first and the environment finally returns to what it was before the
    // test.
    const ScopedEnvironmentVariable named(PostgresCloud::secretsKeyVariable, copy);
    const PostgresCloudPlugins keyed =
        createPostgresCloudPlugins(location(), otherDesk.path(), {[](const QString&) {}, assemblyGatePassword});
    ASSERT_NE(keyed.secretSealer, nullptr);
    // The school and the name of the secret are given along with the value, and the same pair is
    // given to open() below.
    const auto sealed = keyed.secretSealer->seal("school-a", "openai_api_key", "sk-shared");
    ASSERT_TRUE(sealed) << sealed.error().message().toStdString();
    const SodiumSecretSealer initsKey(PostgresCloudSetup::secretsKeyFile(desk_.path()),
                                      SodiumSecretSealer::KeyFileUse::existingOnly);
    // A failure to open gives an empty string, which differs from the expected text, so one
    // comparison covers both a failed opening and a wrong value.
    EXPECT_EQ(initsKey.open("school-a", "openai_api_key", *sealed).valueOr(QString()), QStringLiteral("sk-shared"))
        << "every desk given the copy opens what another sealed";
}

// Runs init three times in all: in SetUp, again with the same settings, and once without the
// gate's password. The password file, the account and the sealing key of the first run must
// survive the others.
TEST_F(PostgresCloudAssembly, InitTwiceChangesNothingAndSaysSo) {
    const QString passwordFile = CloudAdminTool::initialPasswordFile(desk_.path());
    // Gives an empty array if the key cannot be opened. The size check that follows therefore also
    // proves that the file was there, and two missing files cannot pass as an unchanged key.
    const auto secretsKeyBytes = [this] {
        QFile key(PostgresCloudSetup::secretsKeyFile(desk_.path()));
        return key.open(QIODevice::ReadOnly) ? key.readAll() : QByteArray();
    };
    const QByteArray firstKey = secretsKeyBytes();
    EXPECT_EQ(firstKey.size(), 32);
    if (hasPosixModes) {
        EXPECT_EQ(posixMode(passwordFile), 0600u);
    }
    // Still the lines of the run in SetUp; the next init() clears them.
    EXPECT_TRUE(setupLines_.contains("The database is prepared for the shared cloud"));

    ASSERT_EQ(codeOf(init()), "ok");
    EXPECT_EQ(setupLines_.filter("Installed").size(), 0) << setupLines_.join(u'\n').toStdString();
    EXPECT_TRUE(setupLines_.contains("The cloud already has accounts; no initial administrator is needed"));
    EXPECT_EQ(setupLines_.last(), "The database was prepared already; nothing was changed");
    // Without the gate's password the gate that is there stays.
    ASSERT_EQ(codeOf(init(QString())), "ok");
    EXPECT_EQ(setupLines_.last(), "The database was prepared already; nothing was changed");

    QFile file(passwordFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).trimmed(), adminPassword_);
    // The one account is the super administrator of the first run. This test adds none, so a
    // second would mean that a later run created another administrator.
    EXPECT_EQ(ownerSql("SELECT count(*) FROM accounts").integer(0, 0), 1);

    // The sealing key of the provider keys was written once, owner-only, and the second run kept it.
    const QString secretsKey = PostgresCloudSetup::secretsKeyFile(desk_.path());
    if (hasPosixModes) {
        EXPECT_EQ(posixMode(secretsKey), 0600u);
    }
    EXPECT_EQ(secretsKeyBytes(), firstKey) << "the second run leaves the key as it is";
}

// A shared cloud an earlier version prepared: its sessions were members of their accounts' roles, its
// change notices went to one channel per scope, and any role called the policies' look-ups. Init again
// installs this version's scripts and says what they change; a desk signed in before reads on.
TEST_F(PostgresCloudAssembly, InitTakesAnEarlierServersSessionsOffTheirAccountsAndSaysWhatChanged) {
    provisionTwoSchools();
    signInAs(QStringLiteral("teacher-a"));
    // The role names are the server's own for this account and its session, and the statements
    // below put them together to give the session back the membership that is under test.
    const QByteArray account = postgresAccountRoleName(email(QStringLiteral("teacher-a"))).toUtf8();
    const QByteArray session =
        ownerSql(("SELECT role_name FROM sessions WHERE account_role = '" + account + "'").constData()).bytes(0, 0);
    // Checked before use, because an empty name would make the GRANT below a broken statement
    // instead of the earlier state.
    ASSERT_FALSE(session.isEmpty());
    // Rebuilds the earlier state piece by piece: the session joins its account's role and leaves
    // morvik_member, the look-up is opened to everyone, and a function is dropped. The stored
    // digest is overwritten too, so it no longer matches what the last init recorded. An empty
    // return value means that every statement went through.
    const QString earlier = PostgresTestServer::shared().runAsSuperUser(
        "SET search_path = " + schema_.toUtf8() + "; GRANT " + account + " TO " + session +
        "; REVOKE morvik_member FROM " + session +
        "; GRANT EXECUTE ON FUNCTION morvik_member_exists(text, text) TO PUBLIC"
        "; DROP FUNCTION morvik_login_scopes(text, text); UPDATE morvik_cloud_setup SET digest = 'earlier'");
    ASSERT_EQ(earlier, QString());

    ASSERT_EQ(codeOf(init()), "ok") << setupLines_.join(u'\n').toStdString();
    // The administrator and the teacher have both signed in, but only the teacher's session was
    // put back into its account's role, so the count reported is 1.
    for (const char* line : {"Installed the row security of this version", "Installed the accounts of this version",
                             "1 signed-in sessions no longer act as their accounts (a session could set its account's "
                             "password); they stay signed in"})
        EXPECT_TRUE(setupLines_.contains(QString::fromUtf8(line))) << line << "\n"
                                                                   << setupLines_.join(u'\n').toStdString();
    // Searched as part of a line, unlike the lines above, which must match as a whole.
    EXPECT_EQ(setupLines_.filter("Change notices now reach each signed-in login on channels of its own").size(), 1);
    // Asks the server itself for the rights instead of relying on the lines init printed. The
    // three columns are the session in its account, the session in morvik_member, and the gate's
    // right to run the look-up; PUBLIC includes the gate, so a grant left in place would answer t.
    const PostgresRows held =
        ownerSql(("SELECT pg_has_role('" + session + "', '" + account + "', 'MEMBER'), pg_has_role('" + session +
                  "', 'morvik_member', 'MEMBER'), has_function_privilege('" + postgresSignInGateRole.toUtf8() +
                  "', 'morvik_member_exists(text, text)', 'EXECUTE')")
                     .constData());
    EXPECT_EQ(held.text(0, 0), "f") << "the session acts as its account no more";
    EXPECT_EQ(held.text(0, 1), "t");
    EXPECT_EQ(held.text(0, 2), "f") << "the gate calls no look-up of the policies";
    // No sign-in happens in between, so the read goes through the session whose memberships were
    // just changed.
    const auto read = database_->documentAt("students/s-a").get();
    ASSERT_TRUE(read) << read.error().message().toStdString();
    EXPECT_TRUE(read->exists()) << "the desk's session reads on";

    ASSERT_EQ(codeOf(init()), "ok");
    EXPECT_EQ(setupLines_.last(), "The database was prepared already; nothing was changed");
}

// A shared cloud of the last schema, whose order indexes computed the order key in their expressions,
// gains the order columns when its owner runs init again, and its documents page in the order the old
// keys gave: values of every type the page orders, ties, and documents without the field left out. A
// school's desk then pages them under its row security.
TEST_F(PostgresCloudAssembly, InitUpgradesTheLastSchemaToOrderColumnsThatPageAsBefore) {
    // The order before the upgrade is taken from the database with the old key function and
    // compared with what a teacher's desk pages afterwards. No expected order is written down
    // here: the old one is the measure.
    provisionTwoSchools();
    // Close pairs are there on purpose. 9007199254740993 has no exact double and rounds to
    // 9007199254740992, so an order that compared numbers as doubles would tie it with
    // two-to-53-real. The largest integer likewise rounds up to two-to-63. Equal values, such as
    // later and later-tie, are ordered by their ids.
    const std::vector<std::pair<QString, DocumentValue>> values{
        {"null", DocumentValue()},
        {"false", false},
        {"true", true},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"minus-infinity", -std::numeric_limits<double>::infinity()},
        {"smallest", std::numeric_limits<qint64>::min()},
        {"minus-two-and-a-half", -2.5},
        {"minus-zero", -0.0},
        {"zero", qint64{0}},
        {"one", qint64{1}},
        {"one-real", 1.0},
        {"two-to-53-and-1", qint64{9007199254740993}},
        {"two-to-53-real", 9007199254740992.0},
        {"largest", std::numeric_limits<qint64>::max()},
        {"two-to-63", 9223372036854775808.0},
        {"before-epoch", Timestamp(-5, 999'999'999)},
        {"epoch", Timestamp(0, 0)},
        {"later", Timestamp(1'700'000'000, 1)},
        {"later-tie", Timestamp(1'700'000'000, 1)},
        {"empty-text", QString()},
        {"upper-a", QStringLiteral("A")},
        {"lower-a", QStringLiteral("a")},
        {"e-acute", QStringLiteral("\u00e9")},
        {"emoji", QStringLiteral("\U0001F600")},
    };
    WriteBatch batch = database_->batch();
    // Each id names its value, so a wrong order can be read directly from the failure message.
    for (const auto& [id, value] : values)
        batch.set(database_->documentAt("students/" + id), {{"schoolId", "school-a"}, {"updatedAt", value}});
    // Neither this document nor the next may appear in the result: one lacks the field that is
    // ordered by, the other has it but belongs to school B.
    batch.set(database_->documentAt("students/no-update-time"), {{"schoolId", "school-a"}});
    batch.set(database_->documentAt("students/other-school"), {{"schoolId", "school-b"}, {"updatedAt", 1}});
    ASSERT_EQ(codeOf(batch.commit()), "ok");

    auto owner = PostgresConnection::open(ownerInfo_);
    ASSERT_TRUE(owner) << owner.error().message.toStdString();
    // Turns the store back only after the documents are written, so init later has to give
    // existing rows their order columns. An empty string means success.
    ASSERT_EQ(turnPostgresStoreBackToSchema(**owner, 3), QString());
    // Has to run before init, which removes morvik_order_key. It applies the same conditions as
    // the desk's query below, the school and the presence of the field, with the id deciding
    // between equal keys.
    auto ordered =
        (*owner)->run("SELECT id FROM documents WHERE collection_path = 'students' AND school_id = "
                      "'school-a' AND data ? 'updatedAt' ORDER BY morvik_order_key(data -> 'updatedAt'), id");
    ASSERT_TRUE(ordered) << ordered.error().message.toStdString();
    QStringList before;
    for (int row = 0; row < ordered->size(); ++row)
        before << ordered->text(row, 0);
    // All 24 values and nothing else: s-a and no-update-time have no updatedAt, and other-school
    // is filtered out by its school.
    ASSERT_EQ(before.size(), static_cast<qsizetype>(values.size()));

    ASSERT_EQ(codeOf(init()), "ok") << setupLines_.join(u'\n').toStdString();
    EXPECT_TRUE(setupLines_.contains("Upgraded the documents' table")) << setupLines_.join(u'\n').toStdString();
    EXPECT_EQ(ownerSql("SELECT max(version) FROM morvik_schema").integer(0, 0),
              PostgresDocumentDatabase::schemaVersion);
    EXPECT_EQ(postgresOrderColumnIndexes(**owner), 5);
    EXPECT_EQ(ownerSql("SELECT count(*) FROM pg_proc WHERE proname = 'morvik_order_key'").integer(0, 0), 0)
        << "the old key is gone";

    // From here the pages are read by a teacher, so the order has to hold together with the
    // server's row security.
    signInAs(QStringLiteral("teacher-a"));
    const Query page = database_->collection("students").whereEqualTo("schoolId", "school-a").orderBy("updatedAt");
    QStringList paged;
    std::optional<DocumentSnapshot> last;
    // With 24 documents and pages of 5 there are four full pages and one of 4, and the sixth read
    // is empty and ends the loop. The limit of 20 stops a cursor that does not advance from
    // running for ever.
    for (int pages = 0; pages < 20; ++pages) {
        // The first page has no cursor; each later one starts behind the last document of the page
        // before it. Passing the whole snapshot matters for ties, where the value alone would not
        // say which of two equal documents was already read.
        auto read = (last ? page.startAfter(*last) : page).limit(5).get();
        ASSERT_EQ(codeOf(read), "ok");
        if (read->isEmpty()) break;
        paged << idsOf(*read);
        last = read->documents().back();
    }
    // Compares the joined pages as one list, so a document skipped, repeated or moved at a page
    // boundary fails here.
    EXPECT_EQ(paged, before);
    ASSERT_EQ(codeOf(init()), "ok");
    EXPECT_EQ(setupLines_.last(), "The database was prepared already; nothing was changed");
}

// What one run of morvik-cloud as the owner printed, and its exit code.
struct OwnerToolRun {
    // Starts at a value that none of the tests expects, so a code that was not set cannot pass for
    // success.
    int code = -1;
    QString out;
    QString err;
};

// Runs the tool inside the test process and collects both of its streams in strings. One input
// serves two purposes: the first reader hands out its first line, as for a typed password, and the
// second hands out all its bytes, as for a JSON document.
OwnerToolRun runOwnerTool(const QString& ownerInfo, const QStringList& arguments, const QByteArray& input = {}) {
    OwnerToolRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code = runCloudAdminAsOwner(
        ownerInfo, arguments,
        {[input] { return QString::fromUtf8(input).section(u'\n', 0, 0); }, [input] { return input; }}, {}, out, err);
    return run;
}

// The steps of the README's parent accounts and fee records, on a shared cloud as its owner; the parent
// then signs in at a desk and finds their child's ledger.
TEST_F(PostgresCloudAssembly, TheOwnersToolMakesAParentAccountAndWritesFeeRecords) {
    provisionTwoSchools();
    // The parent's record exists with no linked children before the account is made. The account
    // then takes the record's id as its uid, which is how the two belong together.
    ASSERT_EQ(
        codeOf(database_->documentAt("parents/p-1")
                   .set({{"schoolId", "school-a"}, {"name", "Parent One"}, {"linkedStudentIds", DocumentList{}}})),
        "ok");

    const OwnerToolRun made =
        runOwnerTool(ownerInfo_, {"create-account", "--email", email("parent"), "--role", "parent", "--school",
                                  "school-a", "--uid", "p-1", "--generate-password"});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    // The generated password is the whole of the standard output, and the report about the account
    // goes to the error stream. A script can thus take the output as it is.
    const QString parentPassword = made.out.trimmed();
    EXPECT_FALSE(parentPassword.isEmpty());
    EXPECT_TRUE(made.err.contains("(uid p-1, role parent)")) << made.err.toStdString();

    // The three documents depend on one another. The fees of fs-5 add up to 5000 + 20000 + 1000 +
    // 0 + 500 + 750 + 2000 + 250 = 29500, which is the ledger's total and, with nothing paid, also
    // its pending amount. The first entry is merged, because a plain write would drop the parent's
    // name and school.
    for (const auto& [path, json, merge] : std::vector<std::tuple<QString, QByteArray, bool>>{
             {"parents/p-1", R"({"linkedStudentIds": ["s-a"]})", true},
             {"fee_structures/fs-5",
              R"({"id": "fs-5", "schoolId": "school-a", "academicYear": "2026-27", "classId": "5",
                  "admissionFee": 5000, "tuitionFee": 20000, "examinationFee": 1000, "transportFee": 0,
                  "libraryFee": 500, "computerFee": 750, "annualCharges": 2000, "otherCharges": 250})",
              false},
             {"fee_ledgers/l-1",
              R"({"id": "l-1", "schoolId": "school-a", "studentId": "s-a", "academicYear": "2026-27",
                  "feeStructureId": "fs-5", "totalAmount": 29500, "paidAmount": 0, "pendingAmount": 29500,
                  "discountApplied": 0, "fineApplied": 0, "status": "Pending"})",
              false},
         }) {
        QStringList arguments{"set-doc", path};
        if (merge) arguments << "--merge";
        const OwnerToolRun written = runOwnerTool(ownerInfo_, arguments, json);
        EXPECT_EQ(written.code, 0) << path.toStdString() << ": " << written.err.toStdString();
    }
    const OwnerToolRun shown = runOwnerTool(ownerInfo_, {"get-doc", "parents/p-1"});
    ASSERT_EQ(shown.code, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains("\"Parent One\"")) << "the merge kept the rest: " << shown.out.toStdString();
    EXPECT_TRUE(shown.out.contains("\"s-a\"")) << shown.out.toStdString();

    // Signs in with the password the tool printed, which proves that the output and the stored
    // account agree.
    ASSERT_EQ(codeOf(auth_->signInWithEmailAndPassword(email("parent"), parentPassword)), "ok");
    EXPECT_EQ(database_->caller().role, "parent");
    // The profile is found under users with the uid given on the command line, so the tool wrote
    // it along with the account.
    auto profile = database_->documentAt("users/p-1").get();
    ASSERT_TRUE(profile);
    EXPECT_TRUE(profile->get("mustChangePassword").toBool()) << "a generated password is changed at first use";
    // The parent may read this ledger because the merge above put s-a among the linked students.
    auto ledgers = database_->collection("fee_ledgers").whereEqualTo("studentId", "s-a").get();
    ASSERT_TRUE(ledgers) << ledgers.error().message().toStdString();
    ASSERT_EQ(idsOf(*ledgers), QStringList{"l-1"});
    EXPECT_EQ(ledgers->documents().front().get("pendingAmount").toInteger(), 29500);
}

// One call of the tool with its input, the exit code it must give and a text its error stream must
// contain. Code 1 stands for a request that was examined and refused, 2 for a command the shared
// cloud does not serve.
struct OwnerToolRefusal {
    const char* name;
    QStringList arguments;
    QByteArray input;
    int code;
    const char* says;
};

// The owner's tool checks what the program's calls check, and refuses the embedded cloud's own commands.
TEST_F(PostgresCloudAssembly, TheOwnersToolRefusesWhatTheProgramRefuses) {
    // Counted first, so that the comparison after the loop holds however many accounts the fixture
    // made.
    const qint64 accountsBefore = ownerSql("SELECT count(*) FROM accounts").integer(0, 0);
    for (const OwnerToolRefusal& c : std::vector<OwnerToolRefusal>{
             {"an unknown role",
              {"create-account", "--email", email("x1"), "--role", "janitor", "--school", "school-a"},
              "Long-Enough-Password-1",
              1,
              "Unknown role"},
             {"a school role without a school",
              {"create-account", "--email", email("x2"), "--role", "teacher"},
              "Long-Enough-Password-1",
              1,
              "needs a school"},
             {"a malformed e-mail",
              {"create-account", "--email", "not-an-e-mail", "--role", "teacher", "--school", "school-a"},
              "Long-Enough-Password-1",
              1,
              ""},
             {"a short password",
              {"create-account", "--email", email("x3"), "--role", "teacher", "--school", "school-a"},
              "short",
              1,
              ""},
             {"the super administrator's e-mail again",
              {"create-account", "--email", email("admin"), "--role", "teacher", "--school", "school-a"},
              "Long-Enough-Password-1",
              1,
              ""},
             {"a listing", {"list"}, {}, 2, "serves the embedded cloud only"},
             {"a password reset",
              {"reset-password", "--email", email("admin"), "--generate-password"},
              {},
              2,
              "serves the embedded cloud only"},
             {"a document that is not JSON", {"set-doc", "fee_structures/fs-9"}, "not json", 1, "JSON object"},
             {"a document that is not there", {"get-doc", "parents/none"}, {}, 1, "No document at parents/none"},
         }) {
        SCOPED_TRACE(c.name);
        // Each refused account request changes one thing in an otherwise complete command, such as
        // an unknown role or a missing school, so that the refusal can be traced to it.
        const OwnerToolRun run = runOwnerTool(ownerInfo_, c.arguments, c.input);
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << "no password is handed out for what was refused";
    }
    EXPECT_EQ(ownerSql("SELECT count(*) FROM accounts").integer(0, 0), accountsBefore);
    // Proves that the text that was not JSON left no document behind, not even an empty one.
    EXPECT_EQ(ownerSql("SELECT count(*) FROM documents WHERE collection_path = 'fee_structures'").integer(0, 0), 0);
}

// Uses a bare store without the fixture, whose SetUp would already have run init.
TEST(PostgresCloudOwnersTool, ADatabaseInitHasNotPreparedIsLeftAlone) {
    PostgresTestServer& server = PostgresTestServer::shared();
    // Without a server the test is skipped. The return is needed because the helper cannot leave
    // this function for it.
    if (!server.isRunning()) {
        skipWithoutPostgresServer(server.failure());
        return;
    }
    auto store = server.createStore();
    ASSERT_TRUE(store);
    // The document is valid JSON and the path is one that set-doc accepts elsewhere, so the
    // refusal is about the database not being prepared.
    const OwnerToolRun run = runOwnerTool(*store, {"set-doc", "fee_structures/fs-5"}, R"({"schoolId": "school-a"})");
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains("run morvik-cloud init first")) << run.err.toStdString();
    auto owner = PostgresConnection::open(*store);
    ASSERT_TRUE(owner);
    // to_regclass gives NULL for a table that does not exist instead of raising an error, so the
    // question can be asked of an empty store and "t" is the wanted answer.
    auto tables = (*owner)->run("SELECT to_regclass('documents') IS NULL");
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->text(0, 0), "t") << "no table was made without its row security";
}

TEST(PostgresCloudSetupGate, AStoreWithoutAGatePasswordIsRefusedNamingTheSetting) {
    PostgresTestServer& server = PostgresTestServer::shared();
    if (!server.isRunning()) {
        skipWithoutPostgresServer(server.failure());
        return;
    }
    // A role of another name than the shared gate's cannot be set up here, so the store's gate is
    // judged by its grants: a fresh store has none for the gate.
    auto store = server.createStore();
    ASSERT_TRUE(store);
    TemporaryFolder desk;
    QStringList lines;
    // The gate password is empty and the other settings are filled in, so the refusal must come
    // from the missing gate password.
    PostgresCloudSetup setup({*store, tenantAccessRuleTable(), QString(), desk.path()},
                             [&lines](const QString& line) { lines << line; });
    auto prepared = setup.run();
    ASSERT_FALSE(prepared);
    EXPECT_EQ(prepared.error().code(), errorCodes::failedPrecondition);
    EXPECT_TRUE(prepared.error().message().contains(QString::fromLatin1(PostgresCloud::gatePasswordVariable)));
    // The refusal comes before an administrator is created: no initial password has been written
    // to the desk's folder.
    EXPECT_FALSE(QFile::exists(CloudAdminTool::initialPasswordFile(desk.path())));
}

TEST(PostgresCloudSetupOwner, AnOwnerThatIsNotASuperUserPreparesTheDatabase) {
    PostgresTestServer& server = PostgresTestServer::shared();
    if (!server.isRunning()) {
        skipWithoutPostgresServer(server.failure());
        return;
    }
    // A database owner as a school has one: it may create roles, nothing a super user gives.
    const QString owner = QStringLiteral("school_owner_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    // Hexadecimal digits only, so the password needs no quoting in the SQL or in the connection
    // string below.
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    // The role comes first because the schema is created in its name. Both have the same unique
    // name, which keeps runs on the shared server apart, since roles belong to the whole server
    // and not to one database.
    ASSERT_EQ(server.runAsSuperUser(QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD '%2'; "
                                                   "CREATE SCHEMA %1 AUTHORIZATION %1;")
                                        .arg(owner, password)
                                        .toUtf8()),
              QString());
    const QString ownerInfo =
        server.connectionInfo(PostgresTestServer::database, owner, owner) + QStringLiteral(" password=") + password;
    // Has to be in place before run(), as in the fixture, because this store also gets its first
    // administrator from init.
    ScopedEnvironmentVariable adminEmail(CloudAdminTool::adminEmailVariable.toLatin1().constData(),
                                         QStringLiteral("admin@%1.test").arg(owner));
    TemporaryFolder desk;
    QStringList lines;
    PostgresCloudSetup setup({ownerInfo, tenantAccessRuleTable(), assemblyGatePassword, desk.path()},
                             [&lines](const QString& line) { lines << line; });
    const auto prepared = setup.run();
    ASSERT_EQ(codeOf(prepared), "ok") << (prepared ? "" : prepared.error().message().toStdString());
    // The step that needs a super user is reported in one line and does not fail the preparation,
    // which still ends with the administrator created and the database prepared.
    EXPECT_EQ(lines.filter(QStringLiteral("lift function is made by a super user only")).size(), 1)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Created the super administrator admin@")).size(), 1);
    EXPECT_EQ(lines.last(), "The database is prepared for the shared cloud");
}

} // namespace
} // namespace morvik::testing
