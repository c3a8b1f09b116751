/*
 * Checks who may upload a staff member's documents from the details page, and where each upload
 * button leads. Every test opens the page of the record "s1" through the router for one role, then
 * finds the buttons by their row's label. Clicks are judged by the route they end on, and a
 * sign-out by how the same row changes on the open page.
 */
#include "app/core/presentation/widgets/content_slot.h"

#include "../teachers/register_screens_harness.h"

#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// These captions are the keys for documentButton(), so they have to match the rows' labels
// exactly.
const QStringList staffDocumentLabels{
    "Aadhaar Card",        "Resume",           "Qualification Certificates", "Experience Certificates",
    "Police Verification", "Joining Documents"};

// Holds one harness at a time; a test may call open() again to go on as another role.
class StaffDetailsDocuments : public ::testing::Test {
protected:
    // Replaces any earlier harness, so pointers taken from the old page must not be used
    // afterwards. The record is set before the navigation because the page reads it on opening. A
    // failed assertion leaves only this helper, not the calling test.
    void open(UserRole role) {
        env = std::make_unique<RegisterScreensHarness>(registerScreensUser(role));
        env->staff.records = {registerScreensRecord("s1", "Mohan", "Lal")};
        env->go(QStringLiteral("/dashboard/staffs/s1"));
        ASSERT_NE(details(), nullptr);
    }
    // Looks the page up on each call, so a test that navigates away and back does not hold an old
    // pointer.
    RegisterDetailsScreen* details() { return env->page<RegisterDetailsScreen>(); }

    std::unique_ptr<RegisterScreensHarness> env;
};

// Only administrators may upload a staff member's documents; the photo button is for every reader.
TEST_F(StaffDetailsDocuments, AReceptionistSeesRestrictedRowsAndAPrincipalUploads) {
    open(UserRole::receptionist);
    for (const QString& label : staffDocumentLabels) {
        QAbstractButton* button = details()->documentButton(label);
        ASSERT_NE(button, nullptr) << label.toStdString();
        EXPECT_EQ(button->text(), QStringLiteral("Restricted"));
        EXPECT_FALSE(button->isEnabled());
    }
    ASSERT_NE(details()->photoButton(), nullptr);
    EXPECT_TRUE(details()->photoButton()->isEnabled());
    registerScreensClick(*details()->photoButton());
    EXPECT_EQ(env->uri(), QStringLiteral("/dashboard/documents/upload?category=Staff&kind=ProfilePhoto&ownerId=s1"));

    // The kind in the route is not always the caption: "Aadhaar Card" becomes "Aadhaar", "Joining
    // Documents" becomes "JoiningDocuments".
    const std::vector<std::pair<QString, QString>> kinds{{"Aadhaar Card", "Aadhaar"},
                                                         {"Resume", "Resume"},
                                                         {"Qualification Certificates", "Qualification"},
                                                         {"Experience Certificates", "Experience"},
                                                         {"Police Verification", "PoliceVerification"},
                                                         {"Joining Documents", "JoiningDocuments"}};
    open(UserRole::principal);
    for (const auto& [label, kind] : kinds) {
        QAbstractButton* button = details()->documentButton(label);
        ASSERT_NE(button, nullptr) << label.toStdString();
        EXPECT_EQ(button->text(), QStringLiteral("Upload"));
        registerScreensClick(*button);
        EXPECT_EQ(env->uri(), "/dashboard/documents/upload?category=Staff&kind=" + kind + "&ownerId=s1");
        // Each upload click opens a page on top, so it is popped again before the next row's
        // button can be looked up.
        ASSERT_TRUE(env->router().pop());
        drainEvents();
        ASSERT_NE(details(), nullptr) << "the details lie under the upload page";
    }
}

// The page stays open across the sign-out. The row must turn from an enabled button to a disabled
// "Restricted" one without a new navigation.
TEST_F(StaffDetailsDocuments, TheRowsFollowTheSignIn) {
    open(UserRole::principal);
    ASSERT_NE(details()->documentButton(QStringLiteral("Resume")), nullptr);
    EXPECT_TRUE(details()->documentButton(QStringLiteral("Resume"))->isEnabled());
    env->auth().signOut();
    drainEvents();
    ASSERT_NE(details()->documentButton(QStringLiteral("Resume")), nullptr);
    EXPECT_EQ(details()->documentButton(QStringLiteral("Resume"))->text(), QStringLiteral("Restricted"));
    EXPECT_FALSE(details()->documentButton(QStringLiteral("Resume"))->isEnabled());
}

} // namespace
} // namespace morvik::testing
