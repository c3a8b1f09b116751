/*
 * Checks where the back action leads and when its button is shown. With more than one page on the
 * stack it pops; with a single page it goes to the parent path, or to the home of the user's role
 * when there is no parent to go to. Root locations show no back button unless there is a page to
 * pop. The cases drive a real router and read its current location and stack afterwards.
 */
#include "app/core/navigation/erp_navigation.h"

#include "app/core/router/app_router.h"
#include "app/core/session/app_user.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

struct BackCase {
    const char* name;
    std::vector<const char*> pages; // the first is gone to, the others pushed
    // Empty when nobody is signed in; the role decides which home the user is sent to.
    std::optional<UserRole> role;
    bool showsBack;
    const char* afterBack;
    std::size_t pagesAfterBack;
    friend void PrintTo(const BackCase& c, std::ostream* out) { *out << c.name; }
};

class ErpBackNavigation : public ::testing::TestWithParam<BackCase> {};

TEST_P(ErpBackNavigation, PopsElseGoesToTheParentElseHome) {
    const BackCase& c = GetParam();
    // The first page is the router's start location, so a case with one page leaves nothing to
    // pop.
    AppRouter router({}, AppRouter::Redirect{}, QString::fromLatin1(c.pages.front()));
    for (std::size_t i = 1; i < c.pages.size(); ++i)
        router.push(QString::fromLatin1(c.pages[i]));
    std::optional<AppUser> user;
    if (c.role) user = AppUser{.uid = QStringLiteral("u1"), .role = *c.role};

    // Asked before going back, because goBack changes the stack that the answer depends on.
    EXPECT_EQ(ErpNavigation::shouldShowBack(router), c.showsBack);
    ErpNavigation::goBack(router, user);
    EXPECT_EQ(router.current().state.matchedLocation.toStdString(), c.afterBack);
    EXPECT_EQ(router.stack().size(), c.pagesAfterBack);
}

// A path of three or more pieces loses its last one, so /dashboard/academics/homework/reports
// leads to /dashboard/academics/homework. A path of two pieces would lead to /dashboard, so the
// user's home is taken instead, or the school dashboard without a user. The trailing slash in
// /dashboard/library/ keeps it from being a root but adds no piece, so a parent goes to
// /dashboard/parent.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErpBackNavigation,
    ::testing::Values(
        BackCase{"PagePopsEvenOnARoot",
                 {"/dashboard/library", "/dashboard/students"},
                 UserRole::teacher,
                 true,
                 "/dashboard/library",
                 1},
        BackCase{"ParentOfADeepPath",
                 {"/dashboard/academics/homework/reports"},
                 UserRole::principal,
                 true,
                 "/dashboard/academics/homework",
                 1},
        BackCase{"ParentOfAModulePage", {"/dashboard/library/books"}, std::nullopt, true, "/dashboard/library", 1},
        BackCase{"QueryIsNotPartOfThePath",
                 {"/dashboard/library/books?tab=issued"},
                 UserRole::librarian,
                 true,
                 "/dashboard/library",
                 1},
        BackCase{
            "PortalPageToItsHome", {"/dashboard/teacher/attendance"}, UserRole::teacher, true, "/dashboard/teacher", 1},
        BackCase{"TwoPiecePathGoesHome", {"/dashboard/executive"}, UserRole::student, true, "/dashboard/student", 1},
        BackCase{"TwoPiecePathWithoutUserGoesToTheSchoolDashboard",
                 {"/dashboard/executive"},
                 std::nullopt,
                 true,
                 "/dashboard/school-admin",
                 1},
        BackCase{"TrailingSlashIsNoRoot", {"/dashboard/library/"}, UserRole::parent, true, "/dashboard/parent", 1},
        BackCase{"RootGoesHome", {"/dashboard/library"}, UserRole::superAdmin, false, "/dashboard/super-admin", 1},
        BackCase{"RootWithoutUserStays", {"/dashboard/library"}, std::nullopt, false, "/dashboard/library", 1}));

// A query is ignored, but a trailing slash is not. Depth does not decide either:
// /dashboard/facilities/visitors is a root, while the shorter /dashboard/executive is none.
TEST(ErpNavigation, RootLocationsAreExactPaths) {
    const std::pair<const char*, bool> cases[] = {
        {"/dashboard/super-admin", true},
        {"/dashboard/staff", true},
        {"/dashboard/facilities", true},
        {"/dashboard/facilities/visitors", true},
        {"/dashboard/library?tab=x", true},
        {"/dashboard/library/", false},
        {"/dashboard/library/books", false},
        {"/dashboard/executive", false},
        {"/dashboard", false},
        {"", false},
    };
    for (const auto& [location, root] : cases)
        EXPECT_EQ(ErpNavigation::isRootLocation(QString::fromLatin1(location)), root) << location;
}

} // namespace
} // namespace morvik
