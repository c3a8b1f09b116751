/*
 * Opens the details pages of a parent, a teacher and a staff member under several roles and checks
 * whether the page gives out the record's id. Each case builds its own environment, which signs
 * one user in, sets up a router with the three details routes, and stores one record in each
 * register. The test then navigates, finds the page on the router and reads the profile name
 * before it looks at the id. A separate test signs the administrator out while the page is open
 * and expects the id to disappear.
 */
#include "app/core/presentation/registers/register_details_screen.h"
#include "app/core/session/session_providers.h"
#include "app/features/parents/data/parent_dto.h"
#include "app/features/parents/presentation/parent_routes.h"
#include "app/features/staff/data/staff_dto.h"
#include "app/features/staff/presentation/staff_routes.h"
#include "app/features/teachers/data/teacher_dto.h"
#include "app/features/teachers/presentation/teacher_routes.h"
#include "app/core/session/core_collections.h"
#include "app/features/staff/data/staff_collections.h"
#include "app/features/teachers/data/teacher_collections.h"

#include "../parents/parent_fixtures.h"
#include "../staff/staff_fixtures.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"
#include "teacher_fixtures.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// The details pages of parents, teachers and staff under their routes, with the real registers over an
// in-memory database under the application's access rules, read as `role` of school "A".
class RecordIdScreens : public RuledDocuments, public RoutedScreens {
public:
    // Both bases get the same user, so the access rules judge the person the screens take as
    // signed in. RuledDocuments stands first in the base list, so it is complete before the
    // arguments for RoutedScreens are evaluated.
    explicit RecordIdScreens(UserRole role)
        : RuledDocuments(userOf(role)), RoutedScreens(userOf(role), asSignedInUser()) {
        // The school is fixed to "A", the same value that userOf() and store() use; with another
        // one the user, the session and the records would no longer belong together.
        start({effectiveSchoolIdProvider.overrideWith([](Ref&) { return std::optional<QString>("A"); }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{
                       {.pattern = QStringLiteral("/dashboard/parents/:id"), .page = parentDetailsPage(container)},
                       {.pattern = QStringLiteral("/dashboard/teachers/:id"), .page = teacherDetailsPage(container)},
                       {.pattern = QStringLiteral("/dashboard/staffs/:id"), .page = staffDetailsPage(container)},
                       locationLabelRoute(QStringLiteral("/dashboard/home"))};
                   // The redirect is empty, so no role is turned away on navigation and each case
                   // reaches its page. The router starts at the home label, before any record is
                   // needed.
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/home"));
               })});
        showWindow();
        // One record goes into each register whatever page the case opens. This happens before the
        // test navigates, so the details page finds its record on its first read.
        store(collections::parents, QStringLiteral("pa-1"), parentToDocument(sampleParent(QStringLiteral("pa-1"))));
        store(collections::teachers, QStringLiteral("t-1"), teacherToDocument(sampleTeacher(QStringLiteral("t-1"))));
        store(collections::staff, QStringLiteral("sf-1"), staffToDocument(sampleStaff(QStringLiteral("sf-1"))));
    }

    // Static because the constructor calls it while the bases are still being built, when a
    // non-static member may not be called yet.
    static AppUser userOf(UserRole role) {
        return AppUser{.uid = QStringLiteral("u1"),
                       .email = QStringLiteral("u1@school.in"),
                       .role = role,
                       .schoolId = QStringLiteral("A")};
    }

    // Takes the data by value, so adding the school leaves the caller's map alone. The check sits
    // in a void method because ASSERT_TRUE can't be used in a constructor; a failed write marks
    // the test failed but ends this call alone.
    void store(const QString& collection, const QString& id, DocumentMap data) {
        data.set("schoolId", "A");
        ASSERT_TRUE(service().collection(collection).doc(id).set(data));
    }
};

// One row of the table. The id is compared just where showsId is true; the name ends up in the
// test's name, so it keeps to letters, digits and underscores.
struct RecordIdCase {
    const char* name;
    UserRole role;
    const char* location;
    const char* id;
    const char* shownName; // the profile shows, so a hidden id is not a failed read
    bool showsId;
};

class RegisterDetailsRecordId : public ::testing::TestWithParam<RecordIdCase> {};

TEST_P(RegisterDetailsRecordId, ShowsTheRecordsIdToAdministratorsOnly) {
    const RecordIdCase& c = GetParam();
    RecordIdScreens env(c.role);
    env.go(QString::fromLatin1(c.location));
    // The three registers share one screen class, so the same lookup works for each location.
    auto* details = env.page<RegisterDetailsScreen>();
    ASSERT_NE(details, nullptr);
    auto* name = details->findChild<QLabel*>(QStringLiteral("profileName"));
    ASSERT_NE(name, nullptr) << "the profile shows";
    EXPECT_EQ(name->text(), QString::fromUtf8(c.shownName));
    if (!c.showsId) {
        EXPECT_EQ(details->shownRecordId(), std::nullopt);
        return;
    }
    // Compares the optional itself, so a missing id fails here with a readable message instead of
    // being dereferenced.
    EXPECT_EQ(details->shownRecordId(), QString::fromLatin1(c.id));
    auto* id = details->findChild<QLabel*>(QStringLiteral("recordIdText"));
    ASSERT_NE(id, nullptr);
    EXPECT_TRUE(id->textInteractionFlags().testFlag(Qt::TextSelectableByMouse)) << "to copy it";
}

// For example, "teacher_hrManager" opens /dashboard/teachers/t-1, must read "Anil Kumar" as the
// name and gets no id, while "teacher_schoolAdmin" reads the same name and "t-1".
INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterDetailsRecordId,
    ::testing::Values(
        RecordIdCase{"parent_schoolAdmin", UserRole::schoolAdmin, "/dashboard/parents/pa-1", "pa-1",
                     "Ravi Rao & Mala Rao", true},
        RecordIdCase{"parent_superAdmin", UserRole::superAdmin, "/dashboard/parents/pa-1", "pa-1",
                     "Ravi Rao & Mala Rao", true},
        RecordIdCase{"parent_principal", UserRole::principal, "/dashboard/parents/pa-1", "pa-1", "Ravi Rao & Mala Rao",
                     false},
        RecordIdCase{"teacher_schoolAdmin", UserRole::schoolAdmin, "/dashboard/teachers/t-1", "t-1", "Anil Kumar",
                     true},
        RecordIdCase{"teacher_superAdmin", UserRole::superAdmin, "/dashboard/teachers/t-1", "t-1", "Anil Kumar", true},
        RecordIdCase{"teacher_vicePrincipal", UserRole::vicePrincipal, "/dashboard/teachers/t-1", "t-1", "Anil Kumar",
                     false},
        RecordIdCase{"teacher_hrManager", UserRole::hrManager, "/dashboard/teachers/t-1", "t-1", "Anil Kumar", false},
        RecordIdCase{"staff_schoolAdmin", UserRole::schoolAdmin, "/dashboard/staffs/sf-1", "sf-1", "Meena Joshi", true},
        RecordIdCase{"staff_campusAdmin", UserRole::campusAdmin, "/dashboard/staffs/sf-1", "sf-1", "Meena Joshi",
                     false},
        RecordIdCase{"staff_receptionist", UserRole::receptionist, "/dashboard/staffs/sf-1", "sf-1", "Meena Joshi",
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// The id follows the sign-in: gone once the administrator signs out.
TEST(RegisterDetailsRecordIdSignIn, GoesWithTheAdministrator) {
    RecordIdScreens env(UserRole::schoolAdmin);
    env.go(QStringLiteral("/dashboard/teachers/t-1"));
    auto* details = env.page<RegisterDetailsScreen>();
    ASSERT_NE(details, nullptr);
    // The id must be there first, or its absence at the end would prove nothing about signing out.
    ASSERT_EQ(details->shownRecordId(), QStringLiteral("t-1"));
    env.auth().signOut();
    // Lets the pending events run, so the page has taken in the new sign-in state before it is
    // asked again. With no redirect on this router, the same page is still the one examined.
    drainEvents();
    EXPECT_EQ(details->shownRecordId(), std::nullopt);
}

} // namespace
} // namespace morvik::testing
