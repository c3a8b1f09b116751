#include "app/features/settings/data/cloud_records_backup.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database.h"

#include "support/event_loop.h"
#include "support/file_modes.h"
#include "support/forwarding_backend.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::RuledDocuments;

// The ruled backend, with the size of every commit kept and, when told, the commit of a given number
// refused.
class CommitWatchingBackend final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        commits.push_back(static_cast<int>(writes.size()));
        if (refuseCommit == static_cast<int>(commits.size()))
            return PlatformError(QStringLiteral("permission-denied"), QStringLiteral("refused midway"));
        return inner_->commit(caller, writes, reads);
    }
    std::vector<int> commits;
    int refuseCommit = 0;
};

AppUser backupUser(UserRole role, const QString& uid = QStringLiteral("admin-a")) {
    return AppUser{.uid = uid, .role = role, .schoolId = QStringLiteral("A")};
}

class CloudRecordsBackupTest : public ::testing::Test {
protected:
    explicit CloudRecordsBackupTest(AppUser user = backupUser(UserRole::schoolAdmin))
        : user_(std::move(user)), documents_(user_),
          watching_(std::make_shared<CommitWatchingBackend>(documents_.service().backend())) {}

    DocumentDatabase service() const { return documents_.service(); }

    // Runs one operation to its end; gives its last status.
    QString run(const std::function<void(CloudRecordsBackup&, CloudRecordsBackup::StatusSink, std::function<void()>)>&
                    operation) {
        CloudRecordsBackup backup(
            {.documents = std::make_shared<DocumentDatabase>(watching_, testing::ruledCallerOf(user_)),
             .documentsFolder = [this] { return folder_; },
             .clock = clock_,
             .access = {.currentUser = [this] { return std::optional<AppUser>(user_); },
                        .schoolInEffect = [this] { return user_.schoolId; }}});
        statuses.clear();
        bool finished = false;
        operation(
            backup, [this](const QString& status) { statuses << status; }, [&finished] { finished = true; });
        EXPECT_TRUE(testing::waitForEventsUntil([&] { return finished; }));
        return statuses.isEmpty() ? QString() : statuses.back();
    }
    QString backup() {
        return run([](CloudRecordsBackup& b, auto status, auto done) { b.backup(std::move(status), std::move(done)); });
    }
    QString restore(const QByteArray& content) {
        const QString path = files_.filePath(QStringLiteral("restore.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        return run([path](CloudRecordsBackup& b, auto status, auto done) {
            b.restore(path, std::move(status), std::move(done));
        });
    }
    QString backupPath() const {
        return *folder_ + "/school_backup_" + QString::number(clock_.now().toMSecsSinceEpoch()) + ".json";
    }
    Json backupFile() const {
        QFile file(backupPath());
        if (!file.open(QIODevice::ReadOnly)) return Json();
        return Json::parse(file.readAll().toStdString());
    }
    void seed(const QString& collection, const QString& id, DocumentMap data) {
        ASSERT_TRUE(service().collection(collection).doc(id).set(data));
    }
    qsizetype stored(const QString& collection) const { return service().collection(collection).get()->size(); }
    static QByteArray studentsFile(int count, const QString& school) {
        Json students = Json::array();
        for (int i = 0; i < count; ++i)
            students.push_back(
                {{"id", "st" + std::to_string(i)},
                 {"data", {{"schoolId", school.toStdString()}, {"firstName", "N" + std::to_string(i)}}}});
        return QByteArray::fromStdString(Json{{"students", students}}.dump());
    }

    AppUser user_;
    RuledDocuments documents_;
    std::shared_ptr<CommitWatchingBackend> watching_;
    testing::TemporaryFolder files_;
    std::optional<QString> folder_ = files_.filePath(QStringLiteral("Documents"));
    ManualClock clock_{QDateTime(QDate(2026, 5, 1), QTime(8, 0))};
    QStringList statuses;
};

TEST_F(CloudRecordsBackupTest, AnEmptySchoolGivesElevenEmptyArraysInOrderInAPrivateFile) {
    ASSERT_TRUE(QDir().mkpath(*folder_));
    EXPECT_EQ(backup(), "Backup completed successfully! Saved to " + backupPath());
    const Json file = backupFile();
    std::vector<std::string> keys;
    for (const auto& [key, value] : file.items()) {
        keys.push_back(key);
        EXPECT_EQ(value, Json::array()) << key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"students", "teachers", "classes", "sections", "subjects", "fee_payments",
                                              "student_attendance", "exam_results", "library_books", "attendance",
                                              "student_marks"}));
    if (testing::hasPosixModes) EXPECT_EQ(testing::posixMode(backupPath()), 0600u);
    EXPECT_EQ(statuses.front(), "Starting backup...");
    EXPECT_TRUE(statuses.contains("Backing up student_marks..."));
}

TEST_F(CloudRecordsBackupTest, ABackupHoldsOnlyTheSchoolsRecordsWithTimestampsThatRestoreAsTimestamps) {
    const Timestamp admitted = Timestamp::fromDateTime(QDateTime(QDate(2025, 4, 1), QTime(9, 30)));
    seed(collections::students, "st1", {{"schoolId", QStringLiteral("A")}, {"admittedAt", admitted}});
    seed(collections::students, "st2", {{"schoolId", QStringLiteral("B")}, {"firstName", QStringLiteral("Other")}});
    for (int i = 0; i < 1200; ++i)
        seed(collections::attendance, QString("at%1").arg(i, 4, 10, QChar('0')), {{"schoolId", QStringLiteral("A")}});
    EXPECT_TRUE(backup().startsWith("Backup completed successfully!"));
    const Json file = backupFile();
    ASSERT_EQ(file["students"].size(), 1u);
    EXPECT_EQ(file["students"][0]["id"], "st1");
    EXPECT_EQ(file["students"][0]["data"]["admittedAt"],
              (Json{{"$timestamp", {{"seconds", admitted.seconds()}, {"nanoseconds", admitted.nanoseconds()}}}}));
    EXPECT_EQ(file["attendance"].size(), 1200u) << "read page by page, none left out";

    ASSERT_TRUE(service().collection(collections::students).doc("st1").remove());
    EXPECT_EQ(restore(QByteArray::fromStdString(file.dump())),
              "Restore completed successfully! Restored 1201 records.");
    const auto student = service().collection(collections::students).doc("st1").get();
    ASSERT_TRUE(student && student->exists());
    EXPECT_EQ(student->data().value("admittedAt"), DocumentValue(admitted));
}

TEST_F(CloudRecordsBackupTest, TheFileIsCompactJsonInStoredFieldOrderAcrossReadPages) {
    seed(collections::students, "st1",
         {{"schoolId", QStringLiteral("A")},
          {"name", QStringLiteral("Meera \"M\" Iyer\n✓")},
          {"fees", DocumentList{10, 2.5, nullptr, true}},
          {"at", Timestamp(1'750'000'000, 5)},
          {"guardian", DocumentMap{{"phone", QStringLiteral("+91")}}}});
    const int attendance = static_cast<int>(CloudRecordsBackup::readPage) + 1;
    for (int i = 0; i < attendance; ++i)
        seed(collections::attendance, QString("at%1").arg(i, 4, 10, QChar('0')), {{"schoolId", QStringLiteral("A")}});
    ASSERT_TRUE(backup().startsWith("Backup completed successfully!"));
    QFile file(backupPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(
        text.startsWith(R"({"students":[{"id":"st1","data":{"schoolId":"A","name":"Meera \"M\" Iyer\n✓",)"
                        R"("fees":[10,2.5,null,true],"at":{"$timestamp":{"seconds":1750000000,"nanoseconds":5}},)"
                        R"("guardian":{"phone":"+91"}}}],"teachers":[],)"))
        << text.left(300).toStdString();
    EXPECT_EQ(Json::parse(text.toStdString()).dump(), text.toStdString()) << "compact, nothing between pages";
    const Json parsed = Json::parse(text.toStdString());
    ASSERT_EQ(parsed["attendance"].size(), static_cast<size_t>(attendance));
    EXPECT_EQ(parsed["attendance"][static_cast<size_t>(attendance - 1)]["id"], "at2000");
}

TEST_F(CloudRecordsBackupTest, AMissingDocumentsFolderFailsTheBackup) {
    folder_.reset();
    EXPECT_EQ(backup(), "Backup failed: The documents folder is not available");
}

TEST_F(CloudRecordsBackupTest, RestoreCommitsInBatchesOfFourHundredAndSkipsOtherSchools) {
    Json file = Json::parse(studentsFile(900, "A").toStdString());
    file["students"].push_back({{"id", "theirs"}, {"data", {{"schoolId", "B"}}}});
    file["teachers"] = Json::array({{{"id", nullptr}, {"data", {{"schoolId", "A"}, {"name", "New"}}}}});
    EXPECT_EQ(restore(QByteArray::fromStdString(file.dump())), "Restore completed successfully! Restored 901 records.");
    EXPECT_EQ(watching_->commits, (std::vector<int>{400, 400, 101}));
    EXPECT_EQ(stored(collections::students), 900);
    EXPECT_EQ(stored(collections::teachers), 1) << "a null id is a new document";
    EXPECT_FALSE(service().collection(collections::students).doc("theirs").get()->exists());
    EXPECT_TRUE(statuses.contains("Restoring students..."));
    EXPECT_TRUE(statuses.contains("Restoring teachers..."));

    watching_->commits.clear();
    EXPECT_EQ(restore(studentsFile(400, "A")), "Restore completed successfully! Restored 400 records.");
    EXPECT_EQ(watching_->commits, std::vector<int>{400});
}

TEST_F(CloudRecordsBackupTest, RestoreMergesIntoStoredRecordsAndBringsInNoSpecialValues) {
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
    EXPECT_EQ(data.value("lastName").toText(), "Rao");
    ASSERT_TRUE(data.value("firstName").isMap()) << "a tag stays an ordinary map, not a field removal";
    EXPECT_TRUE(data.value("fees").isMap());
}

TEST_F(CloudRecordsBackupTest, AFileThatIsNotWholeFailsBeforeAnyWrite) {
    // Each file but the first two starts with a valid record, which must not be written either.
#define SETTINGS_VALID_FIRST R"({"teachers": [{"id": "t1", "data": {"schoolId": "A"}}], )"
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
    for (const auto& c : cases) {
        const QString status = restore(QByteArray(c.content));
        EXPECT_TRUE(status.startsWith("Restore failed: ")) << c.name << ": " << status.toStdString();
        EXPECT_TRUE(status.contains(c.message)) << c.name << ": " << status.toStdString();
        EXPECT_EQ(stored(collections::teachers), 0) << c.name;
    }
    EXPECT_TRUE(watching_->commits.empty());
}

TEST_F(CloudRecordsBackupTest, ACommitRefusedMidwayKeepsTheEarlierBatchesAndAnotherSchoolsDocumentIsRefused) {
    watching_->refuseCommit = 2;
    const QString status = restore(studentsFile(900, "A"));
    EXPECT_EQ(status, "Restore failed: permission-denied: refused midway");
    EXPECT_EQ(stored(collections::students), 400);

    watching_->refuseCommit = 0;
    seed(collections::students, "theirs", {{"schoolId", QStringLiteral("B")}});
    const Json file{{"students", {{{"id", "theirs"}, {"data", {{"schoolId", "A"}}}}}}};
    EXPECT_TRUE(restore(QByteArray::fromStdString(file.dump())).startsWith("Restore failed: "))
        << "the rules refuse moving another school's document";
    EXPECT_EQ(service().collection(collections::students).doc("theirs").get()->data().value("schoolId").toText(), "B");
}

class CloudRecordsBackupTeacherTest : public CloudRecordsBackupTest {
protected:
    CloudRecordsBackupTeacherTest() : CloudRecordsBackupTest(backupUser(UserRole::teacher, "teacher-a")) {}
};

TEST_F(CloudRecordsBackupTeacherTest, ATeacherMayNeitherBackUpNorRestore) {
    ASSERT_TRUE(QDir().mkpath(*folder_));
    EXPECT_EQ(backup(), "Backup failed: Permission denied: settingsManage");
    EXPECT_TRUE(QDir(*folder_).isEmpty());
    EXPECT_EQ(restore(studentsFile(3, "A")), "Restore failed: Permission denied: settingsManage");
    EXPECT_EQ(stored(collections::students), 0);
}

} // namespace
} // namespace morvik
