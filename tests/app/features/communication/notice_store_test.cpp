/*
 * Checks the notice store and the forms a notice takes on its way in and out of it. The first
 * tests turn a Notice into JSON and back through NoticeDto, where a wrong or missing field must
 * fail with its name. The others run CommunicationRepositoryImpl for various users over one ruled
 * document database, and compare its answers with the stored documents. Documents that the store
 * would refuse or never write are laid down directly, so that reading them can be tested too.
 */
#include "app/features/communication/data/communication_repository_impl.h"
#include "app/features/communication/data/notice_dto.h"

#include "support/record_read_case.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString storeSchool = QStringLiteral("school-a");

// The id is one the store must replace on creation. The time holds 250 milliseconds plus 125 extra
// microseconds, which QDateTime alone cannot hold, so a form that loses them no longer compares
// equal.
Notice sampleNotice(const QString& title = QStringLiteral("Sports day"), int day = 1) {
    return Notice{.id = QStringLiteral("caller-own-id"),
                  .title = title,
                  .content = QStringLiteral("On the field"),
                  .date = PreciseDateTime(QDateTime(QDate(2026, 6, day), QTime(9, 30, 15, 250), Qt::LocalTime), 125),
                  .priority = QStringLiteral("High"),
                  .audience = QStringLiteral("All"),
                  .type = QStringLiteral("Notice"),
                  .attachments = {QStringLiteral("a.pdf")},
                  .readReceipts = {}};
}

using NoticeReadCase = testing::RecordReadCase<Notice>;

class NoticeJsonReading : public testing::RecordReading<Notice> {};

TEST_P(NoticeJsonReading, ReadsOrFailsWithTheFieldsText) {
    Notice written = sampleNotice();
    written.readReceipts = {QStringLiteral("u-1")};
    // Reading has two steps: fromJson may fail and its failure is passed on unchanged, and only a
    // good dto is turned into a Notice. The receipt is added first so that the list is not empty
    // in the written form.
    expectRead(NoticeDto::fromDomain(written).toJson(), [](const Json& json) -> FailureOr<Notice> {
        auto dto = NoticeDto::fromJson(json);
        if (!dto) return dto.failure();
        return dto->toDomain();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoticeJsonReading,
    ::testing::Values(
        NoticeReadCase{"its own form reads back", [](Json&) {}, nullptr,
                       [](const Notice& n) {
                           Notice expected = sampleNotice();
                           expected.readReceipts = {QStringLiteral("u-1")};
                           EXPECT_EQ(n, expected);
                       }},
        NoticeReadCase{"missing type and lists read as a Notice with empty lists",
                       [](Json& j) {
                           j.erase("type");
                           j.erase("attachments");
                           // A null list counts as a missing one. A null priority in a later case
                           // fails, since only type and the lists have defaults.
                           j["readReceipts"] = nullptr;
                       },
                       nullptr,
                       [](const Notice& n) {
                           EXPECT_EQ(n.type, QStringLiteral("Notice"));
                           EXPECT_TRUE(n.attachments.isEmpty());
                           EXPECT_TRUE(n.readReceipts.isEmpty());
                       }},
        NoticeReadCase{"a missing audience", [](Json& j) { j.erase("audience"); }, "\"audience\" is not a text", {}},
        NoticeReadCase{"a null priority", [](Json& j) { j["priority"] = nullptr; }, "\"priority\" is not a text", {}},
        NoticeReadCase{
            "a date that is no date", [](Json& j) { j["date"] = "soon"; }, "\"date\" is not a date-time", {}},
        NoticeReadCase{"a receipt that is no text",
                       [](Json& j) {
                           // One bad element fails the whole notice and is reported under the
                           // list's name. The lifecycle's lists differ here: they turn a number
                           // into text.
                           j["readReceipts"] = {"u-1", 7};
                       },
                       "\"readReceipts\" is not a text",
                       {}}));

TEST(NoticeJsonForm, WritesItsKeysInOrderWithTheLocalDate) {
    const Json json = NoticeDto::fromDomain(sampleNotice()).toJson();
    QStringList keys;
    for (const auto& item : json.items())
        keys << QString::fromStdString(item.key());
    EXPECT_EQ(keys, QStringList({"id", "title", "content", "date", "priority", "audience", "type", "attachments",
                                 "readReceipts"}));
    // The fraction joins both parts of the time: 250 milliseconds and 125 microseconds give
    // .250125.
    EXPECT_EQ(json["date"], "2026-06-01T09:30:15.250125");
}

// The store of school A as its administrator (or another user) uses it, under the application's rules.
class NoticeStore : public ::testing::Test {
protected:
    // The uid is built from the role's name, as in "u-parent", so the receipts of different roles
    // can be told apart.
    static AppUser userOf(UserRole role, std::optional<QString> school = storeSchool) {
        return AppUser{.uid = QStringLiteral("u-") + userRoleString(role), .role = role, .schoolId = std::move(school)};
    }
    // Gives a fresh store over the same backend, so what one user writes the next one sees. The
    // user goes in twice, as the caller the rules judge and as the source of the store's own
    // access checks, and the two must agree. The lambdas copy the user because the store outlives
    // the reference passed in.
    CommunicationRepositoryImpl storeAs(const std::optional<AppUser>& user) const {
        return CommunicationRepositoryImpl(
            DocumentDatabase(documents.service().backend(), testing::ruledCallerOf(user)),
            RegisterAccessSources{[user] { return user; }, [user] { return user ? user->schoolId : std::nullopt; }});
    }
    CommunicationRepositoryImpl store() const { return storeAs(admin); }
    // The document must exist, since the result of get is dereferenced without a check.
    DocumentMap stored(const QString& id) { return documents.service().collection("notices").doc(id).get()->data(); }
    void storeRaw(const QString& id, DocumentMap data, const QString& school = storeSchool) {
        // Overwrites any school already in the data. A notice of another school therefore needs
        // that school as the last argument as well, or it would land in school A.
        data.set("schoolId", school);
        // ASSERT needs a function returning void, and it leaves only this helper: the calling test
        // runs on after a failed write.
        ASSERT_TRUE(documents.service().collection("notices").doc(id).set(data));
    }
    static QStringList titlesOf(const FailureOr<std::vector<Notice>>& notices) {
        // A failure becomes a one-line list, so comparing titles also shows its message and never
        // confuses it with an empty result.
        if (!notices) return {"failure: " + notices.failure().message};
        QStringList titles;
        for (const Notice& notice : *notices)
            titles << notice.title;
        return titles;
    }

    // Must stay above documents: members are initialized in order of declaration, and documents is
    // built from admin.
    AppUser admin = userOf(UserRole::schoolAdmin);
    testing::RuledDocuments documents{admin};
};

TEST_F(NoticeStore, CreateKeepsTheStoresIdTheSchoolAndTheDateAsATimestampOfTheSameInstant) {
    const auto created = store().createNotice(sampleNotice());
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    EXPECT_NE(created->id, QStringLiteral("caller-own-id"));
    // Everything but the id must come back as it was given, so only the id is taken from the
    // result.
    Notice expected = sampleNotice();
    expected.id = created->id;
    EXPECT_EQ(*created, expected);

    const DocumentMap data = stored(created->id);
    // The id lives in the document's reference, not among its fields.
    EXPECT_FALSE(data.contains("id"));
    EXPECT_EQ(data.value("schoolId").toText(), storeSchool);
    // The kind is checked before the value, because a date stored as text can be read back as
    // well.
    ASSERT_TRUE(data.value("date").isTimestamp());
    EXPECT_EQ(data.value("date").toTimestamp(),
              Timestamp::fromDateTime(sampleNotice().date.dateTime, sampleNotice().date.extraMicroseconds));
    EXPECT_EQ(store().getNoticeById(created->id), FailureOr<Notice>(expected));
}

TEST_F(NoticeStore, ListsTheSchoolsNoticesNewestFirstAndTheTypeExactly) {
    Notice circular = sampleNotice("Circular 1", 3);
    circular.type = QStringLiteral("Circular");
    Notice lowerCase = sampleNotice("lower-case circular", 4);
    lowerCase.type = QStringLiteral("circular");
    for (const Notice& notice : {sampleNotice("Oldest", 1), circular, lowerCase, sampleNotice("Newest", 5)})
        ASSERT_TRUE(store().createNotice(notice));
    // The administrator of school A cannot create for school B, so the notice is laid down
    // directly afterwards. With day 6 it would head the list if the school were not respected.
    EXPECT_EQ(store().createNoticeOfSchool(sampleNotice("Of school B", 6), "school-b").failure(),
              ServerFailure("Notice not found"));
    storeRaw("b-1", noticeToDocument(sampleNotice("Of school B", 6), "school-b"), "school-b");

    EXPECT_EQ(titlesOf(store().getNotices({})), QStringList({"Newest", "lower-case circular", "Circular 1", "Oldest"}));
    // "circular" on day 4 is missing from the result, so the type is compared with its case.
    EXPECT_EQ(titlesOf(store().getNotices({.type = QStringLiteral("Circular")})), QStringList({"Circular 1"}));
}

TEST_F(NoticeStore, WithoutASchoolOnlyTheSuperAdministratorListsEverySchool) {
    storeRaw("a-1", noticeToDocument(sampleNotice("Of A", 1), storeSchool));
    storeRaw("b-1", noticeToDocument(sampleNotice("Of B", 2), "school-b"), "school-b");
    // A super administrator without a school sees both schools, sorted together by date.
    EXPECT_EQ(titlesOf(storeAs(userOf(UserRole::superAdmin, std::nullopt)).getNotices({})),
              QStringList({"Of B", "Of A"}));
    const AppUser schoolless = userOf(UserRole::teacher, std::nullopt);
    // Neither a teacher without a school nor a signed-out user gets a failure: titlesOf would show
    // one as an entry, and the list is empty.
    EXPECT_EQ(titlesOf(storeAs(schoolless).getNotices({})), QStringList());
    EXPECT_EQ(titlesOf(storeAs(std::nullopt).getNotices({})), QStringList());
}

TEST_F(NoticeStore, TwoReadsByOneUserLeaveOneReceipt) {
    const auto created = store().createNotice(sampleNotice());
    ASSERT_TRUE(created);
    ASSERT_TRUE(store().markAsRead(created->id));
    const auto again = store().markAsRead(created->id);
    ASSERT_TRUE(again) << again.failure().message.toStdString();
    EXPECT_EQ(again->readReceipts, QStringList({admin.uid}));
    // Nine is the number of keys in the JSON form, less the id and plus schoolId. An extra field
    // written along with a receipt would raise it.
    EXPECT_EQ(stored(created->id).keys().size(), 9) << "nothing but the receipts was written";
}

// A notice of another school gives the same failure as one that does not exist, so the caller
// cannot tell the two apart.
TEST_F(NoticeStore, AMissingNoticeOrAnotherSchoolsIsNotFound) {
    storeRaw("b-1", noticeToDocument(sampleNotice(), "school-b"), "school-b");
    EXPECT_EQ(store().getNoticeById("none").failure(), ServerFailure("Notice not found"));
    EXPECT_EQ(store().getNoticeById("b-1").failure(), ServerFailure("Notice not found"));
    EXPECT_FALSE(store().markAsRead("none"));
}

TEST_F(NoticeStore, AStoredTextDateReadsAsItIsAndOneThatIsNoDateFailsTheRead) {
    DocumentMap texted = noticeToDocument(sampleNotice("Texted"), storeSchool);
    // The same instant as the sample's, down to the microsecond, so the date read from text must
    // equal the one built in code.
    texted.set("date", "2026-06-01T09:30:15.250125");
    storeRaw("texted", texted);
    EXPECT_EQ(store().getNoticeById("texted")->date, sampleNotice().date);
    // The same document is then overwritten with a text that is no date. Here that fails the read,
    // whereas a lifecycle's date would simply be left without a value.
    texted.set("date", "soon");
    storeRaw("texted", texted);
    EXPECT_EQ(store().getNoticeById("texted").failure(), ServerFailure("\"date\" is not a date-time"));
}

TEST_F(NoticeStore, OneUnreadableNoticeFailsTheWholeList) {
    ASSERT_TRUE(store().createNotice(sampleNotice("Good")));
    DocumentMap bad = noticeToDocument(sampleNotice("Bad", 2), storeSchool);
    // Only the second notice is damaged, yet the good one is not returned either: the list is
    // complete or it is a failure.
    bad.remove("priority");
    storeRaw("bad", bad);
    EXPECT_EQ(titlesOf(store().getNotices({})), QStringList({"failure: \"priority\" is not a text"}));
}

TEST_F(NoticeStore, AFailedReadIsAFailureNotAnEmptyList) {
    ASSERT_TRUE(store().createNotice(sampleNotice()));
    // Just one operation fails, so this has to come after the create and directly before the list,
    // or another call would use it up.
    documents.ruledBackend()->failNextOperations(1, errorCodes::unavailable);
    EXPECT_FALSE(store().getNotices({}));
}

// Under the application's rules every reader of the school records their own receipt, and only that.
TEST_F(NoticeStore, AParentMarksANoticeReadAndChangesNothingElseOfIt) {
    const auto created = store().createNotice(sampleNotice());
    ASSERT_TRUE(created);
    const AppUser parent = userOf(UserRole::parent);
    const auto read = storeAs(parent).markAsRead(created->id);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(read->readReceipts, QStringList{"u-parent"});
    // A second reader is added so that the list holds a receipt the parent could try to remove.
    ASSERT_TRUE(storeAs(userOf(UserRole::student)).markAsRead(created->id));
    EXPECT_EQ(stored(created->id).find("readReceipts")->toList(), DocumentList({"u-parent", "u-student"}));

    // Goes around the store and speaks to the database as the parent, so that the refusals below
    // come from the rules and not from the store's own code.
    const DocumentDatabase asParent(documents.service().backend(), testing::ruledCallerOf(parent));
    const DocumentReference notice = asParent.collection("notices").doc(created->id);
    EXPECT_FALSE(notice.update({{"title", "Cancelled"}}));
    // Writing the list whole with only the parent's id would drop "u-student", so it is refused
    // even though the parent's own receipt stays.
    EXPECT_FALSE(notice.update({{"readReceipts", DocumentList{"u-parent"}}})) << "another reader's receipt removed";
    DocumentMap forOther;
    // A union only adds, so nothing is lost here. It is refused because the added id is not the
    // caller's own.
    forOther.set("readReceipts", FieldValue::arrayUnion({DocumentValue(QStringLiteral("u-teacher"))}));
    EXPECT_FALSE(notice.update(forOther));
    EXPECT_FALSE(notice.remove());
    // Read after all four refused writes, to show that none of them left a trace in the document.
    EXPECT_EQ(stored(created->id).find("title")->toText(), "Sports day");
    EXPECT_EQ(stored(created->id).find("readReceipts")->toList(), DocumentList({"u-parent", "u-student"}));
}

// A parent may mark a notice as read but not create one. The count of zero shows that the refusal
// came without a document being stored.
TEST_F(NoticeStore, OnlyWritersCreateNotices) {
    const AppUser parent = userOf(UserRole::parent);
    EXPECT_EQ(storeAs(parent).createNotice(sampleNotice()).failure(),
              ServerFailure("Permission denied: communicationsView"));
    EXPECT_EQ(documents.service().collection("notices").get()->size(), 0);
}

} // namespace
} // namespace morvik
