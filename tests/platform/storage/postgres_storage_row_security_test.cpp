/*
 * Checks that the PostgreSQL server itself decides who may read, write or delete a stored file, by
 * role, school and form of path. The fixture installs the rules in a fresh store, seeds objects as
 * the store's owner and creates a real login role for each kind of account. The tests then act as
 * those roles, through the storage and through psql, and compare what the caller is told with what
 * the owner finds afterwards. The last tests cover installing the rules twice and installing them
 * too early.
 */
#include "storage/postgres_storage_row_security.h"

#include "auth/postgres_accounts_schema.h"
#include "document_database/postgres_connection.h"
#include "document_database/postgres_document_database.h"
#include "document_database/postgres_row_security.h"
#include "storage/postgres_file_storage.h"

#include "app/shell/tenant_access_rule_table.h"

#include "platform/document_database/document_database_fixture.h"
#include "support/platform_result_code.h"
#include "support/postgres_test_server.h"
#include "support/psql_run.h"
#include "support/temporary_folder.h"

#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <QtCore/QTemporaryDir>

#include <map>
#include <memory>

namespace morvik::testing {
namespace {

// The objects of two schools as the application's screens name them, and some of no form of path.
const QString storageRulesAttachmentA = QStringLiteral("homework_attachments/school-a/1700000000000_sheet.pdf");
const QString storageRulesAttachmentB = QStringLiteral("homework_attachments/school-b/1700000000000_sheet.pdf");
// The third segment is the student the file belongs to. s-a1 is the child linked to the parent
// login, s-a2 is the student who logs in, so these two paths tell one's own file from a
// classmate's.
const QString storageRulesSubmissionA1 = QStringLiteral("homework_submissions/school-a/s-a1/1700000000001_essay.pdf");
const QString storageRulesSubmissionA2 = QStringLiteral("homework_submissions/school-a/s-a2/1700000000001_essay.pdf");
// Student s-a1's id again, in school B's folder.
const QString storageRulesSubmissionB1 = QStringLiteral("homework_submissions/school-b/s-a1/1700000000001_essay.pdf");
// One segment short of the uploaded documents below, which have an id between the school and the
// file name. It fits no form, so even the school's administrator is refused it.
const QString storageRulesOtherFolder = QStringLiteral("documents/school-a/report.pdf");
// Uploaded documents of both schools, under their metadata's id.
const QString storageRulesDocumentA =
    QStringLiteral("documents/school-a/5f0c2a7e-1d2b-4c3a-9e8f-0a1b2c3d4e5f/Term_report.pdf");
const QString storageRulesDocumentB =
    QStringLiteral("documents/school-b/6a1d3b8f-2e3c-4d4b-8f9a-1b2c3d4e5f60/Term_report.pdf");
// Employee document files of both schools, as the HR documents screen uploads them.
const QString storageRulesHrFileA =
    QStringLiteral("hr/school-a/emp-1/7b2e4c9a-3f4d-4e5c-9a0b-2c3d4e5f6a7b_Offer_letter.pdf");
// The employee has the same id in both schools, so a match on the employee alone must not open the
// other school's file.
const QString storageRulesHrFileB =
    QStringLiteral("hr/school-b/emp-1/8c3f5d0b-4a5e-4f6d-8b1c-3d4e5f6a7b8c_Offer_letter.pdf");
// One folder deeper than an attachment lies. A teacher who may use the attachments of school A is
// refused here, which shows that the start of a path is not enough.
const QString storageRulesDeeper = QStringLiteral("homework_attachments/school-a/drafts/1700000000002_sheet.pdf");
// Paths with nothing at them.
const QString storageRulesNewAttachmentA = QStringLiteral("homework_attachments/school-a/1700000000003_new.pdf");
const QString storageRulesNewAttachmentB = QStringLiteral("homework_attachments/school-b/1700000000003_new.pdf");
const QString storageRulesNewSubmissionA2 = QStringLiteral("homework_submissions/school-a/s-a2/1700000000003_new.pdf");

// The three paths named New must stay out of this list: the cases use it to decide whether an
// object is expected at a path before the caller does anything.
const QStringList& storageRulesSeededPaths() {
    static const QStringList paths{storageRulesAttachmentA,  storageRulesAttachmentB,  storageRulesSubmissionA1,
                                   storageRulesSubmissionA2, storageRulesSubmissionB1, storageRulesOtherFolder,
                                   storageRulesDeeper,       storageRulesDocumentA,    storageRulesDocumentB,
                                   storageRulesHrFileA,      storageRulesHrFileB};
    return paths;
}

// The path is part of the content, so reading or changing the wrong object shows in the bytes.
QByteArray storageRulesSeedBytes(const QString& path) {
    return "seeded " + path.toUtf8();
}

// One login role of the store, as an account's session is one: a member of the accounts' common role.
struct StorageRulesCaller {
    QString role; // the app role as stored; empty for a role that is no account's
    // For a student this is the id in the submission paths; for a parent it names their document
    // under parents/.
    QString uid;
    // Empty for the super administrator, who belongs to no school.
    QString school;
};

// A store with the application's rules in the server (documents, accounts, stored files), the objects
// above put there by the store's owner, and login roles of school A (a teacher, an administrator, an
// accountant, an HR manager, the student s-a2, a parent linked to s-a1), a teacher of school B, a super
// administrator, and a role that is no account's.
class PostgresStorageRules : public ::testing::Test {
protected:
    void SetUp() override {
        auto info = freshPostgresStore();
        if (IsSkipped()) return;
        ASSERT_TRUE(info);
        ownerInfo_ = *info;
        auto documents = PostgresDocumentDatabase::open(ownerInfo_);
        ASSERT_TRUE(documents) << documents.error().message().toStdString();
        // The order matters: the storage rules refuse to install before the documents' row
        // security is there, as the last test shows. The document store is opened ahead of all
        // three.
        ASSERT_EQ(codeOf(installPostgresRowSecurity(ownerInfo_, table_)), "ok");
        ASSERT_EQ(codeOf(installPostgresAccounts(ownerInfo_)), "ok");
        ASSERT_EQ(codeOf(installPostgresStorageRowSecurity(ownerInfo_, table_)), "ok");
        DocumentDatabase service(std::shared_ptr<DocumentDatabaseBackend>(std::move(*documents)));
        // The one place where the parent is tied to s-a1; the account row made in login carries no
        // link. Without this document the parent's submission cases would be refused.
        ASSERT_TRUE(service.documentAt("parents/u-parent-a")
                        .set({{"schoolId", "school-a"}, {"linkedStudentIds", DocumentList{"s-a1"}}}));

        // Opened after the storage rules were installed, so in this store the install cannot count
        // on a storage having been opened before it.
        auto owner = PostgresFileStorage::open(ownerInfo_, folder.filePath(QStringLiteral("owner")));
        ASSERT_TRUE(owner) << owner.error().message().toStdString();
        owner_ = std::move(*owner);
        auto raw = PostgresConnection::open(ownerInfo_);
        ASSERT_TRUE(raw) << raw.error().message.toStdString();
        raw_ = std::move(*raw);
        // The store's own schema. login needs it for the role names and for the connection
        // strings, so it is read before any login is made.
        schema_ = raw_->run("SELECT current_schema()").value().text(0, 0);
        seed();

        // The names on the left are the callers the cases refer to, and they also name each
        // caller's cache folder. The student logs in as s-a2, which makes everything under s-a1 a
        // classmate's.
        for (const auto& [name, caller] : std::map<QString, StorageRulesCaller>{
                 {"teacher-a", {"teacher", "u-teacher-a", "school-a"}},
                 {"admin-a", {"schooladmin", "u-admin-a", "school-a"}},
                 {"accountant-a", {"accountant", "u-accountant-a", "school-a"}},
                 {"hr-a", {"hrmanager", "u-hr-a", "school-a"}},
                 {"student-a", {"student", "s-a2", "school-a"}},
                 {"parent-a", {"parent", "u-parent-a", "school-a"}},
                 {"teacher-b", {"teacher", "u-teacher-b", "school-b"}},
                 {"root", {"superadmin", "u-root", {}}},
                 {"nobody", {}},
             })
            logins_[name] = login(caller);
    }

    // Puts back exactly the seeded objects.
    void seed() {
        // Clears the whole table and not just the seeded paths, because a caller may have uploaded
        // to one of the paths that begin empty.
        ASSERT_TRUE(raw_->run("DELETE FROM storage_objects"));
        for (const QString& path : storageRulesSeededPaths())
            ASSERT_TRUE(owner_->putData(path, storageRulesSeedBytes(path))) << path.toStdString();
    }

    // Creates a server role and returns a connection string for it. Roles belong to the whole
    // PostgreSQL server and not to one schema, so the schema's name is part of the role's name;
    // the counter starts at 1, giving names that end in _files_1, _files_2 and so on.
    QString login(const StorageRulesCaller& caller) {
        const QString role = QStringLiteral("%1_files_%2").arg(schema_).arg(++roles_);
        // The Id128 form is 32 hexadecimal digits without braces or dashes, so it can stand in the
        // SQL literal and in the connection string without escaping.
        const QString password = QUuid::createUuid().toString(QUuid::Id128);
        EXPECT_EQ(PostgresTestServer::shared().runAsSuperUser(
                      QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'; GRANT morvik_member TO %1;")
                          .arg(role, password)
                          .toUtf8()),
                  QString());
        // A caller without an app role gets no account row, though the server role is a member of
        // morvik_member like the others. That is the caller "nobody", whom the storage must answer
        // as unauthenticated.
        if (!caller.role.isEmpty()) {
            // nullif stores an empty school as NULL: the super administrator's '' becomes NULL,
            // while 'school-a' stays as it is.
            EXPECT_TRUE(raw_->run("INSERT INTO account_roles (role_name, school_id, app_role, uid) "
                                  "VALUES ($1::text, nullif($2::text, ''), $3::text, $4::text)",
                                  {role.toUtf8(), caller.school.toUtf8(), caller.role.toUtf8(), caller.uid.toUtf8()}));
        }
        return PostgresTestServer::shared().connectionInfo(PostgresTestServer::database, role, schema_) +
               " password=" + password;
    }

    // Opens a new storage under the caller's own login, so the server sees that role and not the
    // owner's. Gives null after recording the failure, which the tests check before they use it.
    std::unique_ptr<PostgresFileStorage> storageOf(const QString& caller) {
        auto opened = PostgresFileStorage::open(logins_.at(caller), folder.filePath(caller));
        EXPECT_TRUE(opened) << caller.toStdString() << ": " << opened.error().message().toStdString();
        return opened ? std::move(*opened) : nullptr;
    }

    // What the owner finds at `path`: its bytes, or the error code.
    QString ownerFinds(const QString& path) {
        // Reads as the owner, who is not held back by the callers' rules, and so tells what is
        // really stored and not what a caller was told.
        auto bytes = owner_->getData(path);
        return bytes ? QString::fromUtf8(*bytes) : bytes.error().code();
    }

    // One rule table is installed for the documents and for the stored files.
    const TenantAccessRuleTable table_ = tenantAccessRuleTable();
    TemporaryFolder folder;
    QString ownerInfo_;
    QString schema_;
    std::unique_ptr<PostgresFileStorage> owner_;
    std::unique_ptr<PostgresConnection> raw_;
    std::map<QString, QString> logins_;
    int roles_ = 0;
};

// What a caller's storage answers at a path, in this order: a download (the bytes, the metadata and
// the address alike), a deletion, an upload.
struct StorageRulesCase {
    const char* caller;
    QString path;
    // This and the two below hold the code expected of the call: "ok" or the code of the error.
    QString read;
    QString remove;
    QString write;
};

// Takes each case through reading, deleting, uploading bytes and uploading a file, in that order
// and on the same path. After every change or refusal the owner looks at the object, so an answer
// that does not match what happened is caught.
TEST_F(PostgresStorageRules, EachCallerReadsWritesAndDeletesWhatTheRulesGiveIt) {
    const QTemporaryDir localFiles;
    const QString ok = QStringLiteral("ok");
    const QString refused = errorCodes::permissionDenied;
    // Refused and missing are kept apart: a caller who may use a path learns that nothing is
    // there, one who may not is refused without learning it.
    const QString missing = storageErrorCodes::objectNotFound;
    const QString nobody = errorCodes::unauthenticated;
    const std::vector<StorageRulesCase> cases{
        // A teacher manages the homework of their school, and its submissions.
        {"teacher-a", storageRulesAttachmentA, ok, ok, ok},
        {"teacher-a", storageRulesAttachmentB, refused, refused, refused},
        {"teacher-a", storageRulesNewAttachmentA, missing, missing, ok},
        // Another school's path is refused whether or not an object is there.
        {"teacher-a", storageRulesNewAttachmentB, refused, refused, refused},
        {"teacher-a", storageRulesSubmissionA1, ok, ok, ok},
        {"teacher-a", storageRulesSubmissionB1, refused, refused, refused},
        {"teacher-a", storageRulesOtherFolder, refused, refused, refused},
        {"teacher-a", storageRulesDeeper, refused, refused, refused},
        {"admin-a", storageRulesSubmissionA2, ok, ok, ok},
        {"admin-a", storageRulesOtherFolder, refused, refused, refused},
        // Homework is not the accountant's.
        {"accountant-a", storageRulesAttachmentA, refused, refused, refused},
        {"accountant-a", storageRulesSubmissionA1, refused, refused, refused},
        // A student reads the school's homework and hands in their own files, deleting none.
        {"student-a", storageRulesAttachmentA, ok, refused, refused},
        {"student-a", storageRulesSubmissionA2, ok, refused, ok},
        {"student-a", storageRulesNewSubmissionA2, missing, refused, ok},
        {"student-a", storageRulesSubmissionA1, refused, refused, refused},
        // A parent hands in for their linked student, in their school only.
        {"parent-a", storageRulesSubmissionA1, ok, refused, ok},
        {"parent-a", storageRulesSubmissionA2, refused, refused, refused},
        {"parent-a", storageRulesSubmissionB1, refused, refused, refused},
        {"parent-a", storageRulesAttachmentA, ok, refused, refused},
        {"teacher-b", storageRulesAttachmentB, ok, ok, ok},
        {"teacher-b", storageRulesAttachmentA, refused, refused, refused},
        {"teacher-b", storageRulesSubmissionA1, refused, refused, refused},
        // Uploaded documents are the school administration's, of their own school only.
        {"admin-a", storageRulesDocumentA, ok, ok, ok},
        {"admin-a", storageRulesDocumentB, refused, refused, refused},
        {"teacher-a", storageRulesDocumentA, refused, refused, refused},
        {"accountant-a", storageRulesDocumentA, refused, refused, refused},
        {"parent-a", storageRulesDocumentA, refused, refused, refused},
        {"root", storageRulesDocumentB, ok, ok, ok},
        // Employee document files are HR's and the administrators', of their own school only.
        {"hr-a", storageRulesHrFileA, ok, ok, ok},
        {"hr-a", storageRulesHrFileB, refused, refused, refused},
        {"admin-a", storageRulesHrFileA, ok, ok, ok},
        {"teacher-a", storageRulesHrFileA, refused, refused, refused},
        {"accountant-a", storageRulesHrFileA, refused, refused, refused},
        // The platform operator reaches every object, of a form or not.
        {"root", storageRulesOtherFolder, ok, ok, ok},
        {"root", storageRulesAttachmentB, ok, ok, ok},
        {"root", storageRulesNewAttachmentB, missing, missing, ok},
        {"nobody", storageRulesAttachmentA, nobody, nobody, nobody},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.caller) + " at " + each.path.toStdString());
        // The case before may have deleted or overwritten its object, so each one starts from the
        // full set again.
        seed();
        const auto storage = storageOf(QString::fromUtf8(each.caller));
        ASSERT_TRUE(storage);
        const bool seeded = storageRulesSeededPaths().contains(each.path);
        // What the owner must find at the path at this point. For an absent object that is the
        // error code, since ownerFinds gives the code in place of the bytes.
        QString held = seeded ? QString::fromUtf8(storageRulesSeedBytes(each.path)) : missing;

        auto bytes = storage->getData(each.path);
        EXPECT_EQ(codeOf(bytes), each.read) << "bytes";
        if (bytes) {
            EXPECT_EQ(QString::fromUtf8(*bytes), held);
        }
        // Held to the same expectation as the bytes, so neither the description nor the address
        // gives away an object the caller may not read.
        EXPECT_EQ(codeOf(storage->metadata(each.path)), each.read) << "metadata";
        EXPECT_EQ(codeOf(storage->downloadUrl(each.path)), each.read) << "address";

        auto removed = storage->remove(each.path);
        EXPECT_EQ(codeOf(removed), each.remove) << "deletion";
        // The expectation follows the answer the caller got. A refusal that deleted all the same,
        // or an "ok" that deleted nothing, fails on the next line.
        if (removed) held = missing;
        EXPECT_EQ(ownerFinds(each.path), held) << "after the deletion";

        // Whether this creates or replaces depends on the step before. teacher-a has just deleted
        // attachment A and so inserts it anew; student-a was refused the deletion of the s-a2
        // submission and so overwrites the seeded bytes.
        auto written = storage->putData(each.path, "uploaded by " + QByteArray(each.caller));
        EXPECT_EQ(codeOf(written), each.write) << "upload";
        if (written) held = QStringLiteral("uploaded by ") + each.caller;
        EXPECT_EQ(ownerFinds(each.path), held) << "after the upload";

        // A local file's upload goes over a connection of its own, held to the same rules.
        const QString local = localFiles.filePath(QStringLiteral("upload.bin"));
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Differs from the text uploaded before, so a file upload that changes nothing cannot pass
        // for one that worked.
        file.write("filed by " + QByteArray(each.caller));
        // Closing writes out what QFile still buffers; before that the upload could read a file
        // that is not yet complete.
        file.close();
        auto filed = storage->putFile(each.path, local);
        EXPECT_EQ(codeOf(filed), each.write) << "file upload";
        if (filed) held = QStringLiteral("filed by ") + each.caller;
        EXPECT_EQ(ownerFinds(each.path), held) << "after the file upload";
    }
}

// What psql, the server's own client, gives a school's role and the gate: the server holds them,
// whatever is typed.
struct StorageRulesPsqlCase {
    // Shown in the trace when a case fails.
    const char* name;
    const char* caller;
    QString sql;
    QString output;       // the rows, one a line
    // When set, the output is not compared; the kind of error decides.
    bool refused = false; // with an error of insufficient privilege
};

// Leaves the program's storage out and types SQL under the callers' own logins, so whatever holds
// them back has to sit in the server. The sign-in gate, the role used before anyone is signed in,
// is tried as well.
TEST_F(PostgresStorageRules, PsqlAsASchoolsRoleOrTheGateIsHeldByTheServer) {
    const QString gatePassword = QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_EQ(codeOf(installPostgresSignInGate(ownerInfo_, gatePassword)), "ok");
    // Added under a name of its own so that the psql cases can pick the gate like any other
    // caller.
    logins_["gate"] =
        PostgresTestServer::shared().connectionInfo(PostgresTestServer::database, postgresSignInGateRole, schema_) +
        " password=" + gatePassword;
    EXPECT_EQ(codeOf(PostgresFileStorage::open(logins_.at("gate"), folder.filePath(QStringLiteral("gate")))),
              "permission-denied")
        << "signed out, there is no storage to open";

    // Puts the path straight into the statement, which works because the paths used here contain
    // no quote.
    const auto insert = [](const QString& path) {
        return QStringLiteral("INSERT INTO storage_objects (path, bytes, content_type, custom_metadata) "
                              "VALUES ('%1', 'x', 'application/pdf', '{}')")
            .arg(path);
    };
    // Row security answers in two ways. Rows the caller may not see are left out, so a SELECT,
    // UPDATE or DELETE aimed at them succeeds with no rows and an empty output. A row written or
    // moved to where the caller may not write is an error, and so is changing the protection
    // itself. In the case of the rule function, "f|t" is psql's form of two booleans: teacher-b
    // may not read the attachment of school A but may write one in school B.
    const std::vector<StorageRulesPsqlCase> cases{
        {"its school's objects only", "teacher-b", "SELECT path FROM storage_objects ORDER BY path",
         storageRulesAttachmentB + '\n' + storageRulesSubmissionB1 + '\n'},
        {"a student's own and the school's homework", "student-a", "SELECT path FROM storage_objects ORDER BY path",
         storageRulesAttachmentA + '\n' + storageRulesSubmissionA2 + '\n'},
        {"another school's objects are not there to change", "teacher-b",
         "UPDATE storage_objects SET bytes = 'x' WHERE path LIKE '%/school-a/%' RETURNING path", ""},
        {"nor to remove", "teacher-b", "DELETE FROM storage_objects WHERE path NOT LIKE '%/school-b/%' RETURNING path",
         ""},
        {"an object for another school is refused", "teacher-b", insert(storageRulesNewAttachmentA), "", true},
        {"so is moving one there", "teacher-b",
         QStringLiteral("UPDATE storage_objects SET path = '%1' WHERE path = '%2'")
             .arg(storageRulesNewAttachmentA, storageRulesAttachmentB),
         "", true},
        {"and a path of no form", "teacher-b", insert(QStringLiteral("documents/school-b/x.pdf")), "", true},
        {"a student hands in for no classmate", "student-a",
         insert(QStringLiteral("homework_submissions/school-a/s-a1/x.pdf")), "", true},
        {"row security cannot be turned off", "teacher-b", "SET row_security = off; SELECT path FROM storage_objects",
         "", true},
        {"nor taken off the table", "teacher-b", "ALTER TABLE storage_objects DISABLE ROW LEVEL SECURITY", "", true},
        {"a function of the session's own names no other school", "teacher-b",
         "CREATE FUNCTION pg_temp.morvik_account_school() RETURNS text LANGUAGE sql AS $$ SELECT 'school-a' $$; "
         "SELECT path FROM storage_objects WHERE path LIKE '%/school-a/%'",
         ""},
        {"the rule answers for the caller", "teacher-b",
         QStringLiteral("SELECT morvik_storage_allows('%1', 'read'), morvik_storage_allows('%2', 'write')")
             .arg(storageRulesAttachmentA, storageRulesNewAttachmentB),
         "f|t\n"},
        {"the gate reads no object", "gate", "SELECT path FROM storage_objects", "", true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const auto run = runPsql(logins_.at(QString::fromUtf8(each.caller)), each.sql);
        // Without psql this ends the whole test, the final look at the seeded objects included.
        if (!run) GTEST_SKIP() << "no psql in " << PostgresTestServer::binaries.toStdString();
        if (each.refused) {
            // Asks for a refusal for lack of privilege; a statement failing for another reason,
            // such as a syntax error, must not pass as protection.
            EXPECT_TRUE(run->refusedForPrivilege()) << run->error.toStdString();
        } else {
            EXPECT_EQ(run->exitCode, 0) << run->error.toStdString();
            EXPECT_EQ(run->output, each.output);
        }
    }
    // The cases ran one after another on a single seeding, and none of them was entitled to a
    // change, so every seeded object must still have its first bytes.
    for (const QString& path : storageRulesSeededPaths())
        EXPECT_EQ(ownerFinds(path), QString::fromUtf8(storageRulesSeedBytes(path))) << path.toStdString();
    // Both the insert and the move by teacher-b aimed at this path.
    EXPECT_EQ(ownerFinds(storageRulesNewAttachmentA), "object-not-found");
}

// SetUp has installed the rules once already. A second install must neither fail nor touch the
// objects, and one allowed and one refused read show that the rules still tell the schools apart.
TEST_F(PostgresStorageRules, InstallingAgainKeepsTheObjectsAndTheRules) {
    ASSERT_EQ(codeOf(installPostgresStorageRowSecurity(ownerInfo_, table_)), "ok");
    for (const QString& path : storageRulesSeededPaths())
        EXPECT_EQ(ownerFinds(path), QString::fromUtf8(storageRulesSeedBytes(path))) << path.toStdString();
    const auto storage = storageOf(QStringLiteral("teacher-b"));
    ASSERT_TRUE(storage);
    EXPECT_EQ(codeOf(storage->getData(storageRulesAttachmentB)), "ok");
    EXPECT_EQ(codeOf(storage->getData(storageRulesAttachmentA)), "permission-denied");
}

// Uses no fixture, because PostgresStorageRules would already have installed everything. The
// document store is opened here but none of its rules are installed, and the storage rules must
// then answer with an error instead of installing without them.
TEST(PostgresStorageRulesInstall, NeedsTheDocumentsRowSecurityFirst) {
    auto info = freshPostgresStore();
    if (::testing::Test::IsSkipped()) return;
    ASSERT_TRUE(info);
    ASSERT_TRUE(PostgresDocumentDatabase::open(*info));
    EXPECT_EQ(codeOf(installPostgresStorageRowSecurity(*info, tenantAccessRuleTable())), "failed-precondition");
}

} // namespace
} // namespace morvik::testing
