/*
 * Runs a generic register of books over a document database as callers of different roles and
 * schools, on a memory and on an SQLite backend. A test builds a register from a row of rules and
 * a form of codecs, uses it as one caller, and reads the store back under the service identity to
 * see what was really written. Two layers can refuse: the register's own checks of permission and
 * school, and the database's access rules. Callers, messages and switched-off checks tell the two
 * apart.
 */
#include "app/core/registers/cloud_register.h"

#include "app/core/offline/sync/deletion_log.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "app/core/session/user_role.h"
#include "app/core/session/user_role_permissions.h"
#include "support/temporary_folder.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace morvik {
namespace {

// A register of a library's books, enough to drive every option of the kit.
struct Book {
    QString id;
    QString title;
    QString author;
    QString schoolId;

    // Compares field by field, so a test can hold a whole record against the one it expects.
    bool operator==(const Book&) const = default;
};

// A title that is missing or no text is what makes a document unreadable here; a missing author or
// school does not. Tests store a book without a title to get a read failure on purpose.
FailureOr<Book> bookFromDocument(const DocumentSnapshot& document) {
    const DocumentValue title = document.get(QStringLiteral("title"));
    if (!title.isText()) return ServerFailure(QStringLiteral("A book without a title"));
    return Book{document.id(), title.toText(), document.get(QStringLiteral("author")).toText(),
                document.get(QStringLiteral("schoolId")).toText()};
}

// Reads the fields a codec has just encoded and not a stored document, so the id has to be given
// beside them. The title is not checked, so this reader does not fail.
FailureOr<Book> bookFromData(const QString& id, const DocumentMap& data) {
    return Book{id, data.value(QStringLiteral("title")).toText(), data.value(QStringLiteral("author")).toText(),
                data.value(QStringLiteral("schoolId")).toText()};
}

// Writes no school, so a school found on a book stored through this codec was put there by the
// register.
DocumentMap bookToDocument(const Book& book) {
    return DocumentMap{{QStringLiteral("title"), book.title}, {QStringLiteral("author"), book.author}};
}

// Adds the record's own school, for the tests that ask whether the record or the register decides
// which school is stored.
DocumentMap bookWithSchoolToDocument(const Book& book) {
    DocumentMap data = bookToDocument(book);
    data.set(QStringLiteral("schoolId"), book.schoolId);
    return data;
}

// The texts a search looks in, which is why "tagore" finds books by their author.
QStringList bookSearchTexts(const Book& book) {
    return {book.title, book.author};
}

// One failure for a record that is missing and for one of another school, so an answer by id does
// not tell the two apart.
const Failure bookNotFound = GenericFailure(QStringLiteral("Book not found"));

// The collection, the failure and the writers are set over whatever the rules given hold, so a
// test states only the options it is about. A test that needs another collection has to change
// form.rules afterwards.
CloudRegisterForm<Book> bookForm(CloudRegisterRules rules = {}) {
    rules.collection = QStringLiteral("books");
    rules.notFound = bookNotFound;
    rules.writers = {AppPermission::libraryManage};
    return {.rules = std::move(rules),
            .fromDocument = bookFromDocument,
            .toDocument = bookToDocument,
            .searchTexts = bookSearchTexts};
}

// The access rules of the application's kind, for the one collection at the top level and under a school's
// document: the school's members whose role holds `libraryViewOwn` read it, those with `libraryManage`
// write it; the platform passes.
TenantAccessRuleTable bookAccessRules() {
    TenantAccessRuleTable table;
    table.rules = {
        TenantAccessRule{.collection = QStringLiteral("books"),
                         .scopeField = QStringLiteral("schoolId"),
                         .readPermissions = {QStringLiteral("libraryViewOwn")},
                         .writePermissions = {QStringLiteral("libraryManage")}},
        underSchoolRow(QStringLiteral("books"), {AppPermission::libraryViewOwn}, {AppPermission::libraryManage})};
    // Each role gets its default permissions by name. The names have to be those the rows above
    // list, and the key is the same role string that registerFor puts into a caller's identity.
    for (UserRole role : allUserRoles()) {
        QSet<QString>& held = table.rolePermissions[userRoleString(role)];
        for (AppPermission permission : UserRolePermissions::defaultPermissions(role))
            held.insert(appPermissionName(permission));
    }
    return table;
}

// Who uses the register: a user of a school (none for a super administrator) and the school in effect.
struct Caller {
    const char* name;
    UserRole role;
    // Goes into the identity that the database's rules judge, while the school in effect goes to
    // the register alone. The two differ for a platform user who previews a school.
    std::optional<QString> school;
    std::optional<QString> schoolInEffect;
};

const Caller librarianOfA{"librarian of A", UserRole::librarian, QStringLiteral("school-a"),
                          QStringLiteral("school-a")};
// Reads the school's books but does not hold libraryManage, so the writes tried as this caller are
// refused.
const Caller teacherOfA{"teacher of A", UserRole::teacher, QStringLiteral("school-a"), QStringLiteral("school-a")};
const Caller platformWithoutSchool{"super administrator", UserRole::superAdmin, std::nullopt, std::nullopt};
const Caller platformPreviewingA{"super administrator previewing A", UserRole::superAdmin, std::nullopt,
                                 QStringLiteral("school-a")};
const Caller platformPreviewingB{"super administrator previewing B", UserRole::superAdmin, std::nullopt,
                                 QStringLiteral("school-b")};

// Stored before each test: two books of school A (one archived), one of school B, one without a school.
class CloudRegisterOverRules : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    void SetUp() override {
        // The backend's clock stands still, so the times it writes do not depend on when a test
        // runs.
        backend_ =
            GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'700'000'000'000'000); });
        // A fatal failure in SetUp keeps GoogleTest from running the test's body, so the tests can
        // use backend_ without a check of their own.
        ASSERT_TRUE(backend_);
        backend_->setAccessRules(tenantAccessRulesFor(backend_, bookAccessRules()));
        store("a1", "Gitanjali", "Tagore", "school-a");
        store("a2", "Godan", "Premchand", "school-a", true);
        store("b1", "Malgudi Days", "Narayan", "school-b");
        // The empty school is what a list selects when no school is in effect.
        store("e1", "Panchatantra", "Vishnu Sharma", "");
    }

    void store(const QString& id, const QString& title, const QString& author, const QString& school,
               bool archived = false) {
        // Written as the service, so a test can lay out records its caller may not reach. No
        // createdAt or updatedAt is stored, which lets a later test look for stamps that should
        // not appear.
        ASSERT_TRUE(service().collection("books").doc(id).set(
            DocumentMap{{"title", title}, {"author", author}, {"schoolId", school}, {"archived", archived}}));
    }

    // The register as `caller` uses it, with the rules given, opened on `school` where one is named.
    CloudRegister<Book> registerFor(const Caller& caller, CloudRegisterForm<Book> form = bookForm(),
                                    std::optional<QString> school = std::nullopt) {
        // user_ and school_ are replaced at each call, and the register's access sources read them
        // when asked. A register built earlier therefore acts under the latest caller, so finish
        // with one caller's register before building the next one's.
        user_ = AppUser{.uid = QStringLiteral("u-") + caller.name, .role = caller.role, .schoolId = caller.school};
        school_ = caller.schoolInEffect;
        const CallerIdentity identity{user_->uid, userRoleString(caller.role), caller.school.value_or(QString())};
        return CloudRegister<Book>(DocumentDatabase(backend_, identity),
                                   RegisterAccessSources{[this] { return user_; }, [this] { return school_; }},
                                   std::move(form), std::move(school));
    }

    // A view of the store apart from the caller under test, to lay out records and to inspect them
    // afterwards.
    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }

    // Every stored book as id: its fields, to see that a refused write changed nothing.
    QStringList storedBooks(const QString& collection = QStringLiteral("books")) const {
        // Each entry is the id and the JSON of all the fields, so a field changed, added or
        // removed shows when two such lists are compared.
        auto all = service().collection(collection).get();
        if (!all) return {"error"};
        QStringList books;
        for (const DocumentSnapshot& document : *all)
            books << document.id() + ": " + QString::fromStdString(documentMapToJson(document.data()).dump());
        return books;
    }

    // Gives the ids, or a single "failure: " entry with the message, so a table can expect either
    // in one type.
    static QStringList idsOf(const FailureOr<std::vector<Book>>& list) {
        if (!list) return {"failure: " + list.failure().message};
        QStringList ids;
        for (const Book& book : *list)
            ids << book.id;
        return ids;
    }

    testing::TemporaryFolder folder_;
    std::shared_ptr<DocumentDatabaseBackend> backend_;
    std::optional<AppUser> user_;
    std::optional<QString> school_;
};

TEST_P(CloudRegisterOverRules, AListHoldsTheSchoolInEffectsRecordsOfTheArchivedFlag) {
    struct Case {
        const Caller& caller;
        bool archived;
        QStringList ids;
    };
    // Book a2 is the archived one, so each list shows one of school A's two. The super
    // administrator without a school in effect gets e1, the record with an empty school, and not
    // the books of all schools.
    const Case cases[] = {
        {librarianOfA, false, {"a1"}},        {librarianOfA, true, {"a2"}},           {teacherOfA, false, {"a1"}},
        {platformPreviewingB, false, {"b1"}}, {platformWithoutSchool, false, {"e1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caller.name) + (c.archived ? ", archived" : ""));
        EXPECT_EQ(idsOf(registerFor(c.caller).list({.archived = c.archived})), c.ids);
    }

    CloudRegisterRules unarchivable;
    unarchivable.archivable = false;
    EXPECT_EQ(idsOf(registerFor(librarianOfA, bookForm(unarchivable)).list()), QStringList({"a1", "a2"}))
        << "a register without the flag lists every record of the school";
    // Narayan's book is school B's and no school is in effect. The default scope would look among
    // records with an empty school and find none by Narayan, so b1 in the list shows that no
    // school filter was added.
    CloudRegisterRules byQuery;
    byQuery.listScope = ListScope::queryFilters;
    EXPECT_EQ(idsOf(registerFor(platformWithoutSchool, bookForm(byQuery))
                        .list({.equalTo = {{QStringLiteral("author"), DocumentValue(QStringLiteral("Narayan"))}}})),
              QStringList({"b1"}))
        << "a register scoped by its queries lists what their filters select";
}

TEST_P(CloudRegisterOverRules, AReadByIdChecksTheStoredSchoolAsTheRowSays) {
    struct Case {
        const char* name;
        ByIdSchoolCheck check;
        const Caller& caller;
        const char* id;
        // The title read, or the failure's message.
        QString outcome;
    };
    // A marker for the table and not a message. For it the test checks the failure's kind and
    // looks for the word "permission", as the exact wording is the database's.
    const QString denied = QStringLiteral("refused by the rules");
    // Book b1 is read under all three checks. schoolInEffect hides it while another school is in
    // effect and reaches it when none is. accessRules leaves the answer to the database, which
    // lets the platform through. sameAsLists hides it without a school in effect, because a list
    // would then hold only records with an empty school.
    const Case cases[] = {
        {"own school", ByIdSchoolCheck::schoolInEffect, librarianOfA, "a1", "Gitanjali"},
        {"missing", ByIdSchoolCheck::schoolInEffect, librarianOfA, "zz", "Book not found"},
        {"another school, which the rules refuse, reads as missing", ByIdSchoolCheck::schoolInEffect, librarianOfA,
         "b1", "Book not found"},
        {"previewed school, another's record", ByIdSchoolCheck::schoolInEffect, platformPreviewingA, "b1",
         "Book not found"},
        {"no school in effect reaches every school", ByIdSchoolCheck::schoolInEffect, platformWithoutSchool, "b1",
         "Malgudi Days"},
        {"left to the rules, which let the platform in", ByIdSchoolCheck::accessRules, platformPreviewingA, "b1",
         "Malgudi Days"},
        {"left to the rules, which refuse another school", ByIdSchoolCheck::accessRules, librarianOfA, "b1", denied},
        {"as the lists: a school's record without one", ByIdSchoolCheck::sameAsLists, platformWithoutSchool, "b1",
         "Book not found"},
        {"as the lists: a record without a school", ByIdSchoolCheck::sameAsLists, platformWithoutSchool, "e1",
         "Panchatantra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudRegisterRules rules;
        rules.byIdSchoolCheck = c.check;
        const FailureOr<Book> read = registerFor(c.caller, bookForm(rules)).byId(c.id);
        if (c.outcome == denied) {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.failure().kind, Failure::Kind::server);
            EXPECT_TRUE(read.failure().message.contains(QStringLiteral("permission"), Qt::CaseInsensitive))
                << read.failure().message.toStdString();
        } else {
            EXPECT_EQ(read ? read->title : read.failure().message, c.outcome);
        }
    }
}

TEST_P(CloudRegisterOverRules, ARefusedWriteWritesNothing) {
    struct Case {
        const char* name;
        const Caller& caller;
        // Results are reduced to FailureOr<void> so that all kinds of write fit one table. The
        // create and update entries take the failure without asking for success first, so they
        // suit only calls that are expected to fail.
        std::function<FailureOr<void>(const CloudRegister<Book>&)> write;
        QString refusal;
    };
    const QString noPermission = QStringLiteral("Permission denied: libraryManage");
    // An edit of school B's book, tried below by callers for whom school A is in effect.
    const Book edited{"b1", "Swami and Friends", "Narayan", "school-b"};
    const Case cases[] = {
        {"create without the permission", teacherOfA,
         [](const CloudRegister<Book>& books) { return FailureOr<void>(books.create({}).failure()); }, noPermission},
        {"update without the permission", teacherOfA,
         [&](const CloudRegister<Book>& books) { return FailureOr<void>(books.update(edited).failure()); },
         noPermission},
        {"archive without the permission", teacherOfA,
         [](const CloudRegister<Book>& books) { return books.setArchived("a1", true); }, noPermission},
        {"delete without the permission", teacherOfA,
         [](const CloudRegister<Book>& books) { return books.remove("a1"); }, noPermission},
        {"bulk without the permission", teacherOfA,
         [](const CloudRegister<Book>& books) {
             return books.bulk({"a1", "a2"}, BulkWrite::remove);
         },
         noPermission},
        {"update of another school's record", platformPreviewingA,
         [&](const CloudRegister<Book>& books) { return FailureOr<void>(books.update(edited).failure()); },
         "Book not found"},
        {"update of a record the rules refuse", librarianOfA,
         [&](const CloudRegister<Book>& books) { return FailureOr<void>(books.update(edited).failure()); },
         "Book not found"},
        {"bulk with one record of another school", platformPreviewingA,
         [](const CloudRegister<Book>& books) {
             // Book a1 is in reach and b1 is not. The store has to be unchanged afterwards, so a1
             // stays unarchived too: a bulk write is done for all its records or for none.
             return books.bulk({"a1", "b1"}, BulkWrite::archive);
         },
         "Book not found"},
        {"create without a school in effect", platformWithoutSchool,
         [](const CloudRegister<Book>& books) { return FailureOr<void>(books.create({}).failure()); },
         "No school in effect"},
    };
    // Taken once, so each case is compared with the state before the whole table.
    const QStringList before = storedBooks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FailureOr<void> written = c.write(registerFor(c.caller));
        ASSERT_FALSE(written);
        EXPECT_EQ(written.failure().message, c.refusal);
        EXPECT_EQ(storedBooks(), before);
    }
}

// A form without a document codec is of a register whose feature writes the records itself: the register's
// own writes fail and store nothing, rather than reaching for a codec that is not there.
TEST_P(CloudRegisterOverRules, ARegisterWithoutItsDocumentFormWritesNothing) {
    CloudRegisterForm<Book> readOnly = bookForm();
    // Only the encoder is taken away. The decoder stays, which is why the read at the end still
    // works.
    readOnly.toDocument = nullptr;
    const CloudRegister<Book> books = registerFor(librarianOfA, readOnly);
    const QStringList before = storedBooks();
    const QString refusal = QStringLiteral("This register does not write its records: its feature does");
    // The librarian may write and both records name school A, so neither permission nor school can
    // be the reason for the refusal.
    EXPECT_EQ(books.create(Book{"", "New", "Author", "school-a"}).failure().message, refusal);
    EXPECT_EQ(books.update(Book{"a1", "Renamed", "Author", "school-a"}).failure().message, refusal);
    EXPECT_EQ(storedBooks(), before);
    EXPECT_EQ(books.byId("a1").valueOr(Book{}).title, QStringLiteral("Gitanjali")) << "it still reads";
}

TEST_P(CloudRegisterOverRules, ACreateStoresTheSchoolTheRowNames) {
    struct Case {
        const char* name;
        SchoolOnCreate school;
        const Caller& caller;
        QString stored;
    };
    // The record created below names school-b in each case. The second row stores the empty school
    // all the same, so the register's value wins over the codec's. The third stores school-b while
    // school A is in effect, so there the record's value wins.
    const Case cases[] = {
        {"the school in effect", SchoolOnCreate::inEffectRequired, platformPreviewingB, "school-b"},
        {"the empty school without one", SchoolOnCreate::inEffectOrEmpty, platformWithoutSchool, ""},
        {"the record's own", SchoolOnCreate::fromRecord, platformPreviewingA, "school-b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudRegisterRules rules;
        rules.schoolOnCreate = c.school;
        CloudRegisterForm<Book> form = bookForm(rules);
        form.toDocument = bookWithSchoolToDocument;
        form.schoolOfRecord = &Book::schoolId;
        const auto created = registerFor(c.caller, form).create({"", "Kabuliwala", "Tagore", "school-b"});
        ASSERT_TRUE(created) << created.failure().message.toStdString();
        // Read back from the store, because the record that create returns would not prove which
        // school was written.
        auto stored = service().collection("books").doc(created->id).get();
        ASSERT_TRUE(stored && stored->exists());
        EXPECT_EQ(stored->get("schoolId"), DocumentValue(c.stored));
        // The codec writes no time, so this one comes from the register's own stamping.
        EXPECT_TRUE(stored->get("createdAt").isTimestamp());
    }
}

TEST_P(CloudRegisterOverRules, ASearchKeepsRecordsWithTheTextInASearchFieldUpToTheCap) {
    store("a3", "Chokher Bali", "Tagore", "school-a");
    store("a4", "Nirmala", "Premchand", "school-a");
    struct Case {
        std::optional<QString> search;
        std::optional<std::size_t> limit;
        QStringList ids;
    };
    // A search ignores case and looks for a part of the title or author: "TAGORE" finds a1 and a3,
    // "nirm" finds a4. "godan" finds nothing because a2 is archived. The letter "a" is in all
    // three, and the limit of 2 keeps the first two by id. An empty search is no search.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {"a1", "a3", "a4"}}, {QStringLiteral("TAGORE"), std::nullopt, {"a1", "a3"}},
        {QStringLiteral("nirm"), std::nullopt, {"a4"}},   {QStringLiteral("godan"), std::nullopt, {}},
        {QStringLiteral("a"), 2, {"a1", "a3"}},           {QString(), std::nullopt, {"a1", "a3", "a4"}},
    };
    CloudRegisterRules capped;
    capped.listCap = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.value_or("(none)").toStdString());
        const CloudRegister<Book> books = registerFor(librarianOfA);
        EXPECT_EQ(idsOf(books.list({.search = c.search, .limit = c.limit})), c.ids);
        // With the cap of 2 the same search has to give the start of the same list: a1, a3, a4
        // becomes a1, a3, and a single match stays as it is.
        const QStringList cut = c.ids.mid(0, 2);
        EXPECT_EQ(idsOf(registerFor(librarianOfA, bookForm(capped)).list({.search = c.search})), cut)
            << "the row's cap holds whatever the query asks";
    }

    // Book a5 has no title and follows a1, a3 and a4 by id, so it lies beyond the cap of 2.
    ASSERT_TRUE(service().collection("books").doc("a5").set(
        DocumentMap{{"author", "Anonymous"}, {"schoolId", "school-a"}, {"archived", false}}));
    EXPECT_EQ(idsOf(registerFor(librarianOfA, bookForm(capped)).list()),
              QStringList({"failure: A book without a title"}))
        << "a document that does not read fails the list even past the cut";
}

TEST_P(CloudRegisterOverRules, AListReadsInTheRowsOrderAndAsFarAsTheRowSays) {
    store("a3", "Chokher Bali", "Tagore", "school-a");
    store("a4", "Nirmala", "Premchand", "school-a");
    // Stored after the others in id order, and without the title every book reads with.
    ASSERT_TRUE(service().collection("books").doc("a5").set(
        DocumentMap{{"author", "Premchand"}, {"schoolId", "school-a"}, {"archived", false}}));
    struct Case {
        const char* name;
        std::function<void(CloudRegisterRules&)> row;
        std::optional<QString> search;
        QStringList ids;
    };
    // Under a plain cap the rest of the list is still read, and an unreadable document beyond the
    // cut fails it. cutStopsReading ends the reading as soon as two records are kept.
    const auto cutAtTwoStopping = [](CloudRegisterRules& rules) {
        rules.listCap = 2;
        rules.cutStopsReading = true;
    };
    // Books a1 and a3 fill the cut before a5 is reached, and the search for "tagore" keeps the
    // same two. "premchand" keeps only a4 of the readable books, so reading goes on to a5 and
    // fails there.
    const Case cases[] = {
        {"a cut that stops reading leaves the last document unread", cutAtTwoStopping, std::nullopt, {"a1", "a3"}},
        {"as does a search that fills the cut first", cutAtTwoStopping, QStringLiteral("tagore"), {"a1", "a3"}},
        {"a search that does not fill it reads the last document",
         cutAtTwoStopping,
         QStringLiteral("premchand"),
         {"failure: A book without a title"}},
        {"an unreadable document left out",
         [](CloudRegisterRules& rules) { rules.skipUnreadable = true; },
         std::nullopt,
         {"a1", "a3", "a4"}},
        {"ordered by a field, leaving out a document without it",
         [](CloudRegisterRules& rules) {
             // Titles in descending order are Nirmala, Gitanjali, Chokher Bali, so a4, a1, a3. The
             // query leaves out a5 for want of the field, and so nothing is left that could fail
             // to read.
             rules.orderBy = CloudRegisterOrder{QStringLiteral("title"), Query::Direction::descending};
         },
         std::nullopt,
         {"a4", "a1", "a3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudRegisterRules rules;
        c.row(rules);
        EXPECT_EQ(idsOf(registerFor(librarianOfA, bookForm(rules)).list({.search = c.search})), c.ids);
    }
}

TEST_P(CloudRegisterOverRules, ARegisterOfSchoolsKnowsTheSchoolByTheDocumentsId) {
    store("school-a", "Register of school A", "Clerk", "");
    CloudRegisterRules rules;
    // The document's id takes the place of the schoolId field. The document "school-a" is in reach
    // while school A is in effect, though its field is empty, and a1 is not, though its field
    // names school A.
    rules.schoolIsDocumentId = true;
    const CloudRegister<Book> books = registerFor(platformPreviewingA, bookForm(rules));
    EXPECT_EQ(books.byId("school-a").valueOr(Book{}).title, QStringLiteral("Register of school A"));
    EXPECT_EQ(books.byId("a1").failure(), bookNotFound) << "its school field does not count";
    EXPECT_EQ(books.remove("a1").failure(), bookNotFound);
}

TEST_P(CloudRegisterOverRules, ARecordOfTheSchoolInEffectIsWrittenWithItsOwnSchool) {
    struct Case {
        const char* name;
        const Caller& caller;
        // False leaves schoolOfRecord unset, so the register has nothing to compare with the
        // school in effect, and the record's school-b is stored as it stands.
        bool formNamesTheSchool;
        Book book;
        // The stored school, or the failure's message.
        QString outcome;
    };
    const Case cases[] = {
        {"a record of the school in effect",
         platformPreviewingA,
         true,
         {"", "Kabuliwala", "Tagore", "school-a"},
         "school-a"},
        {"a record of another school",
         platformPreviewingA,
         true,
         {"", "Kabuliwala", "Tagore", "school-b"},
         "Book not found"},
        {"an update to another school",
         platformPreviewingA,
         true,
         {"a1", "Gitanjali", "Tagore", "school-b"},
         "Book not found"},
        {"any school without one in effect", platformWithoutSchool, true, {"", "Kabuliwala", "Tagore", ""}, ""},
        {"a record without a school field is not checked",
         platformPreviewingA,
         false,
         {"", "Kabuliwala", "Tagore", "school-b"},
         "school-b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudRegisterRules rules;
        // The record keeps its own school, but where a school is in effect it has to be that one.
        // Without one in effect there is nothing to compare, and the record's school is stored as
        // given.
        rules.schoolOnCreate = SchoolOnCreate::fromRecordOfSchoolInEffect;
        CloudRegisterForm<Book> form = bookForm(rules);
        form.toDocument = bookWithSchoolToDocument;
        if (c.formNamesTheSchool) form.schoolOfRecord = &Book::schoolId;
        const CloudRegister<Book> books = registerFor(c.caller, form);
        // An empty id marks a new record, so one table serves both create and update.
        const FailureOr<Book> written = c.book.id.isEmpty() ? books.create(c.book) : books.update(c.book);
        if (!written) {
            EXPECT_EQ(written.failure().message, c.outcome);
            continue;
        }
        auto stored = service().collection("books").doc(written->id).get();
        ASSERT_TRUE(stored && stored->exists());
        EXPECT_EQ(stored->get("schoolId"), DocumentValue(c.outcome));
    }
    // The refused update tried to move a1 to school B; the stored book must still be school A's.
    EXPECT_EQ(service().collection("books").doc("a1").get()->get("schoolId"), DocumentValue("school-a"));
}

TEST_P(CloudRegisterOverRules, ARegisterWithoutTimesOfItsOwnStampsNone) {
    CloudRegisterRules rules;
    rules.stampsTimes = false;
    const CloudRegister<Book> books = registerFor(librarianOfA, bookForm(rules));
    const FailureOr<Book> created = books.create({"", "Kabuliwala", "Tagore", ""});
    ASSERT_TRUE(created);
    // Update, the archive flag and the bulk write are tried as well as create, since none of these
    // ways of writing may leave a time behind.
    ASSERT_TRUE(books.update({"a1", "Gitanjali", "Rabindranath Tagore", ""}));
    // Book a2 starts archived: it is restored here and archived again by the bulk write, so both
    // calls really change it.
    ASSERT_TRUE(books.setArchived("a2", false));
    ASSERT_TRUE(books.bulk({"a2"}, BulkWrite::archive));
    for (const QString& id : {created->id, QStringLiteral("a1"), QStringLiteral("a2")}) {
        SCOPED_TRACE(id.toStdString());
        auto stored = service().collection("books").doc(id).get();
        ASSERT_TRUE(stored && stored->exists());
        EXPECT_FALSE(stored->contains("createdAt"));
        EXPECT_FALSE(stored->contains("updatedAt"));
    }
}

TEST_P(CloudRegisterOverRules, AFailureCarriesItsOperationsPrefix) {
    ASSERT_TRUE(service().collection("books").doc("a5").set(
        DocumentMap{{"author", "Anonymous"}, {"schoolId", "school-a"}, {"archived", false}}));
    struct Case {
        const char* name;
        const Caller& caller;
        std::function<FailureOr<void>(const CloudRegister<Book>&)> operation;
        QString failure;
    };
    // Drops the value of a result and keeps its success or failure, so operations of different
    // result types fit one table.
    const auto failureOnly = [](const auto& result) { return result ? FailureOr<void>() : result.failure(); };
    const Case cases[] = {
        {"a list with an unreadable document", librarianOfA,
         [&](const CloudRegister<Book>& books) { return failureOnly(books.list()); },
         "Failed to list books: A book without a title"},
        {"a create without the permission", teacherOfA,
         [&](const CloudRegister<Book>& books) { return failureOnly(books.create({})); },
         "Failed to add a book: Permission denied: libraryManage"},
        {"an update of a missing record", librarianOfA,
         [&](const CloudRegister<Book>& books) {
             return failureOnly(books.update({"zz", "T", "A", ""}));
         },
         "Failed to change a book: not-found"},
        {"a delete of another school's record", platformPreviewingA,
         [](const CloudRegister<Book>& books) { return books.remove("b1"); },
         "Failed to remove a book: Book not found"},
        {"a delete that succeeds", librarianOfA, [](const CloudRegister<Book>& books) { return books.remove("a1"); },
         ""},
    };
    CloudRegisterRules rules;
    rules.failurePrefixes = {.list = QStringLiteral("Failed to list books: "),
                             .create = QStringLiteral("Failed to add a book: "),
                             .update = QStringLiteral("Failed to change a book: "),
                             .remove = QStringLiteral("Failed to remove a book: ")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FailureOr<void> result = c.operation(registerFor(c.caller, bookForm(rules)));
        // An empty text marks the case that has to succeed.
        if (c.failure.isEmpty()) {
            EXPECT_TRUE(result) << result.failure().message.toStdString();
            continue;
        }
        ASSERT_FALSE(result);
        // All four failures here become kind unknown once prefixed, whatever caused them; the
        // cause remains only in the message.
        EXPECT_EQ(result.failure().kind, Failure::Kind::unknown);
        // Only the start is compared, because the database may add words of its own after
        // "not-found".
        EXPECT_TRUE(result.failure().message.startsWith(c.failure)) << result.failure().message.toStdString();
    }
}

TEST_P(CloudRegisterOverRules, WritesLeftToTheAccessRulesCheckNoPermissionOfTheRegister) {
    CloudRegisterRules rules;
    // The register no longer asks for libraryManage, so the teacher's delete reaches the database
    // and is refused there. The message shows which layer spoke: "permission-denied" is the
    // database's, "Permission denied: libraryManage" the register's.
    rules.checksWriters = false;
    const QStringList before = storedBooks();
    const FailureOr<void> removed = registerFor(teacherOfA, bookForm(rules)).remove("a1");
    ASSERT_FALSE(removed);
    EXPECT_TRUE(removed.failure().message.contains(QStringLiteral("permission-denied")))
        << "the database refuses, not the register: " << removed.failure().message.toStdString();
    EXPECT_EQ(storedBooks(), before);
    // The same register rules let the librarian's delete through, so access now rests on the
    // database's rules alone.
    EXPECT_TRUE(registerFor(librarianOfA, bookForm(rules)).remove("a1"));
}

TEST_P(CloudRegisterOverRules, ACreatedRecordCanReadAsItsCodecWroteIt) {
    CloudRegisterRules rules;
    rules.written = WrittenRecord::createdAsEncoded;
    CloudRegisterForm<Book> form = bookForm(rules);
    // The decoder that createdAsEncoded reads the new record through; bookForm leaves it unset.
    form.fromData = bookFromData;
    const CloudRegister<Book> books = registerFor(librarianOfA, form);
    // The codec stores no school, so the record read back has none.
    const FailureOr<Book> created = books.create({"", "Kabuliwala", "Tagore", "school-b"});
    ASSERT_TRUE(created);
    EXPECT_FALSE(created->id.isEmpty());
    EXPECT_EQ(*created, (Book{created->id, "Kabuliwala", "Tagore", ""}));
    // Names school-b although a1 is school A's. The codec drops the school, so getting this record
    // back whole shows that an update does not take the way through fromData.
    const Book edited{"a1", "Gitanjali", "Tagore", "school-b"};
    EXPECT_EQ(books.update(edited).valueOr(Book{}), edited) << "an update gives the record as given";
}

TEST_P(CloudRegisterOverRules, ArchivingMovesRecordsBetweenTheLists) {
    const CloudRegister<Book> books = registerFor(librarianOfA);
    ASSERT_TRUE(books.setArchived("a1", true));
    // Book a1 was the only one of school A not archived, so the plain list is now empty, which is
    // a success and not a failure.
    EXPECT_EQ(idsOf(books.list()), QStringList());
    EXPECT_EQ(idsOf(books.list({.archived = true})), QStringList({"a1", "a2"}));

    ASSERT_TRUE(books.bulk({"a1", "a2"}, BulkWrite::restore));
    EXPECT_EQ(idsOf(books.list()), QStringList({"a1", "a2"}));
    EXPECT_TRUE(books.bulk({}, BulkWrite::archive)) << "an empty bulk succeeds";

    ASSERT_TRUE(books.bulk({"a2"}, BulkWrite::remove));
    EXPECT_EQ(books.byId("a2").failure(), bookNotFound);
}

// A register of a collection the desks download: each delete leaves its deletion log entry in the same
// commit, also a bulk one of more records than one batch holds with their entries.
TEST_P(CloudRegisterOverRules, DeletesOfACollectionTheDesksDownloadLeaveTheirLogEntries) {
    TenantAccessRuleTable table = bookAccessRules();
    // The front row is the one for top-level books, so students gets the same school field and the
    // same permissions.
    TenantAccessRule students = table.rules.front();
    students.collection = QStringLiteral("students");
    // Access to a log entry follows the collection that its field names, so the librarian, who may
    // write students, may also write the entries about them.
    TenantAccessRule log{.collection = QStringLiteral("deletion_log"),
                         .scopeField = QStringLiteral("schoolId"),
                         .read = TenantReadAccess::asNamedCollection,
                         .write = TenantWriteAccess::asNamedCollection,
                         .namedCollectionField = deletionLogFields::collection};
    table.rules.push_back(students);
    table.rules.push_back(log);
    backend_->setAccessRules(tenantAccessRulesFor(backend_, table));
    // With a log entry for each delete, 300 records make 600 writes.
    constexpr int bulkCount = 300;
    QStringList bulkIds;
    // Runs from 0 to 300 inclusive: s0 is kept for the single delete, and s1 to s300 go into the
    // bulk one. That makes 301 records and so 301 log entries.
    for (int n = 0; n <= bulkCount; ++n) {
        const QString id = QStringLiteral("s%1").arg(n);
        ASSERT_TRUE(service().collection("students").doc(id).set({{"title", id}, {"schoolId", "school-a"}}));
        if (n > 0) bulkIds << id;
    }
    CloudRegisterRules rules;
    // The students are stored without an archived field, so this register has to do without the
    // flag.
    rules.archivable = false;
    CloudRegisterForm<Book> form = bookForm(rules);
    form.rules.collection = QStringLiteral("students");
    const CloudRegister<Book> register_ = registerFor(librarianOfA, form);

    ASSERT_TRUE(register_.remove("s0"));
    ASSERT_TRUE(register_.bulk(bulkIds, BulkWrite::remove));
    EXPECT_TRUE(service().collection("students").get()->isEmpty());
    const auto entries = service().collection("deletion_log").get();
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), bulkCount + 1);
    // An entry is found by school, collection and record id, so the entry of one delete can be
    // looked up without a search.
    const auto first = deletionLogEntry(service(), "school-a", "students", "s0").get();
    ASSERT_TRUE(first && first->exists());
    // The uid that registerFor builds from "u-" and the caller's name.
    EXPECT_EQ(first->get(deletionLogFields::deletedBy).toText(), "u-librarian of A");
    EXPECT_TRUE(first->get(deletionLogFields::deletedAt).isTimestamp());
}

TEST_P(CloudRegisterOverRules, ARegisterOpenedOnASchoolListsItsRecordsAndReachesNoneByIdOutOfTheSchoolInEffect) {
    // With school A in effect and the register opened on B, two schools are in play: the list goes
    // by B, and single records are judged by A. So b1 is listed here and yet is not found by id
    // further down, and its delete is refused.
    EXPECT_EQ(idsOf(registerFor(platformPreviewingA, bookForm(), QStringLiteral("school-b")).list()),
              QStringList({"b1"}))
        << "the list holds the school it is opened on";
    // The librarian belongs to school A and asks for B's list. The register passes the query on,
    // and it is the database that refuses it.
    const FailureOr<std::vector<Book>> refused =
        registerFor(librarianOfA, bookForm(), QStringLiteral("school-b")).list();
    ASSERT_FALSE(refused) << "the rules keep another school's list from the librarian";
    EXPECT_TRUE(refused.failure().message.contains(QStringLiteral("permission"), Qt::CaseInsensitive));
    const CloudRegister<Book> openedOnB = registerFor(platformPreviewingA, bookForm(), QStringLiteral("school-b"));
    EXPECT_EQ(openedOnB.byId("b1").failure(), bookNotFound) << "by id the school in effect decides";
    EXPECT_EQ(openedOnB.remove("b1").failure(), bookNotFound);
    EXPECT_TRUE(service().collection("books").doc("b1").get()->exists());
}

// A register kept under its school's document ("schools/<school>/books"): the path names the school (the
// stored books have no school field), and a register opened on another school than the one in effect
// reaches none of its records by id, whatever the rules would let the caller do.
TEST_P(CloudRegisterOverRules, ARegisterKeptUnderItsSchoolsDocumentReachesTheSchoolInEffectsRecordsById) {
    const auto shelf = [this](const QString& school) {
        return service().collection(QStringLiteral("schools")).doc(school).collection(QStringLiteral("books"));
    };
    ASSERT_TRUE(shelf("school-a").doc("s1").set({{"title", "Gitanjali"}, {"author", "Tagore"}}));
    ASSERT_TRUE(shelf("school-b").doc("s2").set({{"title", "Malgudi Days"}, {"author", "Narayan"}}));
    CloudRegisterRules rules;
    rules.place = CollectionPlace::underSchoolDocument;
    // The shelved books carry no archived field, so the list must not filter by it.
    rules.archivable = false;
    const CloudRegisterForm<Book> form = bookForm(rules);
    // Both shelves in one list, A's books first. The comparison with before.mid(1) further down
    // relies on school A holding exactly one book at the start.
    const auto storedShelves = [this] {
        return storedBooks("schools/school-a/books") + storedBooks("schools/school-b/books");
    };
    const QStringList before = storedShelves();

    struct Case {
        const char* name;
        const Caller& caller;
        // Without a value the register is opened on the school in effect.
        std::optional<QString> openedOn;
        std::function<QString(const CloudRegister<Book>&)> operation;
        QString outcome;
    };
    // Makes a table operation that reads one id and gives the title or the failure's message. The
    // pointer kept in the lambda is to a string literal, so it stays valid.
    const auto title = [](const char* id) {
        return [id](const CloudRegister<Book>& books) {
            const FailureOr<Book> read = books.byId(id);
            return read ? read->title : read.failure().message;
        };
    };
    // Gives "written" for a success, so reads and writes share one text outcome.
    const auto outcomeOf = [](const auto& written) {
        return written ? QStringLiteral("written") : written.failure().message;
    };
    const Book edited{"s2", "Swami and Friends", "Narayan", "school-b"};
    // While A is in effect and shelf B is opened, the list comes back but no single record of B
    // can be read or written. Without a school in effect s2 is in reach. schoolInReach gives a
    // feature that writes its own documents the same check, to be made before its write.
    const Case cases[] = {
        {"the list reads the school's collection whole", librarianOfA, std::nullopt,
         [](const auto& books) { return idsOf(books.list()).join(','); }, "s1"},
        {"the platform lists the school it opens", platformPreviewingA, QStringLiteral("school-b"),
         [](const auto& books) { return idsOf(books.list()).join(','); }, "s2"},
        {"a record of the school in effect", librarianOfA, std::nullopt, title("s1"), "Gitanjali"},
        {"a missing record", librarianOfA, std::nullopt, title("s2"), "Book not found"},
        {"another school's record", platformPreviewingA, QStringLiteral("school-b"), title("s2"), "Book not found"},
        {"every school without one in effect", platformWithoutSchool, QStringLiteral("school-b"), title("s2"),
         "Malgudi Days"},
        {"an update of another school's record", platformPreviewingA, QStringLiteral("school-b"),
         [&](const auto& books) { return outcomeOf(books.update(edited)); }, "Book not found"},
        {"a replace of another school's record", platformPreviewingA, QStringLiteral("school-b"),
         [&](const auto& books) { return outcomeOf(books.replace(edited)); }, "Book not found"},
        {"a create in another school", platformPreviewingA, QStringLiteral("school-b"),
         [&](const auto& books) { return outcomeOf(books.create(edited)); }, "Book not found"},
        {"a delete of another school's record", platformPreviewingA, QStringLiteral("school-b"),
         [&](const auto& books) { return outcomeOf(books.remove("s2")); }, "Book not found"},
        {"the feature's own write checks it first", platformPreviewingA, QStringLiteral("school-b"),
         [&](const auto& books) { return outcomeOf(books.documents().schoolInReach()); }, "Book not found"},
        {"and passes in the school in effect", platformPreviewingA, QStringLiteral("school-a"),
         [&](const auto& books) { return outcomeOf(books.documents().schoolInReach()); }, "written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.operation(registerFor(c.caller, form, c.openedOn)), c.outcome);
        // Holds for the case that answers "written" too, because schoolInReach only checks and
        // stores nothing.
        EXPECT_EQ(storedShelves(), before);
    }

    const CloudRegister<Book> ownShelf = registerFor(librarianOfA, form);
    // A replace also stores a record that is not there yet, under the id given. The record names
    // no school, and the register adds the one in effect, as the last check of this test shows.
    ASSERT_TRUE(ownShelf.replace({"s3", "Godan", "Premchand", ""}));
    ASSERT_TRUE(ownShelf.remove("s1"));
    EXPECT_EQ(idsOf(ownShelf.list()), QStringList({"s3"}));
    EXPECT_EQ(storedBooks("schools/school-b/books"), before.mid(1)) << "school B's shelf is untouched";
    EXPECT_EQ(service().collection("schools/school-a/books").doc("s3").get()->get("schoolId"),
              DocumentValue("school-a"));
}

TEST_P(CloudRegisterOverRules, AReplaceWritesTheWholeRecordOverNoneOfAnotherSchool) {
    struct Case {
        const char* name;
        const Caller& caller;
        SchoolOnCreate school;
        Book book;
        // The stored school, or the failure's message.
        QString outcome;
    };
    // Book b1 is refused in two ways with one answer. The platform may read it, so the register
    // has to compare the schools itself. The librarian may not, and the database's refusal is
    // turned into the same "Book not found".
    const Case cases[] = {
        {"the school's own record, written whole",
         librarianOfA,
         SchoolOnCreate::inEffectRequired,
         {"a1", "Gitanjali", "Rabindranath Tagore", ""},
         "school-a"},
        {"over another school's record the rules let the caller read",
         platformPreviewingA,
         SchoolOnCreate::inEffectRequired,
         {"b1", "Swami and Friends", "Narayan", ""},
         "Book not found"},
        {"over another school's record the rules refuse",
         librarianOfA,
         SchoolOnCreate::inEffectRequired,
         {"b1", "Swami and Friends", "Narayan", ""},
         "Book not found"},
        {"a new record of another school",
         platformPreviewingA,
         SchoolOnCreate::fromRecordOfSchoolInEffect,
         {"n1", "Kabuliwala", "Tagore", "school-b"},
         "Book not found"},
        {"a new record of the school in effect, its own school written",
         platformPreviewingA,
         SchoolOnCreate::fromRecordOfSchoolInEffect,
         {"n1", "Kabuliwala", "Tagore", "school-a"},
         "school-a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudRegisterRules rules;
        rules.schoolOnCreate = c.school;
        CloudRegisterForm<Book> form = bookForm(rules);
        form.toDocument = bookWithSchoolToDocument;
        form.schoolOfRecord = &Book::schoolId;
        // Goes back to the codec without a school unless the record's own school is to be stored,
        // so the school-a on the replaced a1 can only come from the register.
        if (c.school != SchoolOnCreate::fromRecordOfSchoolInEffect) form.toDocument = bookToDocument;
        // Taken anew for each case, since the replaces that succeed change the store.
        const QStringList before = storedBooks();
        const FailureOr<void> written = registerFor(c.caller, form).replace(c.book);
        if (!written) {
            EXPECT_EQ(written.failure().message, c.outcome);
            EXPECT_EQ(storedBooks(), before);
            continue;
        }
        auto stored = service().collection("books").doc(c.book.id).get();
        ASSERT_TRUE(stored && stored->exists());
        EXPECT_EQ(stored->get("schoolId"), DocumentValue(c.outcome));
        EXPECT_EQ(stored->get("author"), DocumentValue(c.book.author));
        // Book a1 was stored with an archived field. A merge would have kept it, so its absence
        // shows that the old document was replaced.
        EXPECT_FALSE(stored->contains("archived")) << "the whole document is the record's";
    }
}

TEST_P(CloudRegisterOverRules, PagesReadTheListInIdOrderAfterARecordThatIsStillThere) {
    // Stored against the order of the ids, so pages in id order cannot be the order of storing.
    store("a4", "Nirmala", "Premchand", "school-a");
    store("a3", "Chokher Bali", "Tagore", "school-a");
    const CloudRegister<Book> books = registerFor(librarianOfA);
    // Keeps three outcomes apart: a failure, "gone" when the record to go on after no longer
    // exists, and a page, which may be empty.
    const auto ids = [](const FailureOr<std::optional<std::vector<Book>>>& page) {
        if (!page) return QStringList{"failure: " + page.failure().message};
        if (!*page) return QStringList{"gone"};
        QStringList listed;
        for (const Book& book : **page)
            listed << book.id;
        return listed;
    };
    // Pages of two over a1, a3 and a4: the first is full, the second holds a4 alone, and the third
    // is empty, which is the end. No record is called zz, and that answer must not be taken for
    // the end of the list.
    EXPECT_EQ(ids(books.pageAfter(std::nullopt, 2)), QStringList({"a1", "a3"}));
    EXPECT_EQ(ids(books.pageAfter(QStringLiteral("a3"), 2)), QStringList({"a4"}));
    EXPECT_EQ(ids(books.pageAfter(QStringLiteral("a4"), 2)), QStringList());
    EXPECT_EQ(ids(books.pageAfter(QStringLiteral("zz"), 2)), QStringList({"gone"}));
    EXPECT_EQ(ids(books.pageAfter(std::nullopt, 5, {.archived = true})), QStringList({"a2"}));

    ASSERT_TRUE(service().collection("books").doc("a5").set(
        DocumentMap{{"author", "Anonymous"}, {"schoolId", "school-a"}, {"archived", false}}));
    // Book a5 now follows a4 and has no title, so it fails the page. With skipUnreadable it is
    // left out, and the page is empty as it was before a5 was stored.
    EXPECT_EQ(ids(books.pageAfter(QStringLiteral("a4"), 2)), QStringList({"failure: A book without a title"}));
    CloudRegisterRules skipping;
    skipping.skipUnreadable = true;
    EXPECT_EQ(ids(registerFor(librarianOfA, bookForm(skipping)).pageAfter(QStringLiteral("a4"), 2)), QStringList());
}

// Both backends run the same tests, so the two have to agree on order, refusals and what is
// stored.
INSTANTIATE_TEST_SUITE_P(Backends, CloudRegisterOverRules,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
