/*
 * Checks how the HR repository saves, lists and switches departments, and how it refuses bad names
 * and roles. The fixture holds one rule-checked document store; a test asks it for a repository
 * with a chosen role and then compares the returned outcome with what the store contains. Saves
 * answer directly with an id or a failure, whereas the watched list arrives through the event
 * loop, which has to be drained before the list is read.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/features/hr/data/hr_collections.h"

#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString mastersSchool = QStringLiteral("school-a");

AppUser mastersUser(UserRole role) {
    return AppUser{.uid = "hr-1", .role = role, .schoolId = mastersSchool};
}

// Builds an active department with the school and code left empty. An empty id asks for a new
// record, while a given id saves over that record.
HrDepartment department(const QString& name, const QString& id = {}) {
    return HrDepartment{id, {}, name, {}, true, std::nullopt};
}

class HrMastersTest : public ::testing::Test {
protected:
    // The role reaches the repository through the access sources alone; the database handle stays
    // that of the fixture's HR manager. Differences between roles therefore come from the
    // repository's own permission check.
    HrRepository repository(UserRole role) {
        HrRepositoryOptions options;
        const AppUser user = mastersUser(role);
        // The user is captured by copy because the lambda lives on in the returned repository
        // after this function's local is gone.
        options.access =
            RegisterAccessSources{[user] { return std::optional(user); }, [] { return std::optional(mastersSchool); }};
        return HrRepository(*documents.asSignedInUser(), std::move(options));
    }

    testing::RuledDocuments documents{mastersUser(UserRole::hrManager)};
};

TEST_F(HrMastersTest, ValidatesTrimsAndRefusesDuplicateNamesInAnyCase) {
    HrRepository hr = repository(UserRole::hrManager);
    const auto science = hr.saveDepartment(department("  Science "));
    ASSERT_TRUE(science) << science.failure().message.toStdString();
    EXPECT_EQ(documents.service().collection(collections::hrDepartments).doc(*science).get()->get("name"),
              DocumentValue("Science"));
    struct Refusal {
        QString name;
        QString message;
    };
    // "science" clashes with the stored "Science" despite its case, "A" is a single character, and
    // the three blanks are trimmed to nothing and so count as a missing name.
    for (const Refusal& r :
         {Refusal{"science", "Department name already exists"}, Refusal{"A", "Department name is too short"},
          Refusal{"   ", "Department name is required"}}) {
        SCOPED_TRACE(r.name.toStdString());
        const auto refused = hr.saveDepartment(department(r.name));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.failure().message, r.message);
    }
    EXPECT_EQ(documents.service().collection(collections::hrDepartments).get()->size(), 1);
    // Saving under an existing id must leave that record out of the duplicate search, or a
    // department could not be saved again without being renamed.
    EXPECT_TRUE(hr.saveDepartment(department("Science", *science))) << "its own id is no duplicate";
    const auto designation = hr.saveDesignation(HrDesignation{{}, {}, "x", {}, true, std::nullopt, std::nullopt});
    ASSERT_FALSE(designation);
    EXPECT_EQ(designation.failure().message, "Designation name is too short");
}

TEST_F(HrMastersTest, ListsByNameInCodeUnitOrderAndKeepsInactiveOnesOutOfTheActiveList) {
    HrRepository hr = repository(UserRole::hrManager);
    QString arts;
    // Saved in an order that differs from the expected one, so the result cannot come from
    // insertion order.
    for (const char* name : {"biology", "Arts", "Zoology"}) {
        const auto id = hr.saveDepartment(department(name));
        ASSERT_TRUE(id);
        if (QString(name) == "Arts") arts = *id;
    }
    ASSERT_TRUE(hr.setDepartmentActive(arts, false));
    QStringList listed;
    // An event carries the complete list, hence the clear before filling. The subscription is held
    // in a variable so that it is still alive when the events are drained.
    const Subscription live = hr.watchDepartments([&](const FailureOr<std::vector<HrDepartment>>& departments) {
        ASSERT_TRUE(departments);
        listed.clear();
        for (const HrDepartment& d : *departments)
            listed << d.name + (d.active ? "" : " (off)");
    });
    testing::drainEvents();
    // Code units put capitals before small letters: A is 65, Z is 90 and b is 98, so "Zoology"
    // precedes "biology". The department that was switched off is still delivered here, with its
    // flag.
    EXPECT_EQ(listed, QStringList({"Arts (off)", "Zoology", "biology"}));
    const auto missing = hr.setDepartmentActive("nobody", true);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.failure().message.startsWith("not-found"));
}

TEST_F(HrMastersTest, AreWrittenOnlyByTheirManagers) {
    for (UserRole role : {UserRole::accountant, UserRole::teacher}) {
        HrRepository hr = repository(role);
        const auto refused = hr.saveDepartment(department("Science"));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.failure().message, "Permission denied: departmentManage");
        const auto designation = hr.saveDesignation(HrDesignation{{}, {}, "Teacher", {}, true, {}, {}});
        ASSERT_FALSE(designation);
        EXPECT_EQ(designation.failure().message, "Permission denied: designationManage");
    }
    // Read through the service handle to show that the refusals came before anything was written.
    EXPECT_TRUE(documents.service().collection(collections::hrDepartments).get()->isEmpty());
}

} // namespace
} // namespace morvik
