// One suite, run unchanged against every document database backend.
#include "document_database_fixture.h"

#include "support/event_loop.h"

#include <QtCore/QRegularExpression>

#include <cmath>
#include <latch>
#include <thread>
#include <limits>

namespace morvik::testing {
namespace {

// Each test gets a fresh fixture for each backend kind: a temporary folder, a clock the test can
// set, the backend built from both and a database handle over it. Tests talk to db_ and reach for
// backend_ where they need access rules or the server time.
class DocumentDatabaseConformance : public ::testing::TestWithParam<BackendKind> {
protected:
    // The clock handed to the backend reads now_ through this at each call, so a test moves time
    // just by assigning now_. Nothing is copied at construction.
    DocumentDatabaseConformance() : backend_(GetParam().make(folder_.path(), [this] { return now_; })), db_(backend_) {}

    DocumentReference student(const QString& id) const { return db_.collection("students").doc(id); }

    // Writes whole documents, so an id that already exists is replaced, not merged. A failed
    // assertion here returns from this helper alone; the calling test carries on and is still
    // marked as failed.
    void setStudents(const std::vector<std::pair<QString, DocumentMap>>& students) {
        for (const auto& [id, data] : students)
            ASSERT_TRUE(student(id).set(data)) << id.toStdString();
    }

    // The order of these four members matters: the backend is built from the folder's path and the
    // handle from the backend. On the way out the handle and the backend pointer are released
    // before the folder.
    TemporaryFolder folder_;
    // The fraction of a second is not zero, so a backend that kept whole seconds would fail the
    // tests that compare a stored time with now_.
    Timestamp now_{1'700'000'000, 123'456'000};
    std::shared_ptr<DocumentDatabaseBackend> backend_;
    DocumentDatabase db_;
};

// ---- Reads and writes -----------------------------------------------------------------------------

TEST_P(DocumentDatabaseConformance, WholeSetReplacesAndMergeKeepsTheOtherFields) {
    ASSERT_TRUE(student("s1").set(
        {{"name", "Asha"}, {"address", DocumentMap{{"city", "Pune"}, {"pin", "411001"}}}, {"age", 9}}));

    // A merge descends into nested maps: address takes the new city and keeps its pin, while name,
    // which the merge does not mention, stays as it was.
    ASSERT_TRUE(student("s1").set({{"age", 10}, {"address", DocumentMap{{"city", "Mumbai"}}}}, SetOptions::merged()));
    auto merged = student("s1").get();
    ASSERT_TRUE(merged);
    EXPECT_EQ(
        merged->data(),
        (DocumentMap{{"name", "Asha"}, {"address", DocumentMap{{"city", "Mumbai"}, {"pin", "411001"}}}, {"age", 10}}));

    // Without the merge option, the same kind of call drops every field it does not name, so name
    // and the whole address map disappear.
    ASSERT_TRUE(student("s1").set({{"age", 11}}));
    auto replaced = student("s1").get();
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->data(), (DocumentMap{{"age", 11}}));
}

TEST_P(DocumentDatabaseConformance, MergeCreatesAMissingDocumentAndCanRemoveFields) {
    // A merge needs no existing document, unlike update, which answers notFound for one that is
    // missing.
    ASSERT_TRUE(student("s1").set({{"name", "Asha"}, {"dirty", true}}, SetOptions::merged()));
    // Removing a field is allowed in a merge, though a whole set refuses it. The empty map must be
    // stored as a value and not passed over because it holds nothing to merge.
    ASSERT_TRUE(
        student("s1").set({{"dirty", FieldValue::deleteField()}, {"extra", DocumentMap()}}, SetOptions::merged()));
    auto read = student("s1").get();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data(), (DocumentMap{{"name", "Asha"}, {"extra", DocumentMap()}}));
}

TEST_P(DocumentDatabaseConformance, UpdateChangesFieldPathsOfAnExistingDocumentOnly) {
    // An update never creates its document. The error's message starts with its code and ends with
    // the path, and the read below shows that the refused write left no empty document behind.
    auto missing = student("nobody").update({{"name", "X"}});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), errorCodes::notFound);
    EXPECT_EQ(missing.error().message(), "not-found: No document to update: students/nobody");
    EXPECT_FALSE(student("nobody").get()->exists());

    ASSERT_TRUE(student("s1").set(
        {{"name", "Asha"}, {"address", DocumentMap{{"city", "Pune"}, {"pin", "411001"}}}, {"tmp", 1}}));
    // Dots in an update's keys are field paths. So address.city changes one entry and pin
    // survives, tmp disappears, and guardian.name creates the guardian map that was not there
    // before.
    ASSERT_TRUE(student("s1").update(
        {{"address.city", "Nagpur"}, {"tmp", FieldValue::deleteField()}, {"guardian.name", "Ravi"}}));
    auto read = student("s1").get();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data(), (DocumentMap{{"name", "Asha"},
                                         {"address", DocumentMap{{"city", "Nagpur"}, {"pin", "411001"}}},
                                         {"guardian", DocumentMap{{"name", "Ravi"}}}}));
    // Reading takes dotted paths as well, so a nested value needs no unpacking of the map around
    // it.
    EXPECT_EQ(read->get("address.city"), DocumentValue("Nagpur"));
}

TEST_P(DocumentDatabaseConformance, MissingDocumentsDeletesAndAutomaticIds) {
    // Reading a missing document succeeds and gives a snapshot that still knows its id. Callers
    // must ask exists(), because the result holds no error to tell them.
    auto missing = student("ghost").get();
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->exists());
    EXPECT_EQ(missing->id(), "ghost");
    EXPECT_TRUE(missing->data().isEmpty());
    EXPECT_TRUE(student("ghost").remove()) << "deleting a missing document succeeds";

    auto first = db_.collection("students").add({{"name", "A"}});
    auto second = db_.collection("students").add({{"name", "B"}});
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Automatic ids are exactly 20 ASCII letters and digits, so they contain no slash or dot that
    // a document path would refuse.
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{20}$").match(first->id()).hasMatch()) << first->id().toStdString();
    EXPECT_NE(first->id(), second->id());
    EXPECT_EQ(first->get()->get("name"), DocumentValue("A"));

    ASSERT_TRUE(first->remove());
    EXPECT_FALSE(first->get()->exists());
    // Two documents were added and one removed, which leaves one. The ghost that was read and
    // deleted above must not be counted.
    EXPECT_EQ(*db_.collection("students").count(), 1);
}

TEST_P(DocumentDatabaseConformance, SubCollectionsAreTheirOwnCollections) {
    // The sub-collection is reached in two ways, through its parent document for m1 and by full
    // path for m2. Both must land in one collection, and neither message may appear when chatRooms
    // itself is listed.
    const DocumentReference room = db_.collection("chatRooms").doc("r1");
    ASSERT_TRUE(room.set({{"type", "direct"}}));
    ASSERT_TRUE(room.collection("messages").doc("m1").set({{"text", "hello"}}));
    ASSERT_TRUE(db_.documentAt("chatRooms/r1/messages/m2").set({{"text", "again"}}));

    EXPECT_EQ(idsOf(room.collection("messages").get()), (QStringList{"m1", "m2"}));
    EXPECT_EQ(idsOf(db_.collection("chatRooms").get()), (QStringList{"r1"}));
    EXPECT_EQ(room.collection("messages").doc("m1").parent().path(), "chatRooms/r1/messages");

    // Removing r1 does not cascade, and its messages stay reachable by path although their parent
    // is gone. Code that wants the whole tree gone has to delete the messages itself.
    ASSERT_TRUE(room.remove());
    EXPECT_EQ(*db_.collection("chatRooms/r1/messages").count(), 2) << "deleting a document keeps its sub-collections";
}

TEST_P(DocumentDatabaseConformance, ValuesKeepTheirTypes) {
    // The values sit where a conversion would show: 5 beside 5.0, the largest 64-bit integer,
    // which a double cannot hold exactly, text outside the basic plane, a time before 1970 with a
    // fraction, and empty text, list and map.
    const DocumentMap data{{"integer", 5},
                           {"real", 5.0},
                           {"negativeZero", -0.0},
                           {"big", std::numeric_limits<qint64>::max()},
                           {"text", QStringLiteral("ज्ञान 😀")},
                           {"empty", ""},
                           {"yes", true},
                           {"nothing", nullptr},
                           {"at", Timestamp(-86'400, 999'999'999)},
                           {"list", DocumentList{1, 1.5, "x", nullptr, DocumentList{}, DocumentMap{{"k", false}}}},
                           {"map", DocumentMap{{"inner", DocumentMap{{"deep", 7}}}}}};
    ASSERT_TRUE(student("typed").set(data));
    auto read = student("typed").get();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data(), data);
    EXPECT_EQ(read->data().keys(), data.keys()) << "field order is kept";
    // Filters treat 1 and 1.0 as equal, so the kinds of number are asked for directly and not left
    // to the comparison of the data above.
    EXPECT_TRUE(read->get("real").isReal());
    EXPECT_TRUE(read->get("integer").isInteger());
    // A field holding null is present, which a value alone would not tell; contains separates it
    // from a field that was never stored.
    EXPECT_TRUE(read->contains("nothing"));
    EXPECT_FALSE(read->contains("absent"));
}

// ---- Queries --------------------------------------------------------------------------------------

TEST_P(DocumentDatabaseConformance, OrderLeavesOutDocumentsWithoutTheField) {
    // Document b has no rank and so drops out of both rank orders. Integers and reals sort
    // together by size, giving d with 1, c with 2 and a with 3.5.
    setStudents({{"c", {{"rank", 2}}}, {"a", {{"rank", 3.5}}}, {"b", {{"other", 1}}}, {"d", {{"rank", 1}}}});
    EXPECT_EQ(idsOf(db_.collection("students").orderBy("rank").get()), (QStringList{"d", "c", "a"}));
    EXPECT_EQ(idsOf(db_.collection("students").orderBy("rank", Query::Direction::descending).get()),
              (QStringList{"a", "c", "d"}));
    // Ordering by document id needs no field, so b takes part here; it is the limit that cuts the
    // descending list after d and c.
    EXPECT_EQ(idsOf(db_.collection("students").orderByDocumentId(Query::Direction::descending).limit(2).get()),
              (QStringList{"d", "c"}));
    // With neither filter nor order, all documents come back in ascending id order.
    EXPECT_EQ(idsOf(db_.collection("students").get()), (QStringList{"a", "b", "c", "d"}));
}

TEST_P(DocumentDatabaseConformance, ValuesOfDifferentTypesOrderByType) {
    setStudents({{"text", {{"v", "a"}}},
                 {"list", {{"v", DocumentList{1}}}},
                 {"time", {{"v", Timestamp(5, 0)}}},
                 {"real", {{"v", 2.5}}},
                 {"int", {{"v", 2}}},
                 {"nan", {{"v", std::nan("")}}},
                 {"bool", {{"v", true}}},
                 {"null", {{"v", nullptr}}},
                 {"map", {{"v", DocumentMap{{"a", 1}}}}}});
    // Each id names the type of its value. NaN sorts ahead of the other numbers, and 2 comes
    // before 2.5 because integers and reals share one group.
    const QStringList expected{"null", "bool", "nan", "int", "real", "time", "text", "list", "map"};
    EXPECT_EQ(idsOf(db_.collection("students").orderBy("v").get()), expected);

    // The same without lists and maps (the order the store's index can give by itself).
    ASSERT_TRUE(student("list").remove());
    // With list and map gone, the seven ids from null to text remain, in the same order as before.
    ASSERT_TRUE(student("map").remove());
    EXPECT_EQ(idsOf(db_.collection("students").orderBy("v").get()), expected.mid(0, 7));
}

TEST_P(DocumentDatabaseConformance, ListsAndMapsOrderByTheirContentsInEveryPage) {
    // The expected order is the number, the text, the lists and then the map. Lists compare
    // element by element and a shorter one that is a prefix goes first: f with [1], b with [1, 5],
    // a with [2].
    setStudents({{"a", {{"v", DocumentList{2}}}},
                 {"b", {{"v", DocumentList{1, 5}}}},
                 {"c", {{"v", 5}}},
                 {"d", {{"v", "x"}}},
                 {"e", {{"v", DocumentMap{{"k", 1}}}}},
                 {"f", {{"v", DocumentList{1}}}}});
    const Query byValue = db_.collection("students").orderBy("v");
    EXPECT_EQ(idsOf(byValue.get()), (QStringList{"c", "d", "f", "b", "a", "e"}));
    EXPECT_EQ(idsOf(byValue.limit(2).get()), (QStringList{"c", "d"}));
    // This limit ends inside the group of lists, so the lists must be in order before the cut.
    // Sorting a page after cutting it could return a in place of f or b.
    EXPECT_EQ(idsOf(byValue.limit(4).get()), (QStringList{"c", "d", "f", "b"}));
    // The cursor is the last plain value, so this page starts where the lists begin.
    EXPECT_EQ(idsOf(byValue.startAfter(*student("d").get()).limit(2).get()), (QStringList{"f", "b"}));
    // Here the cursor itself holds a list, and its contents must be compared to find that a and e
    // follow [1, 5].
    EXPECT_EQ(idsOf(byValue.startAfter(*student("b").get()).get()), (QStringList{"a", "e"}));
    // A count respects the cursor too: two of the six documents come after b.
    EXPECT_EQ(*byValue.startAfter(*student("b").get()).count(), 2);
    EXPECT_EQ(idsOf(db_.collection("students").orderBy("v", Query::Direction::descending).limit(3).get()),
              (QStringList{"e", "a", "b"}));
}

// One row of the table below. The query is a function of the collection, so every use builds it
// afresh.
struct FilterCase {
    // Printed when a case fails, so the failing row can be found.
    const char* name;
    std::function<Query(const CollectionReference&)> query;
    // The ids in the order the query must deliver them; a right set in a wrong order fails.
    QStringList expected;
};

TEST_P(DocumentDatabaseConformance, FiltersMatchByValueAndType) {
    // The ages cover the ways values can nearly match: integer 1, real 1.0, number 7, text 7,
    // null, and no age at all in n6. The name of n3 ends in a character above U+FFFF for the
    // prefix cases.
    setStudents({{"n1", {{"age", 1}, {"firstName", "Asha"}, {"tags", DocumentList{"a", 1}}}},
                 {"n2", {{"age", 1.0}, {"firstName", "Ashok"}, {"address", DocumentMap{{"city", "Pune"}}}}},
                 {"n3", {{"age", 7}, {"firstName", QStringLiteral("As\U0001F600")}}},
                 {"n4", {{"age", "7"}, {"firstName", "Bala"}, {"tags", DocumentList{"b"}}}},
                 {"n5", {{"age", nullptr}, {"firstName", "as"}}},
                 {"n6", {{"firstName", "Ash"}}}});
    const std::vector<FilterCase> cases{
        {"integers and reals are equal numbers", [](auto& c) { return c.whereEqualTo("age", 1); }, {"n1", "n2"}},
        {"text never equals a number", [](auto& c) { return c.whereEqualTo("age", "1"); }, {}},
        {"null matches only a null field", [](auto& c) { return c.whereEqualTo("age", nullptr); }, {"n5"}},
        {"range matches only numbers", [](auto& c) { return c.whereGreaterThan("age", 0); }, {"n1", "n2", "n3"}},
        {"greater or equal", [](auto& c) { return c.whereGreaterThanOrEqualTo("age", 7); }, {"n3"}},
        {"less or equal", [](auto& c) { return c.whereLessThanOrEqualTo("age", 1.0); }, {"n1", "n2"}},
        {"less than", [](auto& c) { return c.whereLessThan("age", 7); }, {"n1", "n2"}},
        {"range on text", [](auto& c) { return c.whereGreaterThan("age", ""); }, {"n4"}},
        {"prefix search",
         [](auto& c) {
             // The upper bound is the prefix followed by U+F8FF, which sorts after ordinary
             // letters. Ash, Asha and Ashok fall between the bounds and come in that order because
             // a range orders by its own field.
             return c.whereGreaterThanOrEqualTo("firstName", "Ash")
                 .whereLessThanOrEqualTo("firstName", QStringLiteral("Ash\uF8FF"));
         },
         {"n6", "n1", "n2"}},
        {"prefix search is case-sensitive and leaves out characters above U+F8FF",
         [](auto& c) {
             // U+1F600 lies above U+F8FF as a code point, so n3 is out. Its first UTF-16 unit,
             // 0xD83D, is below 0xF8FF, so a comparison by UTF-16 units would wrongly let it in.
             // The lower-case name of n5 sorts after every name starting with a capital A.
             return c.whereGreaterThanOrEqualTo("firstName", "As")
                 .whereLessThanOrEqualTo("firstName", QStringLiteral("As\uF8FF"));
         },
         {"n6", "n1", "n2"}},
        {"nested field", [](auto& c) { return c.whereEqualTo("address.city", "Pune"); }, {"n2"}},
        {"array contains", [](auto& c) { return c.whereArrayContains("tags", 1.0); }, {"n1"}},
        {"not equal leaves out the equal numbers and documents without the field",
         [](auto& c) { return c.whereNotEqualTo("age", 1.0); },
         {"n3", "n4", "n5"}},
        {"not equal to a text keeps numbers and null",
         [](auto& c) { return c.whereNotEqualTo("age", "7"); },
         {"n1", "n2", "n3", "n5"}},
        {"not equal to null", [](auto& c) { return c.whereNotEqualTo("age", nullptr); }, {"n1", "n2", "n3", "n4"}},
        {"not equal on a nested field", [](auto& c) { return c.whereNotEqualTo("address.city", "Delhi"); }, {"n2"}},
        {"not equal with an equality and an order",
         [](auto& c) { return c.whereNotEqualTo("firstName", "Asha").whereEqualTo("age", 1).orderBy("firstName"); },
         {"n2"}},
        {"filters combine",
         [](auto& c) { return c.whereEqualTo("age", 1).whereEqualTo("firstName", "Ashok"); },
         {"n2"}},
        {"range and order on the same field",
         [](auto& c) { return c.whereGreaterThan("age", 0).orderBy("age", Query::Direction::descending); },
         {"n3", "n2", "n1"}},
        {"limit", [](auto& c) { return c.whereGreaterThan("age", 0).limit(2); }, {"n1", "n2"}},
        {"in matches any of its values by value and type",
         [](auto& c) {
             // The real 1.0 finds both n1 and n2, while the text finds n4 and leaves the number 7
             // of n3 alone.
             return c.whereIn("age", {1.0, "7"});
         },
         {"n1", "n2", "n4"}},
        {"in with null",
         [](auto& c) {
             // Null counts as a value to look for and finds n5, whose age is null; n6 has no age
             // and stays out.
             return c.whereIn("age", {nullptr, 7});
         },
         {"n3", "n5"}},
        {"in on a nested field",
         [](auto& c) {
             // A listed value that no document holds, here Delhi, adds nothing and is no error.
             return c.whereIn("address.city", {"Delhi", "Pune"});
         },
         {"n2"}},
        {"in of a list value",
         [](auto& c) {
             // The whole field is compared with each listed value, so the list matches n4's tags
             // in full. The plain text b would match a field that is that text, not a list
             // containing it.
             return c.whereIn("tags", {DocumentValue(DocumentList{"b"}), "b"});
         },
         {"n4"}},
        {"in combines with equality",
         [](auto& c) {
             // The listed ages admit n1, n2 and n3, and the name then leaves n2.
             return c.whereIn("age", {1, 7}).whereEqualTo("firstName", "Ashok");
         },
         {"n2"}},
        {"in ordered by another field with a limit",
         [](auto& c) {
             // The limit counts after the matches of all listed values are put in order: as, Bala,
             // Asha when descending. The first two are n5 and n4, although as is listed last.
             return c.whereIn("firstName", {"Asha", "Bala", "as"})
                 .orderBy("firstName", Query::Direction::descending)
                 .limit(2);
         },
         {"n5", "n4"}},
        {"in ordered by its own field",
         [](auto& c) {
             // The number 7 comes first. The two documents with age 1 tie, and ties follow the
             // direction of the order, so n2 comes before n1.
             return c.whereIn("age", {1, 7}).orderBy("age", Query::Direction::descending);
         },
         {"n3", "n2", "n1"}},
    };
    // The one collection reference serves every case; adding filters to it must not carry over
    // from one query to the next.
    const CollectionReference students = db_.collection("students");
    for (const auto& c : cases) {
        // Each case is checked as a list and as a count, so both ways of running a query must
        // agree.
        EXPECT_EQ(idsOf(c.query(students).get()), c.expected) << c.name;
        // A failed count becomes -1, which no expected size can equal. The case then fails with
        // its name instead of reading the value of an error.
        EXPECT_EQ(c.query(students).count().hasValue() ? *c.query(students).count() : -1, c.expected.size()) << c.name;
    }
}

TEST_P(DocumentDatabaseConformance, StartAfterPagesThroughEveryDocumentOnce) {
    // Many documents share one update time, so the pages must break ties by id.
    WriteBatch batch = db_.batch();
    // Ten neighbouring documents share each update time. Of the numbers 0 to 999, 334 divide by
    // three and go to the other school, which leaves 666. Padding the ids to four digits makes id
    // order the same as number order.
    for (int i = 0; i < 1000; ++i) {
        batch.set(db_.collection("attendance").doc(QStringLiteral("a%1").arg(i, 4, 10, QLatin1Char('0'))),
                  {{"schoolId", i % 3 == 0 ? "other" : "s1"}, {"updatedAt", Timestamp(1000 + i / 10, 0)}, {"n", i}});
        // A batch commits once, so a new one is taken after every 500 writes. The total is a
        // multiple of 500; another total would need a commit after the loop for the remainder.
        if (batch.size() == 500) {
            ASSERT_TRUE(batch.commit());
            batch = db_.batch();
        }
    }
    for (const auto direction : {Query::Direction::ascending, Query::Direction::descending}) {
        const Query query = db_.collection("attendance").whereEqualTo("schoolId", "s1").orderBy("updatedAt", direction);
        QStringList seen;
        std::optional<DocumentSnapshot> last;
        // The 666 documents fill exactly 18 pages of 37, so the nineteenth read comes back empty
        // and ends the loop. The bound of 100 stops a cursor that fails to advance from looping
        // forever.
        for (int page = 0; page < 100; ++page) {
            auto snapshot = (last ? query.startAfter(*last) : query).limit(37).get();
            ASSERT_TRUE(snapshot) << snapshot.error().message().toStdString();
            if (snapshot->isEmpty()) break;
            seen << idsOf(*snapshot);
            // The next page starts strictly after this document, by its update time first and then
            // by its id. Time alone would skip or repeat the others of its group of ten whenever a
            // page ends inside one.
            last = snapshot->documents().back();
        }
        EXPECT_EQ(seen.size(), 666);
        // The size alone could hide a document read twice beside another one missed; counting
        // distinct ids rules that out.
        EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), 666) << "no document repeats";
        auto all = query.get();
        ASSERT_TRUE(all);
        EXPECT_EQ(seen, idsOf(*all)) << "pages keep the query's order";
    }
    EXPECT_EQ(*db_.collection("attendance").whereEqualTo("schoolId", "s1").count(), 666);
    // Times after 1098 means 1099 alone, the time of documents 990 to 999 in both schools.
    EXPECT_EQ(*db_.collection("attendance").whereGreaterThan("updatedAt", Timestamp(1098, 0)).count(), 10);
}

TEST_P(DocumentDatabaseConformance, StartAfterByDocumentIdAndAcrossAnOrderedField) {
    // Documents a and c share grade 2, so each cursor below that stands on one of them depends on
    // how the tie is broken.
    setStudents({{"a", {{"grade", 2}, {"name", "x"}}},
                 {"b", {{"grade", 1}, {"name", "z"}}},
                 {"c", {{"grade", 2}, {"name", "y"}}},
                 {"d", {{"grade", 3}, {"name", "w"}}}});
    const auto c = student("c").get();
    ASSERT_TRUE(c);
    EXPECT_EQ(idsOf(db_.collection("students").orderByDocumentId().startAfter(*c).get()), (QStringList{"d"}));
    const auto a = student("a").get();
    // Going up, the tie is broken by ascending id, so c still follows a, and d with grade 3 comes
    // after it.
    EXPECT_EQ(idsOf(db_.collection("students").orderBy("grade").startAfter(*a).get()), (QStringList{"c", "d"}));
    // Going down, ids descend as well: the full order is d, c, a, b, which leaves b alone after a.
    EXPECT_EQ(idsOf(db_.collection("students").orderBy("grade", Query::Direction::descending).startAfter(*a).get()),
              (QStringList{"b"}));

    // Mixed directions: grade up, then name down.
    const Query mixed = db_.collection("students").orderBy("grade").orderBy("name", Query::Direction::descending);
    EXPECT_EQ(idsOf(mixed.get()), (QStringList{"b", "c", "a", "d"}));
    // Within grade 2, names run downwards: c with y, then a with x. The cursor therefore compares
    // grade in one direction and name in the other.
    EXPECT_EQ(idsOf(mixed.startAfter(*c).get()), (QStringList{"a", "d"}));
    const Query byIdDown = db_.collection("students").orderBy("grade").orderByDocumentId(Query::Direction::descending);
    // An id order given explicitly replaces the usual ascending tie-break, so a comes after c
    // although its id is smaller.
    EXPECT_EQ(idsOf(byIdDown.startAfter(*c).get()), (QStringList{"a", "d"}));
}

TEST_P(DocumentDatabaseConformance, QueriesThatBreakTheRulesAreRefused) {
    setStudents({{"a", {{"x", 1}, {"y", 1}}}});
    // This document has no z, which is what the cursor case ordered by z relies on.
    const auto noY = student("a").get();
    ASSERT_TRUE(db_.collection("other").doc("z").set({{"x", 1}}));
    const auto otherCollection = db_.collection("other").doc("z").get();
    const CollectionReference students = db_.collection("students");
    // Building a query never reports a broken rule. It is carried along in the query and reported
    // when the query is run, which is why all of these can be put in a table first.
    const std::vector<std::pair<const char*, Query>> refused{
        {"range filters on two fields", students.whereGreaterThan("x", 0).whereLessThan("y", 5)},
        {"range field not ordered first", students.whereGreaterThan("x", 0).orderBy("y")},
        {"limit of zero", students.limit(0)},
        {"range on null", students.whereGreaterThan("x", nullptr)},
        {"in without values", students.whereIn("x", {})},
        {"in of a single value", students.where("x", FilterOperator::in, 1)},
        {"empty field path", students.whereEqualTo("", 1)},
        {"field path with an empty segment", students.orderBy("a..b")},
        {"cursor of another collection", students.orderBy("x").startAfter(*otherCollection)},
        {"cursor without the ordered field", students.orderBy("z").startAfter(*noY)},
        {"cursor that does not exist", students.startAfter(*student("ghost").get())},
    };
    for (const auto& [name, query] : refused) {
        auto result = query.get();
        ASSERT_FALSE(result) << name;
        EXPECT_EQ(result.error().code(), errorCodes::invalidArgument) << name;
        EXPECT_TRUE(result.error().message().startsWith("invalid-argument: ")) << name;
        // Counting must refuse the same queries, or a caller could get a number for a query that
        // cannot be read.
        EXPECT_FALSE(query.count()) << name;
    }
}

// ---- Live reads -----------------------------------------------------------------------------------

TEST_P(DocumentDatabaseConformance, QueryListenerRedeliversAfterEachChangeAndStopsWhenRemoved) {
    setStudents({{"s1", {{"schoolId", "A"}, {"name", "Asha"}}}});
    // Each delivery is kept as its list of ids, so the tests below can look at both how many came
    // and what the latest held.
    std::vector<QStringList> deliveries;
    auto registration = db_.collection("students")
                            .whereEqualTo("schoolId", "A")
                            .addSnapshotListener([&](const PlatformResult<QuerySnapshot>& snapshot) {
                                deliveries.push_back(idsOf(snapshot));
                            });
    EXPECT_TRUE(deliveries.empty()) << "the first result comes from the event loop";
    drainEvents();
    ASSERT_EQ(deliveries, (std::vector<QStringList>{{"s1"}}));

    // The write returns before the listener hears of it. The size is checked before the events are
    // run, because a delivery made inside the write would look the same afterwards.
    setStudents({{"s2", {{"schoolId", "A"}}}});
    EXPECT_EQ(deliveries.size(), 1u) << "never inside the writer's call";
    drainEvents();
    EXPECT_EQ(deliveries.back(), (QStringList{"s1", "s2"}));

    // The ids stay the same when a name changes, so the number of deliveries is what shows that
    // the listener was called.
    ASSERT_TRUE(student("s1").update({{"name", "Asha K"}}));
    drainEvents();
    EXPECT_EQ(deliveries.size(), 3u) << "a changed document re-delivers the whole result";

    // One write is in the watched collection but for another school; the other has the right
    // school in another collection. Neither may cause a delivery.
    setStudents({{"s9", {{"schoolId", "B"}}}});
    ASSERT_TRUE(db_.collection("teachers").doc("t1").set({{"schoolId", "A"}}));
    drainEvents();
    EXPECT_EQ(deliveries.size(), 3u) << "changes outside the result deliver nothing";

    // Removing a matching document changes the result as much as writing one, so s1 is delivered
    // alone.
    ASSERT_TRUE(student("s2").remove());
    drainEvents();
    EXPECT_EQ(deliveries.back(), (QStringList{"s1"}));

    // The count is taken before cancelling, and a write that would have matched must leave it
    // unchanged.
    const auto delivered = deliveries.size();
    registration.cancel();
    setStudents({{"s3", {{"schoolId", "A"}}}});
    drainEvents();
    EXPECT_EQ(deliveries.size(), delivered);
}

TEST_P(DocumentDatabaseConformance, DocumentListenerFollowsOneDocument) {
    std::vector<std::pair<bool, DocumentValue>> deliveries;
    // A failed assertion inside the callback leaves the callback, not the test; the comparison at
    // the end then fails for the missing delivery.
    auto registration = student("s1").addSnapshotListener([&](const PlatformResult<DocumentSnapshot>& snapshot) {
        ASSERT_TRUE(snapshot);
        deliveries.emplace_back(snapshot->exists(), snapshot->get("name"));
    });
    // The document does not exist yet, and its listener still gets a first delivery that says so.
    drainEvents();
    setStudents({{"s1", {{"name", "A"}}}});
    drainEvents();
    // A write to a neighbour in the same collection must not reach a listener that follows one
    // document.
    setStudents({{"s2", {{"name", "other"}}}});
    drainEvents();
    ASSERT_TRUE(student("s1").remove());
    drainEvents();
    // Missing, created and removed are the three deliveries. A missing document gives an empty
    // value for any field asked of it, the same as a value built from nothing.
    EXPECT_EQ(deliveries, (std::vector<std::pair<bool, DocumentValue>>{{false, {}}, {true, "A"}, {false, {}}}));
}

TEST_P(DocumentDatabaseConformance, ListenerMayWriteAndDroppingItCancelsAPendingDelivery) {
    int deliveries = 0;
    auto counter = db_.collection("counters").doc("c");
    ASSERT_TRUE(counter.set({{"n", 0}}));
    // The listener changes the very document it follows. Each write brings a new delivery until n
    // reaches 3, so it is called for 0, 1, 2 and 3 and writes three times.
    auto registration = counter.addSnapshotListener([&](const PlatformResult<DocumentSnapshot>& snapshot) {
        ++deliveries;
        if (snapshot && snapshot->get("n").toInteger() < 3) {
            ASSERT_TRUE(counter.update({{"n", FieldValue::increment(qint64{1})}}));
        }
    });
    // The deliveries follow one another through the event loop, so the test waits for the fourth
    // and does not count on one round of events to bring them all.
    ASSERT_TRUE(processEventsUntil([&] { return deliveries == 4; }));
    EXPECT_EQ(counter.get()->get("n"), DocumentValue(3));

    int late = 0;
    auto dropped = counter.addSnapshotListener([&](const PlatformResult<DocumentSnapshot>&) { ++late; });
    // The first delivery is waiting in the event loop at this point; cancelling has to withdraw it
    // as well as stop later ones.
    dropped.cancel();
    drainEvents();
    EXPECT_EQ(late, 0);
}

// ---- Batches and transactions ---------------------------------------------------------------------

TEST_P(DocumentDatabaseConformance, BatchIsAllOrNothing) {
    WriteBatch failing = db_.batch();
    // The two sets are good and come first. Only the update of a missing document fails, so
    // anything left behind would show that writes were applied one by one.
    failing.set(student("a"), {{"n", 1}}).set(student("b"), {{"n", 2}}).update(student("missing"), {{"n", 3}});
    auto result = failing.commit();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code(), errorCodes::notFound);
    EXPECT_EQ(*db_.collection("students").count(), 0) << "one failing write leaves nothing";

    WriteBatch invalid = db_.batch();
    // A slash inside an id makes the second path invalid, and the valid write before it must not
    // go through either.
    invalid.set(student("a"), {{"n", 1}}).set(student("b/c"), {{"n", 2}});
    EXPECT_EQ(invalid.commit().error().code(), errorCodes::invalidArgument);
    EXPECT_EQ(*db_.collection("students").count(), 0);

    WriteBatch provisioning = db_.batch();
    for (int i = 0; i < 14; ++i)
        provisioning.set(db_.collection("setup").doc(QString::number(i)), {{"i", i}});
    // The update needs student a to exist, and it does so only through the set just before it in
    // the same batch. The merge then adds k to what both left, giving n, m and k.
    provisioning.set(student("a"), {{"n", 1}})
        .update(student("a"), {{"m", 2}})
        .set(student("a"), {{"k", 3}}, SetOptions::merged());
    ASSERT_TRUE(provisioning.commit());
    EXPECT_EQ(*db_.collection("setup").count(), 14);
    EXPECT_EQ(student("a").get()->data(), (DocumentMap{{"n", 1}, {"m", 2}, {"k", 3}}))
        << "later writes see earlier ones";
    // A second commit is refused and does not apply the writes again; further work needs a new
    // batch.
    EXPECT_EQ(provisioning.commit().error().code(), errorCodes::failedPrecondition) << "a batch commits once";
}

TEST_P(DocumentDatabaseConformance, ABatchRequiringADocumentAsReadCommitsOnlyWhileItIs) {
    ASSERT_TRUE(student("kept").set({{"name", "Asha"}}));
    const auto kept = student("kept").get();
    ASSERT_TRUE(kept);

    WriteBatch unchanged = db_.batch();
    // The snapshot says which state the commit depends on. Nobody has written since it was read,
    // so the merge goes through.
    unchanged.requireUnchanged(*kept).set(student("kept"), {{"grade", 5}}, SetOptions::merged());
    ASSERT_TRUE(unchanged.commit());
    EXPECT_EQ(student("kept").get()->data(), (DocumentMap{{"name", "Asha"}, {"grade", 5}}));
    WriteBatch missing = db_.batch();
    missing.requireUnchanged(*student("new").get()).set(student("new"), {{"name", "Lata"}});
    EXPECT_TRUE(missing.commit()) << "a document read as missing may be created while it still is";

    // Each change since the read refuses the whole batch: a write, a delete, a create of a missing one.
    struct Change {
        // Labels the failures of this round through SCOPED_TRACE.
        const char* name;
        QString id;
        // Makes the competing change, after the document is read and before the batch is
        // committed.
        std::function<PlatformResult<void>(const DocumentReference&)> make;
    };
    // The order counts: the first change rewrites kept, so the second still has a document to
    // delete. The id absent has not been used before, so it is read as missing.
    const std::vector<Change> changes{
        {"written", "kept",
         [](const DocumentReference& doc) {
             return doc.set({{"name", "Devi"}});
         }},
        {"deleted", "kept", [](const DocumentReference& doc) { return doc.remove(); }},
        {"created", "absent",
         [](const DocumentReference& doc) {
             return doc.set({{"name", "Ravi"}});
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        const DocumentReference target = student(change.id);
        // Read afresh in every round, so the change made below is the one difference between this
        // snapshot and the store.
        const auto read = target.get();
        ASSERT_TRUE(read);
        ASSERT_TRUE(change.make(target));
        // Taken after the competing change. The refused batch must leave this state, not the one
        // that was read first.
        const auto before = target.get();
        WriteBatch stale = db_.batch();
        // The batch also writes an unrelated document that nobody touched. It too must be missing
        // afterwards, because one stale requirement refuses everything.
        stale.requireUnchanged(*read)
            .set(target, {{"grade", 6}}, SetOptions::merged())
            .set(student("other"), {{"name", "Meera"}});
        auto refused = stale.commit();
        ASSERT_FALSE(refused);
        // The code is aborted, the same one a transaction ends with when it keeps losing to other
        // writers.
        EXPECT_EQ(refused.error().code(), errorCodes::aborted);
        const auto after = target.get();
        // For the deleted document this comparison is the whole check, since a merge that slipped
        // through would have created it again.
        EXPECT_EQ(after->exists(), before->exists()) << "nothing written";
        if (after->exists()) EXPECT_EQ(after->data(), before->data());
        EXPECT_FALSE(student("other").get()->exists()) << "the batch's other writes neither";
    }
}

TEST_P(DocumentDatabaseConformance, TransactionReadsThenWrites) {
    const DocumentReference sequence = db_.collection("fee_receipt_sequences").doc("s1_20240101");
    qint64 issued = 0;
    for (int i = 0; i < 3; ++i) {
        // The body reports its outcome by what it returns: an empty result asks for the commit, an
        // error gives it up.
        ASSERT_TRUE(db_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
            auto current = transaction.get(sequence);
            if (!current) return current.error();
            // On the first round the document is missing and the absent field reads as 0, so the
            // rounds issue 1, 2 and 3. The number is worked out from the stored value each time,
            // so running the body again would not count twice.
            issued = current->get("last").toInteger() + 1;
            transaction.set(sequence, {{"last", issued}});
            return {};
        }));
    }
    EXPECT_EQ(issued, 3);
    EXPECT_EQ(sequence.get()->get("last"), DocumentValue(3));
}

TEST_P(DocumentDatabaseConformance, TransactionRetriesWhenWhatItReadChanged) {
    const DocumentReference sequence = db_.collection("sequences").doc("s");
    ASSERT_TRUE(sequence.set({{"last", 10}}));
    int attempts = 0;
    ASSERT_TRUE(db_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        // Counts how often the body runs. A body may run several times, so anything it changes
        // outside the transaction happens once per attempt.
        ++attempts;
        auto current = transaction.get(sequence);
        if (!current) return current.error();
        // The competing write goes straight to the database during the first attempt alone. That
        // attempt read 10 and finds 20 at its commit; the second reads 20, meets no competition
        // and writes 21.
        if (attempts == 1) {
            EXPECT_TRUE(sequence.set({{"last", 20}})) << "a competing write";
        }
        // Built from this attempt's own read. A value remembered from the first attempt would
        // store 11 and lose the competing write.
        transaction.update(sequence, {{"last", current->get("last").toInteger() + 1}});
        return {};
    }));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(sequence.get()->get("last"), DocumentValue(21)) << "the competing write is not lost";

    attempts = 0;
    // Here every attempt is overtaken, since the body itself changes the document after reading
    // it. The transaction stops after five attempts and answers aborted.
    auto gaveUp = db_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        ++attempts;
        (void)transaction.get(sequence);
        // Writes the number of the attempt, so the 5 read at the end comes from the last competing
        // write and the transaction's own -1 was never stored.
        EXPECT_TRUE(sequence.set({{"last", attempts}}));
        transaction.set(sequence, {{"last", -1}});
        return {};
    });
    ASSERT_FALSE(gaveUp);
    EXPECT_EQ(gaveUp.error().code(), errorCodes::aborted);
    EXPECT_EQ(attempts, 5);
    EXPECT_EQ(sequence.get()->get("last"), DocumentValue(5));
}

TEST_P(DocumentDatabaseConformance, TransactionErrorsWriteNothing) {
    const DocumentReference admission = db_.collection("admissions").doc("ad1");
    auto missing = db_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        // The update does not report the missing document itself; the error comes out of the
        // transaction as a whole. The set chained after it must then leave no new student.
        transaction.update(admission, {{"status", "approved"}}).set(student("new"), {{"name", "N"}});
        return {};
    });
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), errorCodes::notFound);
    EXPECT_FALSE(student("new").get()->exists());

    auto own = db_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        transaction.set(student("new"), {{"name", "N"}});
        // An error returned by the body becomes the result of the transaction, its message
        // prefixed with its code, and the write queued before it is dropped.
        return PlatformError(errorCodes::cancelled, "changed my mind");
    });
    EXPECT_EQ(own.error().message(), "cancelled: changed my mind");
    EXPECT_FALSE(student("new").get()->exists());

    auto readAfterWrite = db_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        // A transaction must do its reads before its writes. The body ignores the refused read and
        // reports success, and the transaction still has to fail.
        transaction.set(student("new"), {{"name", "N"}});
        (void)transaction.get(admission);
        return {};
    });
    EXPECT_EQ(readAfterWrite.error().code(), errorCodes::invalidArgument);
    EXPECT_FALSE(student("new").get()->exists());
}

// ---- Special values and counts --------------------------------------------------------------------

TEST_P(DocumentDatabaseConformance, TheServerTimeIsTheClockThatStampsTheCommits) {
    // The server time is the fixture's clock exactly, fraction included.
    EXPECT_EQ(backend_->serverTime().value(), now_);
    // Moving the clock after the backend was built shows that the time is taken when the write
    // happens.
    now_ = Timestamp(1'800'000'000, 0);
    ASSERT_TRUE(student("s1").set({{"updatedAt", FieldValue::serverTimestamp()}}));
    EXPECT_EQ(student("s1").get()->get("updatedAt"), DocumentValue(backend_->serverTime().value()));
}

TEST_P(DocumentDatabaseConformance, SpecialValuesResolveWhenTheWriteApplies) {
    // On a new document the special values start from nothing: the increment gives 2 and the union
    // keeps the repeated text once. A server time may sit inside a nested map, whereas one inside
    // a list is refused.
    ASSERT_TRUE(student("s1").set({{"updatedAt", FieldValue::serverTimestamp()},
                                   {"visits", FieldValue::increment(qint64{2})},
                                   {"tags", FieldValue::arrayUnion({"a", "a", 1})},
                                   {"nested", DocumentMap{{"at", FieldValue::serverTimestamp()}}}}));
    auto created = student("s1").get();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->data(), (DocumentMap{{"updatedAt", now_},
                                            {"visits", 2},
                                            {"tags", DocumentList{"a", 1}},
                                            {"nested", DocumentMap{{"at", now_}}}}));

    now_ = Timestamp(1'800'000'000, 0);
    // Applied to the stored values, visits goes from 2 to 5 and the missing score starts at 0 to
    // give 0.5. The union finds 1.0 equal to the stored 1, so it adds b alone.
    ASSERT_TRUE(student("s1").update({{"updatedAt", FieldValue::serverTimestamp()},
                                      {"visits", FieldValue::increment(qint64{3})},
                                      {"score", FieldValue::increment(0.5)},
                                      {"tags", FieldValue::arrayUnion({1.0, "b"})},
                                      {"nested", FieldValue::deleteField()}}));
    auto updated = student("s1").get();
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->data(),
              (DocumentMap{{"updatedAt", now_}, {"visits", 5}, {"tags", DocumentList{"a", 1, "b"}}, {"score", 0.5}}));

    // Adding 0.25 to the integer 5 turns visits into the real 5.25. The field updatedAt holds a
    // time, which is taken as 0, so the result is the increment itself.
    ASSERT_TRUE(student("s1").update({{"visits", FieldValue::increment(0.25)},
                                      {"updatedAt", FieldValue::increment(std::numeric_limits<qint64>::max())}}));
    EXPECT_EQ(student("s1").get()->get("visits"), DocumentValue(5.25)) << "a real increment gives a real";
    EXPECT_EQ(student("s1").get()->get("updatedAt"), DocumentValue(std::numeric_limits<qint64>::max()))
        << "a non-number counts as nothing";
    // One more than the largest 64-bit integer stays at that integer and does not wrap round to a
    // negative number.
    ASSERT_TRUE(student("s1").update({{"updatedAt", FieldValue::increment(qint64{1})}}));
    EXPECT_EQ(student("s1").get()->get("updatedAt"), DocumentValue(std::numeric_limits<qint64>::max())) << "saturates";
}

TEST_P(DocumentDatabaseConformance, SpecialValuesOutOfPlaceAreRefused) {
    ASSERT_TRUE(student("s").set({{"a", 1}}));
    // These writes run while the table is built, one after another, and the loop then looks at the
    // answers. The check of the document after the loop therefore covers every one of them.
    const std::vector<std::pair<const char*, PlatformResult<void>>> refused{
        {"removal in a whole set", student("s").set({{"a", FieldValue::deleteField()}})},
        {"special inside a list", student("s").set({{"a", DocumentList{FieldValue::serverTimestamp()}}})},
        {"removal nested in an update value",
         student("s").update({{"a", DocumentMap{{"b", FieldValue::deleteField()}}}})},
        {"timestamp beyond year 9999", student("s").set({{"a", Timestamp(253'402'300'800, 0)}})},
        {"overlapping update paths", student("s").update({{"a", 1}, {"a.b", 2}})},
        {"empty field name", student("s").set({{"", 1}})},
        {"reserved field name", student("s").set({{"__name__", 1}})},
    };
    for (const auto& [name, result] : refused) {
        ASSERT_FALSE(result) << name;
        EXPECT_EQ(result.error().code(), errorCodes::invalidArgument) << name;
    }
    // The document still holds its first value, so none of the refused writes was applied in part.
    EXPECT_EQ(student("s").get()->data(), (DocumentMap{{"a", 1}}));
}

TEST_P(DocumentDatabaseConformance, CountsFollowTheQuery) {
    EXPECT_EQ(*db_.collection("students").count(), 0);
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(student(QString::number(i)).set({{"schoolId", i < 15 ? "A" : "B"}, {"n", i}}));
    EXPECT_EQ(*db_.collection("students").count(), 25);
    // The first 15 of the 25 documents, with n from 0 to 14, belong to school A.
    EXPECT_EQ(*db_.collection("students").whereEqualTo("schoolId", "A").count(), 15);
    // Within school A, n from 10 to 14 meets the range, which makes five.
    EXPECT_EQ(*db_.collection("students").whereEqualTo("schoolId", "A").whereGreaterThanOrEqualTo("n", 10).count(), 5);
    // School B has ten documents, but a count stops at the query's limit.
    EXPECT_EQ(*db_.collection("students").whereEqualTo("schoolId", "B").limit(4).count(), 4);
    // Ordering leaves out documents without the field, and a count must do the same; here that is
    // all of them.
    EXPECT_EQ(*db_.collection("students").orderBy("missing").count(), 0);
}

// ---- Paths, errors and access ---------------------------------------------------------------------

TEST_P(DocumentDatabaseConformance, BadPathsAreRefusedBeforeAnythingIsWritten) {
    const CollectionReference students = db_.collection("students");
    // Making a reference from a bad path raises nothing. The refusal comes from the first
    // operation on it, so the table can hold references that are all invalid.
    const std::vector<std::pair<const char*, DocumentReference>> refused{
        {"empty id", students.doc("")},
        {"slash inside an id", students.doc("a/b")},
        {"dot", students.doc(".")},
        {"dot dot", students.doc("..")},
        {"reserved id", students.doc("__x__")},
        {"id too long", students.doc(QString(1501, QLatin1Char('x')))},
        {"broken text", students.doc(QString(QChar(0xD800)))},
        {"empty collection name", db_.collection("").doc("a")},
        {"collection path naming a document", db_.collection("students/x").doc("a")},
        {"document path naming a collection", db_.documentAt("students")},
        {"empty segment", db_.documentAt("students//a/b")},
        {"empty path", db_.documentAt("")},
        {"sub-collection with a slash", students.doc("a").collection("m/n").doc("b")},
    };
    for (const auto& [name, document] : refused) {
        // Writing, reading and removing must each check the path. A read that answered with a
        // missing document would hide the mistake from its caller.
        EXPECT_EQ(document.set({{"n", 1}}).error().code(), errorCodes::invalidArgument) << name;
        EXPECT_EQ(document.get().error().code(), errorCodes::invalidArgument) << name;
        EXPECT_EQ(document.remove().error().code(), errorCodes::invalidArgument) << name;
    }
    // Two segments name a document, so this path cannot be read as a collection.
    EXPECT_EQ(db_.collection("students/a").get().error().code(), errorCodes::invalidArgument);
    // The table refuses 1501 characters and this accepts 1500, which pins the limit from both
    // sides. The letter takes one byte in UTF-8, so characters and bytes agree here.
    EXPECT_EQ(students.doc(QString(1500, QLatin1Char('x'))).set({{"n", 1}}).hasValue(), true)
        << "the limit itself is fine";
    // The id of 1500 characters is the one document stored by this test.
    EXPECT_EQ(*students.count(), 1);
}

TEST_P(DocumentDatabaseConformance, UnsafeTextIsStoredAsDataOnly) {
    // The quote would end an SQL string and the dashes would start a comment if the text were
    // pasted into a statement.
    const QString hostile = QStringLiteral("x'); DROP TABLE documents; --");
    // The text serves as collection name, document id, field name and value at once, and the query
    // below filters and orders by it, so each place where it could enter a statement is tried.
    ASSERT_TRUE(db_.collection(hostile).doc(hostile).set({{hostile, hostile}}));
    EXPECT_EQ(idsOf(db_.collection(hostile).whereEqualTo(hostile, hostile).orderBy(hostile).get()),
              (QStringList{hostile}));
    EXPECT_EQ(*db_.collection(hostile).count(), 1);
}

// Rules that refuse one collection and note who asked.
class RecordingRules final : public DocumentAccessRules {
public:
    // Notes the request before deciding, so refused requests are recorded along with the allowed
    // ones.
    bool allows(const DocumentAccessRequest& request) const override {
        callers.push_back(request.caller.uid);
        accesses.push_back(request.access);
        return request.key.collectionPath != QStringLiteral("secrets");
    }

    // Mutable because allows is const. Both lists grow together, so equal positions belong to the
    // same request.
    mutable QStringList callers;
    mutable std::vector<DocumentAccess> accesses;
};

TEST_P(DocumentDatabaseConformance, AccessRulesDecideForTheCaller) {
    // Stored while no rules are set, so there is a document for the refused calls below to find.
    ASSERT_TRUE(db_.collection("secrets").doc("k").set({{"v", 1}}));
    ASSERT_TRUE(student("s1").set({{"v", 1}}));
    auto rules = std::make_shared<RecordingRules>();
    backend_->setAccessRules(rules);
    // The caller is set on the database handle, while the rules belong to the backend; the rules
    // receive the identity with each request.
    db_.setCaller(CallerIdentity{"u1", "teacher", "school1"});

    // All five calls run before the loop looks at the first error. They cover reading, listing,
    // counting, writing and removing.
    for (const auto& error :
         {db_.collection("secrets").doc("k").get().error(), db_.collection("secrets").get().error(),
          db_.collection("secrets").count().error(), db_.collection("secrets").doc("k").set({{"v", 2}}).error(),
          db_.collection("secrets").doc("k").remove().error()}) {
        EXPECT_EQ(error.code(), errorCodes::permissionDenied);
        EXPECT_TRUE(error.message().startsWith("permission-denied: "));
    }
    ASSERT_TRUE(student("s1").update({{"v", 2}}));
    // Student s2 does not exist yet, so this set is the one that makes the rules see a create; s1
    // above gives an update.
    ASSERT_TRUE(student("s2").set({{"v", 3}}));
    EXPECT_EQ(*db_.collection("students").count(), 2);
    EXPECT_TRUE(
        std::all_of(rules->callers.begin(), rules->callers.end(), [](const QString& uid) { return uid == "u1"; }));
    // Remove appears through the refused call on secrets alone, so this also relies on refusals
    // being recorded.
    for (auto access : {DocumentAccess::get, DocumentAccess::list, DocumentAccess::create, DocumentAccess::update,
                        DocumentAccess::remove})
        EXPECT_NE(std::find(rules->accesses.begin(), rules->accesses.end(), access), rules->accesses.end());

    // Passing null takes the rules away again, so the document can be read to show it was neither
    // overwritten nor removed.
    backend_->setAccessRules(nullptr);
    EXPECT_EQ(db_.collection("secrets").doc("k").get()->get("v"), DocumentValue(1)) << "the refused write left nothing";
}

TEST_P(DocumentDatabaseConformance, RefusedListenerGetsTheErrorOnce) {
    db_.setCaller(CallerIdentity{"u1", "teacher", "school1"});
    backend_->setAccessRules(std::make_shared<RecordingRules>());
    // The rules refuse this write, so the document has to be stored in the gap where no rules are
    // set.
    ASSERT_FALSE(db_.collection("secrets").doc("k").set({{"v", 1}}));
    backend_->setAccessRules(nullptr);
    ASSERT_TRUE(db_.collection("secrets").doc("k").set({{"v", 1}}));
    // The rules must be back before the listener is added, since its first read is the one to be
    // refused.
    backend_->setAccessRules(std::make_shared<RecordingRules>());

    QStringList deliveries;
    // A failed result is turned into one text starting with error, so refusals and ids can be kept
    // in the same list.
    auto registration = db_.collection("secrets").addSnapshotListener(
        [&](const PlatformResult<QuerySnapshot>& snapshot) { deliveries << idsOf(snapshot); });
    drainEvents();
    // A later write anywhere must not make the refused listener report again.
    ASSERT_TRUE(db_.collection("other").doc("x").set({{"v", 1}}));
    drainEvents();
    EXPECT_EQ(deliveries, (QStringList{"error: permission-denied: Missing or insufficient permissions."}));

    QStringList invalid;
    // Adding a listener for an invalid query still returns a registration. The error arrives
    // through the event loop like any other delivery, which is why the list is empty until the
    // events are run.
    auto bad =
        db_.collection("students").limit(-1).addSnapshotListener([&](const PlatformResult<QuerySnapshot>& snapshot) {
            invalid << idsOf(snapshot);
        });
    EXPECT_TRUE(invalid.isEmpty());
    drainEvents();
    ASSERT_EQ(invalid.size(), 1);
    EXPECT_TRUE(invalid.front().startsWith("error: invalid-argument: "));
}

// ---- Read results ---------------------------------------------------------------------------------

// A result holds the documents as they were when it was read, whether or not they were looked into
// before the store changed; a cursor taken from a document never looked into still pages on.
TEST_P(DocumentDatabaseConformance, ReadResultsKeepTheirMomentAndPageOnFromAnyDocument) {
    // Ranks run against the ids: s0 has 10 and s5 has 5, so ascending rank gives s5, s4, s3 and so
    // on.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(student(QStringLiteral("s%1").arg(i))
                        .set({{"schoolId", "school-1"}, {"rank", 10 - i}, {"name", QStringLiteral("Asha%1").arg(i)}}));
    const Query byRank = db_.collection("students").whereEqualTo("schoolId", "school-1").orderBy("rank");
    auto page = byRank.limit(3).get();
    ASSERT_TRUE(page);
    // Its last document is s4 with rank 6. It is not looked into until after the store has
    // changed, which is the case the cursor below is about.
    auto first = byRank.limit(2).get();
    ASSERT_TRUE(first);
    auto one = student("s0").get();
    ASSERT_TRUE(one);

    // Every document is replaced, moved to another school and stripped of its name, so a result
    // that went back to the store would differ in each field.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(student(QStringLiteral("s%1").arg(i)).set({{"schoolId", "school-2"}, {"rank", i}}));
    ASSERT_TRUE(student("s0").remove());

    EXPECT_EQ(idsOf(*page), (QStringList{"s5", "s4", "s3"}));
    // The fields of these documents are read here for the first time, after the rewrite. The
    // number in the id gives back the rank and name first stored, for example s4 with rank 6.
    for (const DocumentSnapshot& document : *page) {
        const int i = document.id().mid(1).toInt();
        EXPECT_EQ(document.data(),
                  (DocumentMap{{"schoolId", "school-1"}, {"rank", 10 - i}, {"name", QStringLiteral("Asha%1").arg(i)}}));
    }
    // This document has been removed from the store by now, but its snapshot still exists and
    // keeps its name.
    EXPECT_TRUE(one->exists());
    EXPECT_EQ(one->get("name"), DocumentValue("Asha0"));

    // The cursor's values are those its document was read with (rank 6), not the store's now (16).
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(student(QStringLiteral("s%1").arg(i)).set({{"schoolId", "school-1"}, {"rank", 20 - i}}));
    // The ranks now run from 15 for s5 to 20 for s0, all after the cursor's 6. A cursor that used
    // the rank s4 has now, 16, would leave out s5 and s4.
    EXPECT_EQ(idsOf(byRank.startAfter(first->documents().back()).get()),
              (QStringList{"s5", "s4", "s3", "s2", "s1", "s0"}));
    EXPECT_EQ(first->documents().back().get("rank"), DocumentValue(6));
}

// Results are handed to worker threads: several may read one result, and copies of it, at once.
TEST_P(DocumentDatabaseConformance, ThreadsReadOneResultAtOnce) {
    // Ids and ranks rise together, so position i in the ordered result must hold rank i and
    // guardian name number i.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(student(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')))
                        .set({{"schoolId", "school-1"},
                              {"rank", i},
                              {"guardian", DocumentMap{{"name", QStringLiteral("Ravi%1").arg(i)}}}}));
    auto result = db_.collection("students").whereEqualTo("schoolId", "school-1").orderBy("rank").get();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 40);
    constexpr int threads = 6;
    // Holds every reader until all six have arrived, so the first looks into the documents
    // overlap.
    std::latch start(threads);
    // Each thread counts in its own element, so the counters need no lock, and the comparison is
    // left to the main thread.
    std::vector<int> wrong(threads, 0);
    std::vector<std::thread> readers;
    const QuerySnapshot& shared = *result;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value because it changes as the loop goes on. The rest
        // is captured by reference and must outlive the threads.
        readers.emplace_back([&, t] {
            // Half the threads read the one result, half a copy of it.
            const QuerySnapshot copy = t % 2 ? shared : QuerySnapshot();
            // Odd threads read their own copy, which they make before the start, and even threads
            // read the shared result directly.
            const QuerySnapshot& mine = t % 2 ? copy : shared;
            start.arrive_and_wait();
            int i = 0;
            for (const DocumentSnapshot& document : mine) {
                // The nested guardian name is read along with the rank, so threads also look into
                // inner maps at the same time.
                if (document.get("rank") != DocumentValue(i) ||
                    document.get("guardian.name") != DocumentValue(QStringLiteral("Ravi%1").arg(i)))
                    ++wrong[t];
                ++i;
            }
        });
    }
    // Joining comes before the counters are read and before the locals the threads refer to go
    // away.
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, std::vector<int>(threads, 0));
}

// Without this line none of the parameterised tests above would run. Each kind that everyBackend
// returns gets the whole suite, so a backend added there is held to the same behaviour.
INSTANTIATE_TEST_SUITE_P(Backends, DocumentDatabaseConformance, testing::everyBackend(), testing::backendCaseName);

} // namespace
} // namespace morvik::testing
