/*
 * Checks what an administrator's tool may write to the cloud: a document against its collection's
 * record form and the records it refers to, and an account against the school's record with the
 * same id. Both helpers return nothing when the write is accepted and the reason for the refusal
 * otherwise. The records live in an in-memory database filled by SetUp(), while the checks are
 * made from the program's own collection specs, so a change to those specs can change the results
 * here.
 */
#include "app/shell/cloud_admin_checks.h"

#include "app/shell/collection_specs.h"
#include "document_database/memory_document_database.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// A cloud of school s1 with one student and one fee structure, a teacher and a staff member, and a
// student of school s2.
class CloudAdminChecksTest : public ::testing::Test {
protected:
    // Each record carries nothing but its schoolId, which is enough for checks that ask whether a
    // record exists and whose it is.
    void SetUp() override {
        const auto put = [&](const char* path, const char* school) {
            ASSERT_TRUE(documents.documentAt(QString::fromLatin1(path))
                            .set(DocumentMap{{QStringLiteral("schoolId"), QString::fromLatin1(school)}}));
        };
        put("students/st-1", "s1");
        put("fee_structures/fs-1", "s1");
        put("teachers/t-1", "s1");
        put("staff/hr-1", "s1");
        put("students/st-9", "s2");
    }

    // The text goes through the tagged JSON reader first, so the check sees the same kind of
    // document map as the database stores. The database is passed along for looking up the records
    // referred to.
    std::optional<QString> document(const char* collection, const char* id, const char* json) const {
        return checks.document(QString::fromLatin1(collection), QString::fromLatin1(id),
                               documentMapFromTaggedJson(DocumentJson::parse(json)), documents);
    }

    std::optional<QString> account(const char* role, const char* school, const char* uid) const {
        return checks.account(QString::fromLatin1(role), QString::fromLatin1(school), QString::fromLatin1(uid),
                              documents);
    }

    DocumentDatabase documents{std::make_shared<MemoryDocumentDatabase>()};
    CloudAdminChecks checks = cloudAdminChecks(collectionSpecs());
};

// A ledger of st-1 with the amounts given; the rest as the program writes it.
std::string ledgerJson(const std::string& amounts, const std::string& student = "st-1") {
    // The amounts are pasted in as the last fields before the closing brace, so they need their
    // own quotes and commas between them but none at the end.
    return R"({"schoolId": "s1", "studentId": ")" + student +
           R"(", "academicYear": "2026-27", "feeStructureId": "fs-1", "status": "pending", )" + amounts + "}";
}

// The figures agree: with nothing paid, discounted or fined, the pending amount is the full 29500.
const std::string goodAmounts =
    R"("totalAmount": 29500, "paidAmount": 0, "pendingAmount": 29500, "discountApplied": 0, "fineApplied": 0)";

struct DocumentCase {
    const char* name;
    std::string json;
    // Empty: the document passes.
    const char* refusal;
};

class CloudAdminDocumentChecks : public CloudAdminChecksTest, public ::testing::WithParamInterface<DocumentCase> {};

// A refusal must name both the cause and the record, here always fee_ledgers/led-x. Only part of
// the text is compared, so the wording around it may change.
TEST_P(CloudAdminDocumentChecks, AFeeLedgerIsWrittenOnlyAsTheProgramReadsIt) {
    const auto why = document("fee_ledgers", "led-x", GetParam().json.c_str());
    if (std::string(GetParam().refusal).empty()) {
        EXPECT_EQ(why, std::nullopt) << why.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->contains(QString::fromUtf8(GetParam().refusal))) << why->toStdString();
    EXPECT_TRUE(why->contains(QStringLiteral("fee_ledgers/led-x"))) << why->toStdString();
}

// The last two cases have good amounts and fail on the student alone: NO-SUCH-ID is not stored at
// all, while st-9 exists but belongs to s2 and the ledger to s1.
INSTANTIATE_TEST_SUITE_P(
    Ledgers, CloudAdminDocumentChecks,
    ::testing::Values(
        DocumentCase{"good", ledgerJson(goodAmounts), ""},
        DocumentCase{"notANumber",
                     ledgerJson(R"("totalAmount": "abc", "paidAmount": 0, "pendingAmount": 0, "discountApplied": 0, )"
                                R"("fineApplied": 0)"),
                     "totalAmount"},
        DocumentCase{"negative",
                     ledgerJson(R"("totalAmount": -100, "paidAmount": 0, "pendingAmount": 0, "discountApplied": 0, )"
                                R"("fineApplied": 0)"),
                     "\"totalAmount\" must not be negative"},
        DocumentCase{"missingField", R"({"schoolId": "s1", "studentId": "st-1"})", "academicYear"},
        DocumentCase{"missingStudent", ledgerJson(goodAmounts, "NO-SUCH-ID"), "there is no students/NO-SUCH-ID"},
        DocumentCase{"otherSchoolsStudent", ledgerJson(goodAmounts, "st-9"),
                     "students/st-9 is a record of another school"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second document is refused for its form: it has the right school, but firstName is a number
// where the record needs text.
TEST_F(CloudAdminChecksTest, CollectionsWithoutARecordFormTakeAnyObject) {
    EXPECT_EQ(document("some_collection", "x", R"({"anything": [1, "two"]})"), std::nullopt);
    const auto student = document("students", "st-2", R"({"schoolId": "s1", "firstName": 7})");
    ASSERT_TRUE(student);
    EXPECT_TRUE(student->contains(QStringLiteral("students/st-2 is not a record the program can read")));
}

// The role picks the collection in which the uid must be found: teachers, staff for hrmanager,
// students or parents. So t-1 passes for a teacher but not for a student, although the id exists.
// A schooladmin has no such record to match, and head-1 passes without being stored anywhere.
TEST_F(CloudAdminChecksTest, AnAccountsUidIsTheIdOfTheSchoolsRecordOfItsRolesKind) {
    struct Case {
        const char* role;
        const char* school;
        const char* uid;
        const char* refusal;
    };
    for (const Case& c :
         {Case{"teacher", "s1", "t-1", ""}, Case{"teacher", "s1", "NO-SUCH-ID", "no teachers/NO-SUCH-ID"},
          Case{"hrmanager", "s1", "hr-1", ""}, Case{"hrmanager", "s1", "hrmanager-uid-1", "no staff/hrmanager-uid-1"},
          Case{"student", "s1", "t-1", "no students/t-1"},
          Case{"student", "s1", "st-9", "students/st-9 is a record of another school"},
          Case{"parent", "s1", "pa-1", "no parents/pa-1"}, Case{"schooladmin", "s1", "head-1", ""}}) {
        // The cases share the same lines, so a failure needs the role and uid to show which one it
        // was.
        SCOPED_TRACE(std::string(c.role) + " " + c.uid);
        const auto why = account(c.role, c.school, c.uid);
        if (std::string(c.refusal).empty()) {
            EXPECT_EQ(why, std::nullopt);
            continue;
        }
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->contains(QString::fromLatin1(c.refusal))) << why->toStdString();
    }
}

} // namespace
} // namespace morvik
