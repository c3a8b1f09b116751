/*
 * Checks the branches screen through its widgets: the list, the active switch, the empty state and
 * the dialog that adds a branch. Documents are written before the screen opens, and later changes
 * are expected to arrive through the live list without reopening it. Each action is checked on
 * both sides, in the stored document and in what the screen shows. Failures are injected into the
 * database after opening, so that they hit the action under test and not the loading of the list.
 */
#include "app/features/tenant_console/presentation/saas_branches_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/theme/active_theme.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/toggle_switch.h"

#include "console_screen_test.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

class SaasBranches : public ConsoleScreenTest {
protected:
    // The fixture takes ownership through show(), so the pointer is valid until the screen is
    // closed or another is shown.
    SaasBranchesScreen* open() { return show(new SaasBranchesScreen(container())); }

    // Returns the tiles in the order findChildren gives them, which the tests read as the order on
    // screen.
    static std::vector<ListTile*> entries(const QWidget& screen) {
        std::vector<ListTile*> found;
        for (auto* tile : screen.findChildren<ListTile*>())
            if (tile->isVisibleTo(&screen)) found.push_back(tile);
        return found;
    }
    // The most opaque pixel of the leading icon: its ink.
    static QColor iconColour(const ListTile& tile) {
        // The leading widget is taken to be a QLabel with a pixmap; the cast is not checked.
        const QImage image = static_cast<QLabel*>(tile.leading())->pixmap().toImage();
        QColor ink(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > ink.alpha()) ink = image.pixelColor(x, y);
        return ink;
    }
    // Fills the "New branch" dialog and saves it.
    void addBranch(SaasBranchesScreen& screen, int tenantIndex, const QString& code, const QString& name,
                   const QString& city) {
        screen.startAddBranch();
        auto* dialog = openDialog<FormDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), "New branch");
        // The index follows the order of the tenants in the choice, starting at 0.
        dialog->findChild<LabelledChoice*>()->comboBox()->setCurrentIndex(tenantIndex);
        const auto fields = dialog->findChildren<MorvikTextField*>();
        // The fields are addressed by position as code, name and city, so a field added to the
        // dialog must stop the helper here.
        ASSERT_EQ(fields.size(), 3u);
        fields[0]->setText(code);
        fields[1]->setText(name);
        fields[2]->setText(city);
        click(dialog->button("Save"));
    }
};

TEST_F(SaasBranches, ListsEveryBranchByNameGreyWhileInactive) {
    put("saas_branches", "b1",
        {{"name", "West"},
         {"code", "W"},
         {"schoolId", "s1"},
         {"active", false},
         {"academicSession", "2026-27"},
         {"studentCount", 12},
         {"teacherCount", 3}});
    // Stored second but listed first, which shows the sorting by name. It leaves out active, the
    // counts and the session: the switch is expected on, the counts at 0 and the session part
    // missing from the subtitle.
    put("saas_branches", "b2", {{"name", "Alpha — HQ"}, {"code", "HQ"}, {"schoolId", "s1"}, {"isHeadquarters", true}});
    SaasBranchesScreen* screen = open();
    const auto shown = entries(*screen);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->title(), "Alpha — HQ");
    EXPECT_EQ(shown[0]->leading()->accessibleName(), "apartment");
    EXPECT_EQ(shown[0]->subtitle(), "HQ · school s1\nStudents 0 · Teachers 0");
    EXPECT_EQ(shown[1]->leading()->accessibleName(), "store");
    EXPECT_EQ(shown[1]->subtitle(), "W · school s1\nStudents 12 · Teachers 3 · 2026-27");
    EXPECT_TRUE(static_cast<ToggleSwitch*>(shown[0]->trailing())->isChecked());
    EXPECT_FALSE(static_cast<ToggleSwitch*>(shown[1]->trailing())->isChecked());
    // Only the colour is compared, through rgb(), so the alpha of the icon's pixels does not
    // matter.
    EXPECT_EQ(iconColour(*shown[0]).rgb(), ActiveTheme::data().colors.primary.rgb());
    EXPECT_NE(iconColour(*shown[1]).rgb(), ActiveTheme::data().colors.primary.rgb()) << "an inactive branch is grey";
}

TEST_F(SaasBranches, TheSwitchStoresTheNewStateAndTheListFollows) {
    put("saas_branches", "b1", {{"name", "East"}, {"active", true}});
    SaasBranchesScreen* screen = open();
    QTest::mouseClick(entries(*screen)[0]->trailing(), Qt::LeftButton);
    settle();
    EXPECT_EQ(stored("saas_branches", "b1").value("active"), DocumentValue(false));
    // The tiles are looked up again because the list may have rebuilt them after the change.
    const auto shown = entries(*screen);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(static_cast<ToggleSwitch*>(shown[0]->trailing())->isChecked());
    EXPECT_NE(iconColour(*shown[0]).rgb(), ActiveTheme::data().colors.primary.rgb());
}

TEST_F(SaasBranches, ASwitchThatCannotBeStoredGoesBackAndSaysWhy) {
    put("saas_branches", "b1", {{"name", "East"}, {"active", true}});
    SaasBranchesScreen* screen = open();
    // Set after the screen has loaded, so the one failure is left for the write the switch makes.
    backend_->failNextOperations(1, QStringLiteral("permission-denied"), QStringLiteral("not yours"));
    // The same switch is kept across the click: it has to return to its old position by itself
    // after the refused write.
    auto* toggle = static_cast<ToggleSwitch*>(entries(*screen)[0]->trailing());
    QTest::mouseClick(toggle, Qt::LeftButton);
    settle();
    EXPECT_TRUE(toggle->isChecked()) << "the branch is still active";
    EXPECT_EQ(stored("saas_branches", "b1").value("active"), DocumentValue(true));
    EXPECT_TRUE(snackBarText(*screen).contains("not yours")) << snackBarText(*screen).toStdString();
}

TEST_F(SaasBranches, WithoutBranchesExplainsWhatTheyAreFor) {
    SaasBranchesScreen* screen = open();
    const auto empty = screen->findChildren<ErpEmptyState*>();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0]->title(), "No branches");
    EXPECT_EQ(empty[0]->message(),
              "Branches isolate attendance, inventory, transport, fees & analytics under one school.");
    // The empty state offers no button of its own; adding goes through the screen's "Add branch"
    // button.
    EXPECT_EQ(empty[0]->actionWidget(), nullptr);
}

TEST_F(SaasBranches, AddingWithoutATenantAsksForOneFirst) {
    SaasBranchesScreen* screen = open();
    click(buttonLabelled(*screen, "Add branch"));
    EXPECT_EQ(snackBarText(*screen), "Create a tenant first");
    // The message takes the place of the dialog, since a branch cannot be saved without a tenant
    // to belong to.
    EXPECT_EQ(openDialog<FormDialog>(), nullptr);
}

TEST_F(SaasBranches, AddsAnActiveBranchToTheChosenTenant) {
    putTenant("a", "Alpha");
    // The second tenant carries a session so that the test can see it copied into the new branch.
    putTenant("b", "Beta", "active", {{"currentAcademicSession", "2026-27"}});
    SaasBranchesScreen* screen = open();
    // Index 1 picks Beta, so the branch must carry tenant "b" and school "school-b". The blanks
    // around the code and name are to be dropped, and a city of two blanks counts as none.
    addBranch(*screen, 1, " E1 ", " East ", "  ");
    EXPECT_EQ(snackBarText(*screen), "Branch saved");
    const auto branches = all("saas_branches");
    ASSERT_EQ(branches.size(), 1u);
    const DocumentMap& branch = branches[0];
    EXPECT_EQ(branch.value("tenantId"), DocumentValue("b"));
    EXPECT_EQ(branch.value("schoolId"), DocumentValue("school-b"));
    EXPECT_EQ(branch.value("code"), DocumentValue("E1"));
    EXPECT_EQ(branch.value("name"), DocumentValue("East"));
    EXPECT_FALSE(branch.contains("city")) << "a blank city is not stored";
    EXPECT_EQ(branch.value("active"), DocumentValue(true));
    EXPECT_EQ(branch.value("isHeadquarters"), DocumentValue(false));
    EXPECT_EQ(branch.value("academicSession"), DocumentValue("2026-27"));
    // The counts are stored as zeros and not left out, unlike the blank city.
    EXPECT_EQ(branch.value("studentCount"), DocumentValue(0));
    EXPECT_EQ(branch.value("teacherCount"), DocumentValue(0));
    EXPECT_EQ(entries(*screen).size(), 1u) << "the new branch shows through the live list";
}

TEST_F(SaasBranches, CancellingTheDialogSavesNothing) {
    putTenant("a", "Alpha");
    SaasBranchesScreen* screen = open();
    screen->startAddBranch();
    auto* dialog = openDialog<FormDialog>();
    ASSERT_NE(dialog, nullptr);
    // Without a choice by the user the dialog already stands on a tenant, so saving would have had
    // a target.
    EXPECT_EQ(dialog->findChild<LabelledChoice*>()->comboBox()->currentText(), "Alpha") << "the first tenant";
    click(dialog->button("Cancel"));
    EXPECT_TRUE(all("saas_branches").empty());
    // No message may appear either, as cancelling is neither a success nor a failure.
    EXPECT_EQ(snackBarText(*screen), "");
}

} // namespace
} // namespace morvik::testing
