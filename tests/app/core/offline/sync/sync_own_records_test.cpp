// A desk's download under the application's access rules, on every backend: a parent's desk keeps the
// records of their linked children and nothing of another family's child, a student's desk only their own,
// staff the school's; a collection the role may read nothing of is left alone, and no download fails.
#include "app/core/offline/sync/sync_device_stack.h"

#include "app/core/offline/store/local_query.h"
#include "app/core/offline/sync/own_people_copy.h"
#include "app/shell/tenant_access_rule_table.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"

#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace morvik {
namespace {

using testing::BackendKind;
using testing::DeviceStack;
using testing::TemporaryFolder;

// The school: parent p1 with children c1 and c2, parent p2 with child c3, a teacher's record, a homework
// of the class, and for each child an attendance mark, a fee ledger, a mark and a published report card;
// c2 also has a card not yet published.
class OwnRecordsDownload : public ::testing::TestWithParam<BackendKind> {
protected:
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::LocalTime)};
    qint64 commits = 0;
    TemporaryFolder cloudFolder, deskFolder;
    std::shared_ptr<DocumentDatabaseBackend> backend;
    std::unique_ptr<DeviceStack> desk;

    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        if (IsSkipped()) return;
        backend = GetParam().make(cloudFolder.path(), [this] {
            return Timestamp::fromMicrosSinceEpoch(clock.now().toMSecsSinceEpoch() * 1000 + ++commits);
        });
        ASSERT_TRUE(backend);
        backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
        seedSchool();
    }

    DocumentDatabase service() const { return DocumentDatabase(backend, serviceCallerIdentity()); }

    void put(const QString& collection, const QString& id, DocumentMap data) {
        data.set(QStringLiteral("schoolId"), DeviceStack::school);
        data.set(QStringLiteral("updatedAt"), Timestamp::fromDateTime(clock.now()));
        ASSERT_TRUE(service().collection(collection).doc(id).set(data)) << collection.toStdString();
    }

    static DocumentMap fields(std::initializer_list<std::pair<const char*, DocumentValue>> values) {
        DocumentMap map;
        for (const auto& [name, value] : values)
            map.set(QString::fromLatin1(name), value);
        return map;
    }

    static DocumentValue ids(const QStringList& list) {
        std::vector<DocumentValue> values;
        for (const QString& id : list)
            values.emplace_back(id);
        return DocumentValue(values);
    }

    void seedSchool() {
        put("parents", "p1", fields({{"firstName", "Meera"}, {"linkedStudentIds", ids({"c1", "c2"})}}));
        put("parents", "p2", fields({{"firstName", "Ravi"}, {"linkedStudentIds", ids({"c3"})}}));
        put("teachers", "t1", fields({{"firstName", "Anil"}}));
        put("homeworks", "hw1", fields({{"title", "Fractions"}, {"classId", "class-5"}}));
        for (const QString child : {"c1", "c2", "c3"}) {
            put("students", child, fields({{"firstName", child}, {"classId", "class-5"}}));
            put("attendance", "att-" + child,
                fields({{"targetId", child}, {"targetType", "student"}, {"status", "present"}}));
            put("fee_ledgers", "ledger-" + child, fields({{"studentId", child}}));
            put("student_marks", "mark-" + child, fields({{"studentId", child}, {"subject", "Maths"}}));
            put("report_cards", "card-" + child, fields({{"studentId", child}, {"status", "Published"}}));
        }
        put("report_cards", "card-c2-draft", fields({{"studentId", "c2"}, {"status", "Draft"}}));
    }

    void openDesk(const QString& uid, const QString& role) {
        auto cloud = std::make_shared<DocumentDatabase>(backend, CallerIdentity{uid, role, DeviceStack::school});
        desk = std::make_unique<DeviceStack>(deskFolder.path(), std::move(cloud), clock, "desk-" + uid);
        desk->start();
    }

    // The document ids of the rows of `table` (of `kind`, when given) the desk keeps for the school.
    QStringList localIds(LocalEntityType table, const char* kind = nullptr) const {
        QStringList found;
        for (const Json& row : desk->db.query(table, LocalQuery{.schoolId = DeviceStack::school})) {
            if (kind && row.value("kind", std::string()) != kind) continue;
            QString id = QString::fromStdString(row.value("id", std::string()));
            if (kind) id = id.mid(static_cast<qsizetype>(std::strlen(kind)) + 1);
            found << id;
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    // Every collection downloaded or left alone as the role's rules say, none failed.
    void expectNoFailure(const testing::ConsoleCapture& console) {
        EXPECT_EQ(desk->run().downloadsFailed, 0);
        EXPECT_FALSE(desk->manager.currentStatus().lastError) << desk->manager.currentStatus().lastError->toStdString();
        EXPECT_TRUE(console.matching(QStringLiteral("failed")).isEmpty()) << console.lines().join('\n').toStdString();
        for (const CollectionDownloadProgress& collection : desk->manager.currentStatus().download.collections)
            EXPECT_EQ(collection.state, CollectionDownloadState::completed) << collection.collection.toStdString();
    }
};

TEST_P(OwnRecordsDownload, AParentsDeskKeepsTheirChildrensRecordsAndNoOtherFamilys) {
    testing::ConsoleCapture console;
    openDesk("p1", "parent");
    desk->sync(true);

    EXPECT_EQ(localIds(LocalEntityType::student), (QStringList{"c1", "c2"}));
    EXPECT_EQ(localIds(LocalEntityType::attendance), (QStringList{"att-c1", "att-c2"}));
    EXPECT_EQ(localIds(LocalEntityType::fee, "ledger"), (QStringList{"ledger-c1", "ledger-c2"}));
    EXPECT_EQ(localIds(LocalEntityType::result, "mark"), (QStringList{"mark-c1", "mark-c2"}));
    // Only the published cards: the draft is not theirs to read yet.
    EXPECT_EQ(localIds(LocalEntityType::result, "card"), (QStringList{"card-c1", "card-c2"}));
    // The school's homework and its teachers' records are every family's.
    EXPECT_EQ(localIds(LocalEntityType::homework), QStringList{"hw1"});
    EXPECT_EQ(localIds(LocalEntityType::teacher), QStringList{"t1"});
    // The desk knows the parent's children while the cloud is away.
    EXPECT_EQ(rememberedOwnPeople(desk->db, "p1"), (QStringList{"c1", "c2"}));
    expectNoFailure(console);
}

TEST_P(OwnRecordsDownload, AStudentsDeskKeepsOnlyTheirOwnRecords) {
    testing::ConsoleCapture console;
    openDesk("c3", "student");
    desk->sync(true);

    EXPECT_EQ(localIds(LocalEntityType::student), QStringList{"c3"});
    EXPECT_EQ(localIds(LocalEntityType::attendance), QStringList{"att-c3"});
    EXPECT_EQ(localIds(LocalEntityType::fee, "ledger"), QStringList{"ledger-c3"});
    EXPECT_EQ(localIds(LocalEntityType::result, "card"), QStringList{"card-c3"});
    // A teacher's record is not a student's to read: only their own would be, and there is none.
    EXPECT_TRUE(localIds(LocalEntityType::teacher).isEmpty());
    expectNoFailure(console);
}

TEST_P(OwnRecordsDownload, AChildNoLongerLinkedLeavesTheParentsDeskAtTheNextDownload) {
    openDesk("p1", "parent");
    desk->sync(true);
    ASSERT_EQ(localIds(LocalEntityType::attendance), (QStringList{"att-c1", "att-c2"}));

    clock.advanceSeconds(600);
    put("parents", "p1", fields({{"firstName", "Meera"}, {"linkedStudentIds", ids({"c1"})}}));
    desk->sync(false);

    EXPECT_EQ(localIds(LocalEntityType::student), QStringList{"c1"});
    EXPECT_EQ(localIds(LocalEntityType::attendance), QStringList{"att-c1"});
    EXPECT_EQ(localIds(LocalEntityType::result, "card"), QStringList{"card-c1"});
}

TEST_P(OwnRecordsDownload, ADeskLeftWithAnotherUsersRowsKeepsOnlyWhatItsCallerMayRead) {
    // An administrator's download first holds the whole school; the student who signs in next keeps only
    // their own, and an administrator after them gets the whole school back.
    openDesk("admin-1", "schooladmin");
    desk->sync(true);
    ASSERT_EQ(localIds(LocalEntityType::attendance), (QStringList{"att-c1", "att-c2", "att-c3"}));
    ASSERT_EQ(localIds(LocalEntityType::teacher), QStringList{"t1"});
    desk.reset();

    clock.advanceSeconds(600);
    openDesk("c3", "student");
    desk->sync(false);
    EXPECT_EQ(localIds(LocalEntityType::attendance), QStringList{"att-c3"});
    EXPECT_EQ(localIds(LocalEntityType::result, "card"), QStringList{"card-c3"});
    EXPECT_TRUE(localIds(LocalEntityType::teacher).isEmpty());
    desk.reset();

    clock.advanceSeconds(600);
    openDesk("admin-1", "schooladmin");
    desk->sync(false);
    EXPECT_EQ(localIds(LocalEntityType::attendance), (QStringList{"att-c1", "att-c2", "att-c3"}));
    EXPECT_EQ(localIds(LocalEntityType::teacher), QStringList{"t1"});
    EXPECT_EQ(localIds(LocalEntityType::result, "card"),
              (QStringList{"card-c1", "card-c2", "card-c2-draft", "card-c3"}));
}

TEST_P(OwnRecordsDownload, ACollectionTheRoleReadsNothingOfIsLeftAloneAndNoFailure) {
    openDesk("admin-1", "schooladmin");
    desk->sync(true);
    ASSERT_EQ(localIds(LocalEntityType::fee, "ledger"), (QStringList{"ledger-c1", "ledger-c2", "ledger-c3"}));
    desk.reset();

    // The librarian lends to students and teachers and reads no fee ledger nor any mark.
    testing::ConsoleCapture console;
    clock.advanceSeconds(600);
    openDesk("librarian-1", "librarian");
    desk->sync(false);
    EXPECT_TRUE(localIds(LocalEntityType::fee, "ledger").isEmpty());
    EXPECT_TRUE(localIds(LocalEntityType::result, "mark").isEmpty());
    EXPECT_EQ(localIds(LocalEntityType::student), (QStringList{"c1", "c2", "c3"}));
    expectNoFailure(console);
}

INSTANTIATE_TEST_SUITE_P(Backends, OwnRecordsDownload,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
