/*
 * Exercises the backup of one school's records into a JSON file and the restore of such a file,
 * end to end against real document backends. Tests seed documents past the code under test, run a
 * backup or restore to its end on the event loop, then check the last status, the file's text, the
 * stored documents and the commits that reached the backend. Single-school tests share one fixture
 * whose backend counts commits; the round-trip tests use two separate clouds and compare documents
 * by value and by JSON text. Clock and folder are fixed by the fixtures, so file names and times
 * can be predicted.
 */
#include "app/features/settings/data/cloud_records_backup.h"

#include "app/features/settings/data/cloud_backup_forms.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "app/core/utils/program_version.h"
#include "app/shell/collection_specs.h"
#include "morvik/platform/clock.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/library/data/library_collections.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/teachers/data/teacher_collections.h"
#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database.h"
#include "morvik/platform/document_json_text.h"

#include "support/event_loop.h"
#include "support/file_modes.h"
#include "support/forwarding_backend.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <limits>
#include <map>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::RuledDocuments;

// The ruled backend, with the size of every commit kept and, when told, the commit of a given number
// refused.
class CommitWatchingBackend final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    // The size is kept before the refusal is decided, so a refused commit is counted too and has a
    // number of its own. A refused commit never reaches the inner backend and leaves nothing
    // stored.
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        commits.push_back(static_cast<int>(writes.size()));
        if (refuseCommit == static_cast<int>(commits.size()))
            return PlatformError(QStringLiteral("permission-denied"), QStringLiteral("refused midway"));
        return inner_->commit(caller, writes, reads);
    }
    std::vector<int> commits;
    // Counts from 1 since `commits` was last cleared: with 2, the first commit passes and the
    // second is refused. At 0 none is refused, because the list already holds at least one entry
    // when the two are compared.
    int refuseCommit = 0;
};

// The school is "A" for each user made here, so documents of school "B" in these tests are another
// school's.
AppUser backupUser(UserRole role, const QString& uid = QStringLiteral("admin-a")) {
    return AppUser{.uid = uid, .role = role, .schoolId = QStringLiteral("A")};
}

// The collections the application's rules name that a school's backup holds, as their specs declare them
// (each naming its school in "schoolId").
std::shared_ptr<const CollectionSpecs> backupTestSpecs() {
    CollectionSpecs specs;
    // The order matters: the test of the empty school expects the file's keys in just this order.
    for (const QString& name : {collections::students, collections::teachers, collections::classes,
                                collections::sections, collections::subjects, collections::feePayments,
                                collections::libraryBooks, collections::attendance, collections::studentMarks})
        specs.push_back({.name = name, .inSchoolBackup = true});
    // Declared but not marked for the backup, so tests can tell a known collection that is left
    // out from one that is backed up: its key is missing from a backup and is refused as unknown
    // in a restored file.
    specs.push_back({.name = collections::users});
    return std::make_shared<const CollectionSpecs>(std::move(specs));
}

// Runs one operation of `backup` to its end, keeping its statuses; gives its last status.
QString runBackupToEnd(
    CloudRecordsBackup& backup, QStringList& statuses,
    const std::function<void(CloudRecordsBackup&, CloudRecordsBackup::StatusSink, std::function<void()>)>& operation) {
    // Several tests run more than one operation with the same list; clearing it keeps an earlier
    // run's statuses from satisfying a later check.
    statuses.clear();
    bool finished = false;
    // Both callbacks refer to variables outside the backup, `finished` being on this stack frame,
    // so the function waits below for the end before it returns.
    operation(
        backup, [&statuses](const QString& status) { statuses << status; }, [&finished] { finished = true; });
    EXPECT_TRUE(testing::waitForEventsUntil([&] { return finished; }));
    return statuses.isEmpty() ? QString() : statuses.back();
}

// Gives the backup the same shape as a restore, status sink and completion callback, so that both
// go through the same runner.
void backUp(CloudRecordsBackup& b, CloudRecordsBackup::StatusSink status, std::function<void()> done) {
    b.backup(std::move(status), std::move(done));
}

// A file that cannot be opened gives an empty array, which a check that some text is absent would
// also accept; callers therefore check the backup's status first.
QByteArray readBackupFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncating matters because a test may restore several files under one name: a shorter file must
// not keep the tail of a longer one. The file is closed on return, so its content is on disk
// before the restore opens it.
void writeRestoreFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Holds one ruled store and runs each operation on it as `user_` through the commit-counting
// backend. Derived fixtures change only the user, by way of the constructor.
class CloudRecordsBackupTest : public ::testing::Test {
protected:
    // The counting backend wraps the one behind `documents_`, so both see the same documents, but
    // only what goes through `watching_` is counted.
    explicit CloudRecordsBackupTest(AppUser user = backupUser(UserRole::schoolAdmin))
        : user_(std::move(user)), documents_(user_),
          watching_(std::make_shared<CommitWatchingBackend>(documents_.service().backend())) {}

    // Reaches the store without passing `watching_`, so seeding and checking add nothing to
    // `commits` and cannot be refused by `refuseCommit`.
    DocumentDatabase service() const { return documents_.service(); }

    // Runs one operation to its end; gives its last status.
    QString run(const std::function<void(CloudRecordsBackup&, CloudRecordsBackup::StatusSink, std::function<void()>)>&
                    operation) {
        // A new object for each run, so nothing carries over from one operation to the next but
        // the stored documents. The folder and the user are read through callbacks when asked for,
        // so a test can change `folder_` just before the run.
        CloudRecordsBackup backup(
            {.documents = std::make_shared<DocumentDatabase>(watching_, testing::ruledCallerOf(user_)),
             .collections = specs_,
             .documentsFolder = [this] { return folder_; },
             .clock = clock_,
             .access = {.currentUser = [this] { return std::optional<AppUser>(user_); },
                        .schoolInEffect = [this] { return user_.schoolId; }}});
        return runBackupToEnd(backup, statuses, operation);
    }
    QString backup() { return run(backUp); }
    QString restore(const QByteArray& content) {
        const QString path = files_.filePath(QStringLiteral("restore.json"));
        writeRestoreFile(path, content);
        // The path is captured by value and the sinks are passed on untouched, so the runner sees
        // a restore just as it sees a backup.
        return run([path](CloudRecordsBackup& b, auto status, auto done) {
            b.restore(path, std::move(status), std::move(done));
        });
    }
    // What the file of `content`, named `name`, holds as a restore reads it before any write.
    FailureOr<CloudRestorePreview> preview(const QByteArray& content,
                                           const QString& name = QStringLiteral("restore.json")) {
        // The name can be chosen because a file without a description of itself takes its time
        // from its name.
        const QString path = files_.filePath(name);
        writeRestoreFile(path, content);
        CloudRecordsBackup backup(
            {.documents = std::make_shared<DocumentDatabase>(watching_, testing::ruledCallerOf(user_)),
             .collections = specs_,
             .documentsFolder = [this] { return folder_; },
             .clock = clock_,
             .access = {.currentUser = [this] { return std::optional<AppUser>(user_); },
                        .schoolInEffect = [this] { return user_.schoolId; }}});
        // The outer optional tells no answer yet from an answer that is a failure; without it the
        // wait below could not tell when a refused file had been read.
        std::optional<FailureOr<CloudRestorePreview>> read;
        backup.preview(path, [&read](FailureOr<CloudRestorePreview> answer) { read = std::move(answer); });
        EXPECT_TRUE(testing::waitForEventsUntil([&] { return read.has_value(); }));
        // If the wait ran out, the test gets a failure to report instead of reading an empty
        // optional.
        return read ? std::move(*read) : FailureOr<CloudRestorePreview>(GenericFailure("no answer"));
    }
    // The name is derived from the clock, in milliseconds since the epoch, so it matches the
    // written file only while the clock still shows the time of the backup. It needs `folder_` to
    // hold a value.
    QString backupPath() const {
        return *folder_ + "/school_backup_" + QString::number(clock_.now().toMSecsSinceEpoch()) + ".json";
    }
    // A file that cannot be opened gives a null value, so the checks on its keys fail instead of
    // the helper ending the test.
    Json backupFile() const {
        QFile file(backupPath());
        if (!file.open(QIODevice::ReadOnly)) return Json();
        return Json::parse(file.readAll().toStdString());
    }
    // A failed assertion here leaves only this helper; the test goes on, marked as failed.
    // Documents of either school can be seeded this way.
    void seed(const QString& collection, const QString& id, DocumentMap data) {
        ASSERT_TRUE(service().collection(collection).doc(id).set(data));
    }
    // Counts the documents of all schools in the collection, so a seeded document of school B is
    // in the number too.
    qsizetype stored(const QString& collection) const { return service().collection(collection).get()->size(); }
    // Ids run from "st0" to "st" and count - 1, all different, so a restore of the file stores as
    // many documents as it has records. The file carries no "$backup" description, so its school
    // shows only in the records.
    static QByteArray studentsFile(int count, const QString& school) {
        Json students = Json::array();
        for (int i = 0; i < count; ++i)
            students.push_back(
                {{"id", "st" + std::to_string(i)},
                 {"data", {{"schoolId", school.toStdString()}, {"firstName", "N" + std::to_string(i)}}}});
        return QByteArray::fromStdString(Json{{"students", students}}.dump());
    }

    // The order of these members is the order they are built in: `documents_` needs `user_`,
    // `watching_` needs `documents_`, and `folder_` needs `files_`. Moving one above what it needs
    // would read a member not yet built.
    AppUser user_;
    std::shared_ptr<const CollectionSpecs> specs_ = backupTestSpecs();
    RuledDocuments documents_;
    std::shared_ptr<CommitWatchingBackend> watching_;
    testing::TemporaryFolder files_;
    // Optional because the folder may not be available at all; a test resets it to see that
    // failure. Otherwise it is a subfolder of the temporary one, apart from the files that
    // restores read.
    std::optional<QString> folder_ = files_.filePath(QStringLiteral("Documents"));
    // Local time, since no zone is given. It decides both the file's name and the "createdAt"
    // text, here "2026-05-01T08:00:00.000".
    ManualClock clock_{QDateTime(QDate(2026, 5, 1), QTime(8, 0))};
    QStringList statuses;
};

TEST_F(CloudRecordsBackupTest, AnEmptySchoolGivesAnEmptyArrayForEachBackedUpCollectionInOrderInAPrivateFile) {
    ASSERT_TRUE(QDir().mkpath(*folder_));
    EXPECT_EQ(backup(), "Backup completed successfully! Saved to " + backupPath());
    // Parsing the file again checks that an empty school still gives whole JSON, and iterating it
    // shows the keys in the order they were written.
    const Json file = backupFile();
    std::vector<std::string> keys;
    for (const auto& [key, value] : file.items()) {
        keys.push_back(key);
        // "$backup" is the one key whose value is an object, so it is left out here and compared
        // in full below.
        if (key != "$backup") EXPECT_EQ(value, Json::array()) << key;
    }
    // Without this, a program that reports no version would still match the comparison below, and
    // the file would not say what wrote it.
    ASSERT_FALSE(programVersion().isEmpty());
    EXPECT_EQ(file["$backup"], (Json{{"formatVersion", 2},
                                     {"programVersion", programVersion().toStdString()},
                                     {"schoolId", "A"},
                                     {"createdAt", "2026-05-01T08:00:00.000"}}))
        << "whose backup it is, when and by which version it was written";
    EXPECT_EQ(keys, (std::vector<std::string>{"$backup", "students", "teachers", "classes", "sections", "subjects",
                                              "fee_payments", "library_books", "attendance", "student_marks"}))
        << "in the specs' order, none that is not backed up";
    // 0600 lets the owner read and write and gives group and others nothing; the file holds
    // pupils' personal records. Checked only where the platform has such modes.
    if (testing::hasPosixModes) EXPECT_EQ(testing::posixMode(backupPath()), 0600u);
    EXPECT_EQ(statuses.front(), "Starting backup...");
    EXPECT_TRUE(statuses.contains("Backing up student_marks..."));
}

TEST_F(CloudRecordsBackupTest, ABackupHoldsOnlyTheSchoolsRecordsWithTimestampsThatRestoreAsTimestamps) {
    const Timestamp admitted = Timestamp::fromDateTime(QDateTime(QDate(2025, 4, 1), QTime(9, 30)));
    // One student of each school: st1 must be in the file and st2 must not, though both lie in the
    // same collection.
    seed(collections::students, "st1", {{"schoolId", QStringLiteral("A")}, {"admittedAt", admitted}});
    seed(collections::students, "st2", {{"schoolId", QStringLiteral("B")}, {"firstName", QStringLiteral("Other")}});
    for (int i = 0; i < 1200; ++i)
        seed(collections::attendance, QString("at%1").arg(i, 4, 10, QChar('0')), {{"schoolId", QStringLiteral("A")}});
    EXPECT_TRUE(backup().startsWith("Backup completed successfully!"));
    const Json file = backupFile();
    ASSERT_EQ(file["students"].size(), 1u);
    EXPECT_EQ(file["students"][0]["id"], "st1");
    // A timestamp is wrapped in an object under the "$timestamp" key, with seconds and nanoseconds
    // apart. The tag is what lets the restore tell it from an ordinary number or map.
    EXPECT_EQ(file["students"][0]["data"]["admittedAt"],
              (Json{{"$timestamp", {{"seconds", admitted.seconds()}, {"nanoseconds", admitted.nanoseconds()}}}}));
    EXPECT_EQ(file["attendance"].size(), 1200u) << "read page by page, none left out";

    // Removed first, so that the document compared below can only have come from the file and not
    // from the seeding.
    ASSERT_TRUE(service().collection(collections::students).doc("st1").remove());
    // 1201 is the one student of school A and its 1200 attendance records; the student of school B
    // is not among them.
    EXPECT_EQ(restore(QByteArray::fromStdString(file.dump())),
              "Restore completed successfully! Restored 1201 records.");
    const auto student = service().collection(collections::students).doc("st1").get();
    ASSERT_TRUE(student && student->exists());
    // Compared as a document value, so a map holding the same seconds and nanoseconds would not
    // pass.
    EXPECT_EQ(student->data().value("admittedAt"), DocumentValue(admitted));
}

TEST_F(CloudRecordsBackupTest, TheFileIsCompactJsonInStoredFieldOrderAcrossReadPages) {
    // The values cover what the text must get right: quotes and a line break that need escaping, a
    // character beyond ASCII, a whole number next to a fraction, null, a nested map and a
    // timestamp with few nanoseconds.
    seed(collections::students, "st1",
         {{"schoolId", QStringLiteral("A")},
          {"name", QStringLiteral("Meera \"M\" Iyer\n✓")},
          {"fees", DocumentList{10, 2.5, nullptr, true}},
          {"at", Timestamp(1'750'000'000, 5)},
          {"guardian", DocumentMap{{"phone", QStringLiteral("+91")}}}});
    // One more than a page, so the last record can only come from a second read. A backup that
    // stopped after its first page would lose exactly that one.
    const int attendance = static_cast<int>(CloudRecordsBackup::readPage) + 1;
    // The ids are padded to four digits so that their order as text is their order as numbers:
    // "at0002" comes before "at0010", where "at2" would come after "at10".
    for (int i = 0; i < attendance; ++i)
        seed(collections::attendance, QString("at%1").arg(i, 4, 10, QChar('0')), {{"schoolId", QStringLiteral("A")}});
    ASSERT_TRUE(backup().startsWith("Backup completed successfully!"));
    QFile file(backupPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Compared as raw text, because parsing would hide what is tested here: the order of the
    // fields, the escapes, and the character beyond ASCII written as itself. The prefix runs on
    // into the empty "teachers" array to cover the joint between two collections.
    EXPECT_TRUE(text.startsWith(
        R"({"$backup":{"formatVersion":2,"programVersion":")" + programVersion().toUtf8() +
        R"(","schoolId":"A","createdAt":"2026-05-01T08:00:00.000"},"students":[{"id":"st1","data":{"schoolId":"A","name":"Meera \"M\" Iyer\n✓",)"
        R"("fees":[10,2.5,null,true],"at":{"$timestamp":{"seconds":1750000000,"nanoseconds":5}},)"
        R"("guardian":{"phone":"+91"}}}],"teachers":[],)"))
        << text.left(300).toStdString();
    // Writing the parsed file again without indentation gives the same bytes only if the backup
    // put no spaces or line breaks anywhere, including where one page of records follows another.
    EXPECT_EQ(Json::parse(text.toStdString()).dump(), text.toStdString()) << "compact, nothing between pages";
    const Json parsed = Json::parse(text.toStdString());
    ASSERT_EQ(parsed["attendance"].size(), static_cast<size_t>(attendance));
    // The records are numbered from 0, so with a page of 2000 the 2001st is "at2000", the first of
    // the second page.
    EXPECT_EQ(parsed["attendance"][static_cast<size_t>(attendance - 1)]["id"], "at2000");
}

TEST_F(CloudRecordsBackupTest, AMissingDocumentsFolderFailsTheBackup) {
    // Stands for a platform that cannot name a documents folder; the backup must end with a
    // status, not only stop.
    folder_.reset();
    EXPECT_EQ(backup(), "Backup failed: The documents folder is not available");
}

TEST_F(CloudRecordsBackupTest, RestoreCommitsInBatchesOfFourHundred) {
    // 900 students and the one teacher added below make 901 records, committed as 400, 400 and
    // 101. The last batch holds 100 students and the teacher, so batches run on across collections
    // and do not start anew at each key.
    Json file = Json::parse(studentsFile(900, "A").toStdString());
    file["teachers"] = Json::array({{{"id", nullptr}, {"data", {{"schoolId", "A"}, {"name", "New"}}}}});
    EXPECT_EQ(restore(QByteArray::fromStdString(file.dump())), "Restore completed successfully! Restored 901 records.");
    EXPECT_EQ(watching_->commits, (std::vector<int>{400, 400, 101}));
    EXPECT_EQ(stored(collections::students), 900);
    EXPECT_EQ(stored(collections::teachers), 1) << "a null id is a new document";
    EXPECT_TRUE(statuses.contains("Restoring students..."));
    EXPECT_TRUE(statuses.contains("Restoring teachers..."));

    // Cleared so that the next check sees only the second restore's commits.
    watching_->commits.clear();
    // Exactly one full batch: it must give one commit of 400, with no empty commit after it.
    EXPECT_EQ(restore(studentsFile(400, "A")), "Restore completed successfully! Restored 400 records.");
    EXPECT_EQ(watching_->commits, std::vector<int>{400});
}

TEST_F(CloudRecordsBackupTest, RestoreMergesIntoStoredRecordsAndBringsInNoSpecialValues) {
    // If the restore took the tags in the file as commands, "firstName" would vanish and "fees"
    // would become 15, the stored 10 increased by 5. Both must instead be stored as the maps the
    // file holds.
    seed(collections::students, "st1",
         {{"schoolId", QStringLiteral("A")}, {"firstName", QStringLiteral("Asha")}, {"fees", 10}});
    const Json file{{"students",
                     {{{"id", "st1"},
                       {"data",
                        {{"schoolId", "A"},
                         {"lastName", "Rao"},
                         {"firstName", {{"$fieldValue", "deleteField"}}},
                         {"fees", {{"$fieldValue", "increment"}, {"by", 5}}}}}}}}};
    EXPECT_EQ(restore(QByteArray::fromStdString(file.dump())), "Restore completed successfully! Restored 1 records.");
    const DocumentMap data = service().collection(collections::students).doc("st1").get()->data();
    // A field the stored record lacked is added by the merge.
    EXPECT_EQ(data.value("lastName").toText(), "Rao");
    ASSERT_TRUE(data.value("firstName").isMap()) << "a tag stays an ordinary map, not a field removal";
    EXPECT_TRUE(data.value("fees").isMap());
}

TEST_F(CloudRecordsBackupTest, AFileThatIsNotWholeFailsBeforeAnyWrite) {
    // Each file but the first two starts with a valid record, which must not be written either.
#define SETTINGS_VALID_FIRST R"({"teachers": [{"id": "t1", "data": {"schoolId": "A"}}], )"
    // Each message is a part to look for in the status, not the whole of it. Records are numbered
    // from 1, so the first bad element is "record 1". "users" is unknown here although the specs
    // declare it, because they do not put it in the backup.
    const struct {
        const char* name;
        const char* content;
        const char* message;
    } cases[] = {
        {"not JSON", "{", "The file is not JSON"},
        {"not an object", "[1]", "The file does not hold a JSON object"},
        {"a key outside the set", SETTINGS_VALID_FIRST R"("users": []})", "Unknown collection \"users\""},
        {"a value not an array", SETTINGS_VALID_FIRST R"("students": {}})", "\"students\" is not an array"},
        {"an element not an object", SETTINGS_VALID_FIRST R"("students": [1]})",
         "\"students\" record 1 is not an object"},
        {"data not an object", SETTINGS_VALID_FIRST R"("students": [{"id": "x", "data": 1}]})",
         "its data is not an object"},
        {"an id not text", SETTINGS_VALID_FIRST R"("students": [{"id": 5, "data": {"schoolId": "A"}}]})",
         "its id is not a text"},
        {"an empty id", SETTINGS_VALID_FIRST R"("students": [{"id": "", "data": {"schoolId": "A"}}]})",
         "its id is empty"},
        {"an id with a slash", SETTINGS_VALID_FIRST R"("students": [{"id": "a/b", "data": {"schoolId": "A"}}]})",
         "holds \"/\""},
        {"records under an empty key",
         SETTINGS_VALID_FIRST R"("exam_results": [{"id": "e", "data": {"schoolId": "A"}}]})",
         "\"exam_results\" holds records"},
    };
#undef SETTINGS_VALID_FIRST
    // All cases run against the same store, so a record let through by one case would make the
    // later ones fail as well.
    for (const auto& c : cases) {
        const QString status = restore(QByteArray(c.content));
        EXPECT_TRUE(status.startsWith("Restore failed: ")) << c.name << ": " << status.toStdString();
        EXPECT_TRUE(status.contains(c.message)) << c.name << ": " << status.toStdString();
        // The valid teacher comes first in its file, so it would be stored if the restore wrote
        // records while still reading the rest.
        EXPECT_EQ(stored(collections::teachers), 0) << c.name;
    }
    // Checked once after the loop: the list is never cleared, so it being empty speaks for each of
    // the cases.
    EXPECT_TRUE(watching_->commits.empty());
}

TEST_F(CloudRecordsBackupTest, ACommitRefusedMidwayKeepsTheEarlierBatchesAndAnotherSchoolsDocumentIsRefused) {
    // The first commit writes students 1 to 400 and the second is refused, so 500 of the 900 are
    // left. The earlier batch is not taken back, and the status must give the number written.
    watching_->refuseCommit = 2;
    const QString status = restore(studentsFile(900, "A"));
    EXPECT_EQ(status, "Restore failed: permission-denied: refused midway. 400 of 900 records were written; restore "
                      "the file again to finish.");
    EXPECT_EQ(stored(collections::students), 400);

    // Back to refusing none, so that the refusal below comes from the document's school and not
    // from this setting.
    watching_->refuseCommit = 0;
    seed(collections::students, "theirs", {{"schoolId", QStringLiteral("B")}});
    // The file's data names school A, so only the stored document shows that the record belongs to
    // school B.
    const Json file{{"students", {{{"id", "theirs"}, {"data", {{"schoolId", "A"}}}}}}};
    EXPECT_TRUE(restore(QByteArray::fromStdString(file.dump())).startsWith("Restore failed: "))
        << "the rules refuse moving another school's document";
    // A merge would have overwritten "schoolId" with "A", which would hand the document to the
    // other school.
    EXPECT_EQ(service().collection(collections::students).doc("theirs").get()->data().value("schoolId").toText(), "B");
}

TEST_F(CloudRecordsBackupTest, AFailureAfterTenThousandRecordsSaysHowManyWereWrittenAndASecondRunFinishes) {
    const QByteArray file = studentsFile(40'000, "A");
    // With batches of 400, 10000 records take 25 commits, so the 26th is refused and exactly 10000
    // are stored. Deriving the number from the limit keeps the test right if the limit changes to
    // another divisor of 10000.
    watching_->refuseCommit = 10'000 / static_cast<int>(CloudRecordsBackup::batchLimit) + 1;
    EXPECT_EQ(restore(file), "Restore failed: permission-denied: refused midway. 10000 of 40000 records were written; "
                             "restore the file again to finish.");
    EXPECT_EQ(stored(collections::students), 10'000);

    watching_->refuseCommit = 0;
    // The second run counts all 40000 records, those already stored by the first run included,
    // since it writes the whole file again.
    EXPECT_EQ(restore(file), "Restore completed successfully! Restored 40000 records.");
    EXPECT_EQ(stored(collections::students), 40'000) << "written by id: the second run adds none twice";
}

TEST_F(CloudRecordsBackupTest, APreviewSaysWhoseFileWhenByWhichVersionAndTheRecordsOfEachCollection) {
    const QByteArray described =
        R"({"$backup":{"formatVersion":2,"programVersion":"2.9.1","schoolId":"A","createdAt":"2026-04-30T17:45:00.000"},)"
        R"("students":[{"id":"s1","data":{"schoolId":"A"}},{"id":"s2","data":{"schoolId":"A"}}],"teachers":[],)"
        R"("attendance":[{"id":"a1","data":{"schoolId":"A"}}]})";
    // The described file is given under a name without a time in it, so its creation time can only
    // come from "$backup".
    const auto read = preview(described);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(read.value().schoolId, "A");
    EXPECT_EQ(read.value().programVersion, "2.9.1");
    EXPECT_EQ(read.value().createdAt, QDateTime(QDate(2026, 4, 30), QTime(17, 45)));
    // The empty "teachers" array of the file is left out of the counts, which are 2 and 1 and make
    // the 3 records below.
    EXPECT_EQ(read.value().counts, (std::vector<CloudRestorePreview::Count>{{"students", 2}, {"attendance", 1}}))
        << "the collections with records, in the file's order";
    EXPECT_EQ(read.value().records(), 3);
    EXPECT_TRUE(watching_->commits.empty()) << "a preview writes nothing";
    EXPECT_EQ(stored(collections::students), 0);

    // A file of an earlier version does not describe itself: its time is that of its name.
    const QDateTime named(QDate(2026, 3, 2), QTime(10, 0));
    // The milliseconds in the name are the only source of the time here, in the same form of name
    // that a backup writes.
    const auto legacy = preview(R"({"students":[{"id":"s1","data":{"schoolId":"A"}}]})",
                                QStringLiteral("school_backup_%1.json").arg(named.toMSecsSinceEpoch()));
    ASSERT_TRUE(legacy) << legacy.failure().message.toStdString();
    EXPECT_EQ(legacy.value().createdAt, named);
    // Without a description the version stays unset, so a caller can tell an unknown version from
    // a known one.
    EXPECT_EQ(legacy.value().programVersion, std::nullopt);
    EXPECT_EQ(legacy.value().counts, (std::vector<CloudRestorePreview::Count>{{"students", 1}}));
}

// A file's description decides before its records do: a file that says it is another school's, or that
// a later form of the program wrote, or that does not say whose it is, is refused and writes nothing.
struct CloudRestoreDescriptionCase {
    // Becomes the end of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    const char* file;
    // The whole status, compared for equality, so a change of wording in the program must be made
    // here too.
    const char* status;
};

// Joins the single-school fixture with a table of files, so each file gets a store of its own.
class CloudRecordsBackupDescription : public CloudRecordsBackupTest,
                                      public ::testing::WithParamInterface<CloudRestoreDescriptionCase> {};

TEST_P(CloudRecordsBackupDescription, RefusesTheFileInRedAndWritesNothing) {
    const QString status = restore(QByteArray(GetParam().file));
    // The table's text is UTF-8 and is converted before the comparison.
    EXPECT_EQ(status, QString::fromUtf8(GetParam().status));
    // The word in the status is what the colour depends on, so it is checked apart from the exact
    // text.
    EXPECT_TRUE(status.contains("failed")) << "the screen shows it in red";
    EXPECT_TRUE(watching_->commits.empty());
    EXPECT_EQ(stored(collections::students), 0);
}

// In each file the description alone must decide. The first has no records to judge by, the second
// has records that name our school under a description that names another, and the third is ours
// but in form 3, while this program writes form 2. The last has a description without a school:
// that is refused, although a file with no description at all is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloudRecordsBackupDescription,
    ::testing::Values(
        CloudRestoreDescriptionCase{"AnotherSchoolsFileOfNoRecords",
                                    R"({"$backup":{"formatVersion":2,"schoolId":"B"},"students":[],"teachers":[]})",
                                    "Restore failed: The file is a backup of another school; nothing was restored"},
        CloudRestoreDescriptionCase{
            "AnotherSchoolsFileWhoseRecordsNameOurs",
            R"({"$backup":{"formatVersion":2,"schoolId":"B"},"students":[{"id":"s1","data":{"schoolId":"A"}}]})",
            "Restore failed: The file is a backup of another school; nothing was restored"},
        CloudRestoreDescriptionCase{
            "ALaterForm",
            R"({"$backup":{"formatVersion":3,"programVersion":"9.0.0","schoolId":"A"},"students":[{"id":"s1","data":{"schoolId":"A"}}]})",
            "Restore failed: The file was written by version 9.0.0 of the program, which this version cannot read; "
            "nothing was restored"},
        CloudRestoreDescriptionCase{
            "NoSchool", R"({"$backup":{"formatVersion":2},"students":[{"id":"s1","data":{"schoolId":"A"}}]})",
            "Restore failed: \"$backup\" does not say whose backup the file is"}),
    [](const auto& info) { return std::string(info.param.name); });

// The two keys are "student_attendance" and "exam_results", which no spec declares. They are
// accepted only while empty; another test shows that records under "exam_results" are refused.
TEST_F(CloudRecordsBackupTest, AFileOfTheEarlierElevenKeysStillRestores) {
    // As earlier versions wrote it: the two keys no collection has, always empty, among the others.
    const QByteArray file =
        R"({"students":[{"id":"st1","data":{"schoolId":"A","at":{"$timestamp":{"seconds":5,"nanoseconds":6}}}}],)"
        R"("teachers":[],"classes":[],"sections":[],"subjects":[],"fee_payments":[],"student_attendance":[],)"
        R"("exam_results":[],"library_books":[],"attendance":[{"id":"at1","data":{"schoolId":"A"}}],)"
        R"("student_marks":[]})";
    // One student and one attendance record; the nine empty arrays add nothing to the count.
    EXPECT_EQ(restore(file), "Restore completed successfully! Restored 2 records.");
    EXPECT_EQ(service().collection(collections::students).doc("st1").get()->data().value("at"),
              DocumentValue(Timestamp(5, 6)));
    EXPECT_EQ(stored(collections::attendance), 1);
    // A status is sent for a key even when it holds no records and names no collection.
    EXPECT_TRUE(statuses.contains("Restoring exam_results..."));
}

// One document seeded at a collection path, as the seeding left it.
struct BackupSeededDocument {
    // The path of the collection, not of the document, such as "pupils/doc-A/papers" for a
    // sub-collection.
    QString path;
    QString id;
};

// The values a stored document may hold, each kind at least once, nested too.
DocumentMap backupRichValues(const QString& school) {
    // Each value can be lost in its own way. "big" would lose its last digits if it passed through
    // a double, "ratio" could come back as the whole number 2, and "before1970" has negative
    // seconds with positive nanoseconds. "lookalike" must stay a map and not remove a field. The
    // title ends with the school, so a document of A never equals the same document of B.
    return {{"title", QStringLiteral("Meera \"M\" Iyer\n✓ of ") + school},
            {"count", 7},
            {"big", std::numeric_limits<qint64>::max()},
            {"ratio", 2.0},
            {"fraction", 0.1},
            {"flag", true},
            {"none", nullptr},
            {"at", Timestamp(1'750'000'000, 123'456'789)},
            {"before1970", Timestamp(-86'400, 1)},
            {"list", DocumentList{1, "two", 3.5, Timestamp(1, 2), DocumentMap{{"k", false}}, DocumentList{}}},
            {"nested", DocumentMap{{"a", DocumentMap{{"b", DocumentList{nullptr}}}}, {"empty", DocumentMap{}}}},
            {"lookalike", DocumentMap{{"$fieldValue", "deleteField"}}}};
}

// A document in every collection path of `specs` that a school's backup holds, for `school`: the
// collections' own, those kept under the school's document and the sub-collections under the school's
// seeded parent (every document's id is "doc-<school>", the school's own record's the school id).
std::vector<BackupSeededDocument> seedSchoolOfEveryBackedUpCollection(const DocumentDatabase& service,
                                                                      const CollectionSpecs& specs,
                                                                      const QString& school) {
    std::vector<BackupSeededDocument> seeded;
    const QString id = QStringLiteral("doc-") + school;
    for (const CollectionSpec& declared : specs) {
        // Collections outside the backup are not seeded, so the number of seeded documents is also
        // the number of records a restore must report.
        if (!declared.inSchoolBackup) continue;
        std::vector<TenantAccessRule> rows = declared.accessRules;
        // A spec without rules of its own is treated as a plain collection whose documents name
        // their school in a field.
        if (rows.empty()) rows.push_back(schoolRow(declared.name, {}, {}));
        for (const TenantAccessRule& row : rows) {
            QStringList segments = row.collection.split(u'/');
            // A collection path has an odd number of segments, since names and document ids
            // alternate and it ends with a name. A path with an even number is a document's, and
            // one that starts with a wildcard names no definite collection, so neither can be
            // seeded.
            if (segments.size() % 2 == 0 || segments.front() == QLatin1String("*")) continue;
            for (qsizetype i = 1; i < segments.size(); i += 2)
                if (segments[i] == QLatin1String("*"))
                    segments[i] = row.scope == TenantScope::parentDocument && i == segments.size() - 2 ? school : id;
            DocumentMap data = backupRichValues(school);
            // The field that a row uses to decide the school need not be "schoolId", so its name
            // is taken from the row.
            if (row.scope == TenantScope::field) data.set(row.scopeField, school);
            const QString path = segments.join(u'/');
            // A row whose ids carry their school ("<school>__<id>") takes no other.
            const QString documentId = row.scope == TenantScope::documentId ? school
                                       : row.idPrefixedByScope              ? school + QStringLiteral("__") + id
                                                                            : id;
            // Runs once for each row, so one spec can give several documents, such as a pupil and
            // a paper beneath it.
            EXPECT_TRUE(service.collection(path).doc(documentId).set(data)) << path.toStdString();
            seeded.push_back({path, documentId});
        }
    }
    return seeded;
}

// A document's data as compact JSON text: the same text is the same fields in the same order with the
// same values of the same kinds.
std::string backupDataText(const DocumentMap& data) {
    std::string text;
    appendDocumentMapJsonText(text, data);
    return text;
}

// A school's collections of each kind, with their rules: a collection, its sub-collection, one kept under
// the school's document, the school's own record, and one the backup does not hold.
CollectionSpecs backupRoundTripSpecs() {
    using P = AppPermission;
    // The rules ask for the same permission whose lack stops a teacher's backup and restore in the
    // last test, so an administrator who may run the operation may also reach each collection
    // here.
    const std::vector<AppPermission> manage{P::settingsManage};
    return {
        {.name = QStringLiteral("pupils"),
         .accessRules = {schoolRow(QStringLiteral("pupils"), manage, manage),
                         schoolRow(QStringLiteral("pupils/*/papers"), manage, manage)},
         .inSchoolBackup = true},
        {.name = QStringLiteral("stock_items"),
         .accessRules = {underSchoolRow(QStringLiteral("stock_items"), manage, manage)},
         .inSchoolBackup = true},
        {.name = QStringLiteral("school_options"),
         .accessRules = {schoolRecordRow(QStringLiteral("school_options"), manage, manage)},
         .inSchoolBackup = true},
        {.name = QStringLiteral("scratch_notes"),
         .accessRules = {schoolRow(QStringLiteral("scratch_notes"), manage, manage)}},
    };
}

// Two clouds of one backend under the rules of the specs: the school's and an empty one to restore into.
class CloudRecordsBackupRoundTrip : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    std::shared_ptr<DocumentDatabaseBackend> cloud(const QString& name) {
        // A cloud is opened once per name: what a test seeds is what the backup reads.
        if (const auto opened = clouds_.find(name); opened != clouds_.end()) return opened->second;
        // The rules are built from `specs_` when the cloud is first opened and not again. A test
        // that wants other specs must set them before its first call, or the cloud keeps the rules
        // of the old ones.
        auto backend = GetParam().make(files_.filePath(name), systemCommitTime);
        clouds_[name] = backend;
        // Holds the rules of all specs, those outside the backup included, so a collection missing
        // from the file is missing because of its spec and not because it could not be read.
        TenantAccessRuleTable table;
        for (const CollectionSpec& declared : specs_)
            table.rules.insert(table.rules.end(), declared.accessRules.begin(), declared.accessRules.end());
        table.rolePermissions = accessRolePermissions();
        backend->setAccessRules(tenantAccessRulesFor(backend, table));
        return backend;
    }
    // Runs as the administrator under the rules, while seeding and comparing use the service
    // identity. A rule that kept the administrator from a record would therefore show as a missing
    // document or a failed status.
    QString run(const std::shared_ptr<DocumentDatabaseBackend>& backend,
                const std::function<void(CloudRecordsBackup&, CloudRecordsBackup::StatusSink, std::function<void()>)>&
                    operation) {
        CloudRecordsBackup backup(
            {.documents = std::make_shared<DocumentDatabase>(backend, testing::ruledCallerOf(admin_)),
             .collections = std::make_shared<const CollectionSpecs>(specs_),
             .documentsFolder = [this] { return std::optional<QString>(files_.path()); },
             .clock = clock_,
             .access = {.currentUser = [this] { return std::optional<AppUser>(admin_); },
                        .schoolInEffect = [this] { return admin_.schoolId; }}});
        return runBackupToEnd(backup, statuses_, operation);
    }

    void expectEveryDocumentBackByteForByte();

    // Can be replaced by a test, as long as no cloud has been opened yet.
    CollectionSpecs specs_ = backupRoundTripSpecs();
    AppUser admin_ = backupUser(UserRole::schoolAdmin);
    // Keeps each cloud for the whole test, so asking for "original" again gives the store that was
    // seeded and not a new one.
    std::map<QString, std::shared_ptr<DocumentDatabaseBackend>> clouds_;
    testing::TemporaryFolder files_;
    ManualClock clock_{QDateTime(QDate(2026, 5, 1), QTime(8, 0))};
    QStringList statuses_;
};

// Backs up school A of a cloud holding a document of schools A and B in every collection the specs
// back up, restores the file into a cloud holding only B's, and compares every document.
void CloudRecordsBackupRoundTrip::expectEveryDocumentBackByteForByte() {
    const auto original = cloud(QStringLiteral("original"));
    // The service identity can write documents of both schools, which the administrator of school
    // A is not meant to do.
    const DocumentDatabase before(original, serviceCallerIdentity());
    const std::vector<BackupSeededDocument> ours = seedSchoolOfEveryBackedUpCollection(before, specs_, "A");
    const std::vector<BackupSeededDocument> theirs = seedSchoolOfEveryBackedUpCollection(before, specs_, "B");
    // With no documents the comparisons below would run over an empty list and pass without
    // checking anything.
    ASSERT_FALSE(ours.empty());

    ASSERT_TRUE(run(original, backUp).startsWith("Backup completed successfully!"))
        << statuses_.join('\n').toStdString();
    const QString path =
        files_.path() + "/school_backup_" + QString::number(clock_.now().toMSecsSinceEpoch()) + ".json";
    const QByteArray file = readBackupFile(path);
    // The two checks find different traces: "doc-B" an id or a path of school B, and the quoted
    // "B" a field that names it as the school.
    EXPECT_FALSE(file.contains("doc-B")) << "another school's documents stay out";
    EXPECT_FALSE(file.contains("\"B\"")) << file.toStdString();

    const auto empty = cloud(QStringLiteral("empty"));
    const DocumentDatabase after(empty, serviceCallerIdentity());
    // The cloud is empty of school A only. With B's documents already there, a restore that
    // changed or replaced one of them would show in the last loop.
    seedSchoolOfEveryBackedUpCollection(after, specs_, "B");
    // The count must equal the number of documents seeded for A, so a record left out of the file
    // or taken in twice fails here, before any comparison.
    EXPECT_EQ(run(empty, [&path](CloudRecordsBackup& b, auto status,
                                 auto done) { b.restore(path, std::move(status), std::move(done)); }),
              QStringLiteral("Restore completed successfully! Restored %1 records.").arg(ours.size()))
        << statuses_.join('\n').toStdString();

    for (const BackupSeededDocument& document : ours) {
        const auto stored = before.collection(document.path).doc(document.id).get();
        const auto restored = after.collection(document.path).doc(document.id).get();
        ASSERT_TRUE(stored && restored && stored->exists()) << document.path.toStdString();
        ASSERT_TRUE(restored->exists()) << document.path.toStdString();
        // First by value, then by text: the text also shows the order of the fields and the kind
        // of each number, so 2.0 that came back as 2 would be seen.
        EXPECT_EQ(restored->data(), stored->data()) << document.path.toStdString();
        EXPECT_EQ(backupDataText(restored->data()), backupDataText(stored->data())) << document.path.toStdString();
    }
    // Compares with B's documents in the first cloud, which were seeded with the same values and
    // ids as those in the second.
    for (const BackupSeededDocument& document : theirs) {
        const auto restored = after.collection(document.path).doc(document.id).get();
        ASSERT_TRUE(restored && restored->exists()) << document.path.toStdString();
        EXPECT_EQ(backupDataText(restored->data()),
                  backupDataText(before.collection(document.path).doc(document.id).get()->data()))
            << "another school's document as it was: " << document.path.toStdString();
    }
}

TEST_P(CloudRecordsBackupRoundTrip, EveryDocumentOfTheSchoolComesBackAsStoredAndNoOtherSchoolsIsTouched) {
    // Opens the cloud that the shared check will use under the same name, so the note is already
    // stored when the backup runs.
    const DocumentDatabase before(cloud(QStringLiteral("original")), serviceCallerIdentity());
    // The note belongs to school A, so its absence from the file can only be due to its spec and
    // not to its school.
    ASSERT_TRUE(before.collection("scratch_notes").doc("note").set({{"schoolId", "A"}}));
    expectEveryDocumentBackByteForByte();
    const QString path =
        files_.path() + "/school_backup_" + QString::number(clock_.now().toMSecsSinceEpoch()) + ".json";
    const QByteArray file = readBackupFile(path);
    EXPECT_TRUE(file.contains("\"pupils/doc-A/papers\"")) << "a sub-collection under its parent";
    EXPECT_TRUE(file.contains("\"schools/A/stock_items\"")) << "a collection kept under the school";
    EXPECT_FALSE(file.contains("scratch_notes")) << "a collection the backup does not hold";
    // The same cloud that the shared check restored into, still open under its name.
    const DocumentDatabase after(cloud(QStringLiteral("empty")), serviceCallerIdentity());
    EXPECT_FALSE(after.collection("scratch_notes").doc("note").get()->exists());
}

// The application's own collections under its own rules: a school administrator's backup holds every
// collection of the school.
TEST_P(CloudRecordsBackupRoundTrip, EveryCollectionOfTheApplicationComesBackByteForByte) {
    // Set before any cloud is opened, because the rules are taken from the specs at that moment.
    // Collections added to the application later are covered without a change here.
    specs_ = collectionSpecs();
    expectEveryDocumentBackByteForByte();
}

// Each round trip runs once on the memory backend and once on SQLite, which must give the values
// back in the same way.
INSTANTIATE_TEST_SUITE_P(Backends, CloudRecordsBackupRoundTrip,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CloudBackupForms, ASubCollectionUnderACollectionTheBackupDoesNotHoldFailsTheBackup) {
    const std::vector<AppPermission> manage{AppPermission::settingsManage};
    // Only "papers" is declared, though its rule places it under "pupils". The round-trip specs
    // use the same path without failure, because there "pupils" is itself in the backup.
    const CollectionSpecs specs{{.name = QStringLiteral("papers"),
                                 .accessRules = {schoolRow(QStringLiteral("pupils/*/papers"), manage, manage)},
                                 .inSchoolBackup = true}};
    const auto forms = cloudBackupForms(specs);
    // The specs are judged as a whole and before any document is read, so the failure names the
    // rule at fault instead of giving a file with records missing.
    ASSERT_FALSE(forms);
    EXPECT_EQ(forms.failure().message, "\"pupils/*/papers\" is kept under \"pupils\", which the backup does not hold");
}

// A restore writes a record only where the stored document, if any, is the school's: a file that names
// another school's record, in its data or by the id of a document stored for that school, is refused
// whole and names the record; a file of another school only says so. Each as the school's administrator
// and as the super administrator previewing the school.
struct CrossSchoolRestoreCase {
    // A sentence for the reader; it holds spaces and so cannot be part of the test's name, which
    // uses the case's number.
    const char* name;
    const char* file;
    const char* status;
};

class CloudRecordsBackupCrossSchool
    : public CloudRecordsBackupTest,
      public ::testing::WithParamInterface<std::tuple<UserRole, CrossSchoolRestoreCase>> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so the role can already be read
    // here and passed to the base, which needs the user to build its store.
    CloudRecordsBackupCrossSchool() : CloudRecordsBackupTest(backupUser(std::get<0>(GetParam()))) {}
};

TEST_P(CloudRecordsBackupCrossSchool, IsRefusedAndWritesNothing) {
    const CrossSchoolRestoreCase& c = std::get<1>(GetParam());
    // Stored for school B under an id that two of the files also use, so a restore that looked
    // only at the file could overwrite it.
    seed(collections::teachers, "t-b", {{"schoolId", QStringLiteral("B")}, {"name", QStringLiteral("Theirs")}});
    const QString status = restore(QByteArray(c.file));
    EXPECT_EQ(status, QString::fromUtf8(c.status));
    EXPECT_TRUE(status.contains("failed")) << "the screen shows it in red";
    EXPECT_TRUE(watching_->commits.empty()) << "nothing is written";
    // The files that begin with a valid student of school A must not store that one either: one
    // foreign record refuses the whole file.
    EXPECT_EQ(stored(collections::students), 0);
    const DocumentMap teacher = service().collection(collections::teachers).doc("t-b").get()->data();
    EXPECT_EQ(teacher.value("schoolId").toText(), "B");
    // A record written despite the refusal would have left "Ours now" or "Renamed" here, depending
    // on the file.
    EXPECT_EQ(teacher.value("name").toText(), "Theirs");
}

// The first file names school A throughout, and only the stored teacher gives it away. The second
// and third each have one bad record after a good one, and the status gives its place counted from
// 1, with the id only if it has one; a record that names no school counts as another's. In the
// last file all records name school B, so the status speaks of the file and not of a record.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloudRecordsBackupCrossSchool,
    ::testing::Combine(
        ::testing::Values(UserRole::schoolAdmin, UserRole::superAdmin),
        ::testing::Values(
            CrossSchoolRestoreCase{
                "another school's teacher stored under the id, named in the file as ours",
                R"({"students": [{"id": "s1", "data": {"schoolId": "A"}}],
                    "teachers": [{"id": "t-b", "data": {"schoolId": "A", "name": "Ours now"}}]})",
                "Restore failed: \"teachers\" record 1 (\"t-b\") is a record of another school; nothing was "
                "restored"},
            CrossSchoolRestoreCase{
                "a record of another school among ours",
                R"({"students": [{"id": "s1", "data": {"schoolId": "A"}}, {"id": "s2", "data": {"schoolId": "B"}}]})",
                "Restore failed: \"students\" record 2 (\"s2\") is a record of another school; nothing was "
                "restored"},
            CrossSchoolRestoreCase{"a new record of no school",
                                   R"({"students": [{"id": "s1", "data": {"schoolId": "A"}}, {"data": {}}]})",
                                   "Restore failed: \"students\" record 2 is a record of another school; nothing "
                                   "was restored"},
            CrossSchoolRestoreCase{"another school's file",
                                   R"({"students": [{"id": "s1", "data": {"schoolId": "B"}}],
                    "teachers": [{"id": "t-b", "data": {"schoolId": "B", "name": "Renamed"}}]})",
                                   "Restore failed: The file is a backup of another school; nothing was restored"})),
    [](const auto& info) {
        // The last list given to Combine varies fastest, so indexes 0 to 3 are the administrator's
        // cases and 4 to 7 the super administrator's; index 5 gives "SuperAdministrator_1". The 4
        // is the number of cases and must change with it: with five cases, indexes 0 and 4 would
        // both be "SchoolAdministrator_0", and GoogleTest refuses names used twice.
        return std::string(std::get<0>(info.param) == UserRole::superAdmin ? "SuperAdministrator"
                                                                           : "SchoolAdministrator") +
               "_" + std::to_string(info.index % 4);
    });

TEST_F(CloudRecordsBackupTest, ARecordStoredForTheSchoolOrNotStoredYetIsRestored) {
    // The counterpart of the refusals above: "t-a" is stored for the same school and is updated,
    // and "t-new" is not stored and is created. Both must pass the check of the stored document's
    // school.
    seed(collections::teachers, "t-a", {{"schoolId", QStringLiteral("A")}, {"name", QStringLiteral("Old")}});
    const Json file{{"teachers",
                     {{{"id", "t-a"}, {"data", {{"schoolId", "A"}, {"name", "Restored"}}}},
                      {{"id", "t-new"}, {"data", {{"schoolId", "A"}}}}}}};
    EXPECT_EQ(restore(QByteArray::fromStdString(file.dump())), "Restore completed successfully! Restored 2 records.");
    EXPECT_EQ(service().collection(collections::teachers).doc("t-a").get()->data().value("name").toText(), "Restored");
    EXPECT_TRUE(service().collection(collections::teachers).doc("t-new").get()->exists());
}

class CloudRecordsBackupTeacherTest : public CloudRecordsBackupTest {
protected:
    // The same school as in the other tests, so only the role can be the reason for a refusal.
    CloudRecordsBackupTeacherTest() : CloudRecordsBackupTest(backupUser(UserRole::teacher, "teacher-a")) {}
};

TEST_F(CloudRecordsBackupTeacherTest, ATeacherMayNeitherBackUpNorRestore) {
    // The folder is made beforehand so that finding it empty afterwards speaks of a real folder
    // that the backup left alone.
    ASSERT_TRUE(QDir().mkpath(*folder_));
    EXPECT_EQ(backup(), "Backup failed: Permission denied: settingsManage");
    EXPECT_TRUE(QDir(*folder_).isEmpty());
    // The file is a good one for the teacher's own school, so the refusal comes from the missing
    // permission and not from its content.
    EXPECT_EQ(restore(studentsFile(3, "A")), "Restore failed: Permission denied: settingsManage");
    EXPECT_EQ(stored(collections::students), 0);
}

} // namespace
} // namespace morvik
