/*
 * Checks how admission records are written, read and created. The JSON tests take a record out and
 * back and expect the same value, key order included. The stored-form tests write a sample
 * document, change one aspect of it and read it through two database backends, expecting either a
 * record or a failure that names the wrong field. The remaining tests cover the status names and
 * labels and the defaults of a new enquiry, where fixed times are passed in so that the results do
 * not depend on the current date.
 */
#include "app/features/admissions/data/admission_dto.h"

#include "admission_fixtures.h"

#include "platform/document_database/document_database_fixture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace morvik {
namespace {

using testing::admissionTime;
using testing::BackendKind;
using testing::sampleAdmission;
using testing::TemporaryFolder;

// Gives a value to the optional fields that a fresh enquiry leaves unset, so the round trip covers
// them filled as well as absent.
Admission admissionWithEveryField() {
    Admission a = sampleAdmission("ad-9", AdmissionStatus::rejected);
    a.guardianName = QStringLiteral("Uma Rao");
    a.previousSchool = QStringLiteral("Hill School");
    a.bloodGroup = QStringLiteral("O+");
    a.category = QStringLiteral("General");
    a.religion = QStringLiteral("None");
    // Neither this text nor the incomplete email below is a valid value, yet both must come back
    // unchanged: reading JSON does not judge their format.
    a.aadhaarNumber = QStringLiteral("not checked");
    a.email = QStringLiteral("asha@");
    a.emergencyContact = QStringLiteral("9111111111");
    // The extra 250 has to survive the trip through JSON, since the whole record is compared
    // afterwards.
    a.updatedAt = PreciseDateTime(admissionTime(2026, 6, 1, 8, 30, 0, 5), 250);
    return a;
}

TEST(AdmissionJson, WritesTheTwentyFourKeysInOrderAndReadsBackTheSameRecord) {
    const Json json = admissionToJson(sampleAdmission());
    QStringList keys;
    // Collects the keys as the object iterates, so Json has to keep insertion order. A sorted
    // object would begin with "aadhaarNumber" and fail.
    for (auto it = json.begin(); it != json.end(); ++it)
        keys << QString::fromStdString(it.key());
    EXPECT_EQ(keys, (QStringList{"id",
                                 "admissionNumber",
                                 "enquiryNumber",
                                 "firstName",
                                 "lastName",
                                 "fatherName",
                                 "motherName",
                                 "guardianName",
                                 "previousSchool",
                                 "dateOfBirth",
                                 "gender",
                                 "bloodGroup",
                                 "category",
                                 "religion",
                                 "aadhaarNumber",
                                 "mobile",
                                 "email",
                                 "address",
                                 "emergencyContact",
                                 "classAppliedFor",
                                 "academicSession",
                                 "status",
                                 "createdAt",
                                 "updatedAt"}));
    // An absent optional is written as null and not left out, so the set of keys is the same for
    // every record.
    EXPECT_TRUE(json["guardianName"].is_null());
    // A date of birth is stored as a full date-time at midnight, with milliseconds and no zone
    // suffix.
    EXPECT_EQ(json["dateOfBirth"], "2015-08-20T00:00:00.000");
    EXPECT_EQ(json["status"], "enquiry");

    for (const Admission& a : {sampleAdmission(), admissionWithEveryField()}) {
        const auto back = admissionFromJson(admissionToJson(a));
        ASSERT_TRUE(back) << back.failure().message.toStdString();
        EXPECT_EQ(*back, a);
        // Equal records must hash alike, or lookups in Qt's hash containers would miss them.
        EXPECT_EQ(qHash(*back), qHash(a));
    }
    Admission changed = sampleAdmission();
    changed.status = AdmissionStatus::approved;
    // Different records may share a hash in principle, so this only shows that the status takes
    // part in it for these two.
    EXPECT_NE(qHash(changed), qHash(sampleAdmission()));
}

// A stored admission document as a test changes it from the sample's.
struct AdmissionStoredCase {
    const char* name;
    // Edits the sample document just before it is stored; the first case leaves it untouched.
    std::function<void(DocumentMap&)> change;
    // The id, status and guardian read, or the failure.
    const char* read;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in place
// of its raw bytes.
void PrintTo(const AdmissionStoredCase& c, std::ostream* out) {
    *out << c.name;
}

// Serves twice: as the fixed clock of the backends and as a date of the wrong type, because the
// reader expects dates as text.
const Timestamp admissionStoredTime = Timestamp::fromMicrosSinceEpoch(1'700'000'000'000'000);

// Text that is no known status, including "Pending" with a capital, reads as enquiry, but a number
// there is a failure. Optional texts may be missing yet not of another type. Required texts and
// dates must be present. A "-" in the expected text means no guardian.
const AdmissionStoredCase admissionStoredCases[] = {
    {"as written", [](DocumentMap&) {}, "ad-1 enquiry -"},
    {"a known status", [](DocumentMap& d) { d.set("status", "rejected"); }, "ad-1 rejected -"},
    {"a status in other letter case", [](DocumentMap& d) { d.set("status", "Pending"); }, "ad-1 enquiry -"},
    {"an empty status", [](DocumentMap& d) { d.set("status", ""); }, "ad-1 enquiry -"},
    {"an unknown status", [](DocumentMap& d) { d.set("status", "frozen"); }, "ad-1 enquiry -"},
    {"another stored id", [](DocumentMap& d) { d.set("id", "other"); }, "ad-1 enquiry -"},
    {"no stored id", [](DocumentMap& d) { d.remove("id"); }, "ad-1 enquiry -"},
    {"a guardian", [](DocumentMap& d) { d.set("guardianName", "Uma"); }, "ad-1 enquiry Uma"},
    {"an absent optional", [](DocumentMap& d) { d.remove("guardianName"); }, "ad-1 enquiry -"},
    {"every typed field empty",
     [](DocumentMap& d) {
         // Empty is not the same as missing: these texts may be blank, while removing "mobile"
         // altogether fails.
         for (const char* key : {"firstName", "lastName", "fatherName", "motherName", "mobile", "address",
                                 "classAppliedFor", "emergencyContact"})
             d.set(key, "");
     },
     "ad-1 enquiry -"},
    {"a missing required text", [](DocumentMap& d) { d.remove("mobile"); }, "\"mobile\" is not a text"},
    {"a null required text", [](DocumentMap& d) { d.set("lastName", DocumentValue()); }, "\"lastName\" is not a text"},
    {"a number for a status", [](DocumentMap& d) { d.set("status", 3); }, "\"status\" is not a text"},
    {"a number for an optional text", [](DocumentMap& d) { d.set("email", 5); }, "\"email\" is not a text"},
    {"a date as a timestamp", [](DocumentMap& d) { d.set("dateOfBirth", admissionStoredTime); },
     "\"dateOfBirth\" is not a date-time"},
    {"a date that is no date", [](DocumentMap& d) { d.set("createdAt", "yesterday"); },
     "\"createdAt\" is not a date-time"},
    {"a missing date", [](DocumentMap& d) { d.remove("updatedAt"); }, "\"updatedAt\" is not a date-time"},
};

// Pairs each stored form with a backend, so the memory and SQLite stores must lead to the same
// reading.
class AdmissionStoredForms : public ::testing::TestWithParam<std::tuple<AdmissionStoredCase, BackendKind>> {};

TEST_P(AdmissionStoredForms, ReadWithTheDocumentIdOrFailOnTheFirstWrongField) {
    const auto& [c, kind] = GetParam();
    TemporaryFolder folder;
    auto backend = kind.make(folder.path(), [] { return admissionStoredTime; });
    ASSERT_TRUE(backend);
    const DocumentDatabase db(backend);
    // The record's id is "stored-id" but the document is named "ad-1", and successful cases expect
    // "ad-1". The document's name therefore wins over any id inside it.
    DocumentMap data = admissionToDocument(sampleAdmission("stored-id"));
    // A field that the record does not have; its presence must not disturb reading.
    data.set("schoolId", "school-a");
    // Runs after the sample and the school are in place, so the case has the last word on what is
    // stored.
    c.change(data);
    ASSERT_TRUE(db.collection("admissions").doc("ad-1").set(data));
    auto snapshot = db.collection("admissions").doc("ad-1").get();
    ASSERT_TRUE(snapshot);

    const auto read = admissionFromDocument(*snapshot);
    // Folds both outcomes into one text, so a single comparison also catches a read that succeeds
    // where a failure was expected, or the reverse.
    const QString seen = read ? QStringLiteral("%1 %2 %3")
                                    .arg(read->id, admissionStatusName(read->status), read->guardianName.value_or("-"))
                              : read.failure().message;
    EXPECT_EQ(seen, c.read);
    if (!read) {
        // Bad stored data is reported as a server failure, not as a mistake in the user's input.
        EXPECT_EQ(read.failure().kind, Failure::Kind::server);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AdmissionStoredForms,
                         ::testing::Combine(::testing::ValuesIn(admissionStoredCases),
                                            ::testing::Values(testing::memoryBackend(), testing::sqliteBackend())),
                         [](const auto& info) {
                             // Test names must be unique and may not contain spaces, so the case's
                             // descriptive name cannot be used. The index sets apart tests that
                             // share a backend name.
                             return std::to_string(info.index) + "_" + std::get<1>(info.param).name;
                         });

TEST(AdmissionStatuses, AreNamedAndLabelledInTheirOrder) {
    const struct {
        AdmissionStatus status;
        const char* name;
        const char* label;
    } rows[] = {
        {AdmissionStatus::enquiry, "enquiry", "Enquiry"},       {AdmissionStatus::pending, "pending", "Pending"},
        {AdmissionStatus::approved, "approved", "Approved"},    {AdmissionStatus::rejected, "rejected", "Rejected"},
        {AdmissionStatus::cancelled, "cancelled", "Cancelled"},
    };
    // The name is the stored form and must lead back to the same status; the label is the
    // capitalised form for display.
    for (const auto& row : rows) {
        EXPECT_EQ(admissionStatusName(row.status), row.name);
        EXPECT_EQ(admissionStatusLabel(row.status), row.label);
        EXPECT_EQ(admissionStatusFromName(row.name), row.status);
    }
}

TEST(AdmissionEnquiries, TakeWhatWasTypedTodaysSessionAndNoMadeUpValues) {
    // The session changes on 1 April: 31 March 2026 still belongs to "2025-26" and the next day to
    // "2026-27". The second year has two digits, so 2099 gives "2099-00" and January 2008 gives
    // "2007-08".
    const struct {
        QDateTime now;
        const char* session;
    } sessions[] = {
        {admissionTime(2026, 3, 31, 23, 59), "2025-26"}, {admissionTime(2026, 4, 1), "2026-27"},
        {admissionTime(2026, 12, 31), "2026-27"},        {admissionTime(2099, 5, 1), "2099-00"},
        {admissionTime(2008, 1, 1), "2007-08"},
    };
    for (const auto& s : sessions)
        EXPECT_EQ(academicSessionOf(s.now.date()), s.session) << s.session;

    // Only four fields are filled in; the others stay unset to show what newEnquiry does with
    // them.
    EnquiryFields typed;
    typed.firstName = QStringLiteral("Asha");
    typed.dateOfBirth = QDate(2016, 2, 29);
    typed.gender = QStringLiteral("Female");
    typed.classAppliedFor = QStringLiteral("Class 4");
    const QDateTime now = admissionTime(2026, 6, 15, 11, 20);
    const Admission enquiry = newEnquiry(typed, now);
    EXPECT_EQ(enquiry.status, AdmissionStatus::enquiry);
    EXPECT_EQ(enquiry.academicSession, "2026-27");
    // The typed date becomes a date-time at midnight, here on a leap day.
    EXPECT_EQ(enquiry.dateOfBirth, PreciseDateTime(admissionTime(2016, 2, 29)));
    EXPECT_EQ(enquiry.gender, "Female");
    EXPECT_EQ(enquiry.classAppliedFor, "Class 4");
    // Fields left blank stay empty texts or empty optionals, with no placeholder put in. The id is
    // empty as well, so a new enquiry cannot yet be looked up by it.
    EXPECT_TRUE(enquiry.emergencyContact.isEmpty());
    EXPECT_TRUE(enquiry.lastName.isEmpty());
    EXPECT_TRUE(enquiry.id.isEmpty());
    EXPECT_FALSE(enquiry.guardianName || enquiry.previousSchool || enquiry.bloodGroup || enquiry.category ||
                 enquiry.religion || enquiry.aadhaarNumber || enquiry.email);
    // Both times come from the single moment passed in, so a new enquiry does not look as if it
    // had been edited.
    EXPECT_EQ(enquiry.createdAt, PreciseDateTime(now));
    EXPECT_EQ(enquiry.updatedAt, PreciseDateTime(now));
}

} // namespace
} // namespace morvik
