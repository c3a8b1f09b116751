#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/school_structure/presentation/structure_providers.h"

#include "support/class_section_choosing.h"
#include "support/ruled_signed_in_container.h"
#include "support/school_classes.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// A teacher of school A over the real structure registers under the application's access rules. The
// school has two academic years, each with a "Class 10"; "Class 9" of the later year has sections
// stored out of name order, one of them inactive; an inactive class and school B's class are not
// offered.
class ClassSectionChoicesTest : public ::testing::Test, protected testing::RuledSignedInContainer {
protected:
    ClassSectionChoicesTest()
        : RuledSignedInContainer(AppUser{.uid = "t-1", .role = UserRole::teacher, .schoolId = "A"}) {
        start({});
        const DocumentDatabase stored = service();
        testing::storeAcademicYear(stored, "A", "ay-25", "2025-2026");
        testing::storeAcademicYear(stored, "A", "ay-26", "2026-2027");
        testing::storeClass(stored, "A", "c10-26", "Class 10", "ay-26", 10);
        testing::storeClass(stored, "A", "c10-25", "Class 10", "ay-25", 10);
        testing::storeClass(stored, "A", "c9-26", "Class 9", "ay-26", 9);
        testing::storeSection(stored, "A", "c9-26", "c9-c", "C");
        testing::storeSection(stored, "A", "c9-26", "c9-a", "A");
        testing::storeSection(stored, "A", "c9-26", "c9-b", "b");
        Section closed{.id = "c9-d", .classId = "c9-26", .name = "D", .active = false};
        EXPECT_TRUE(stored.collection("sections").doc(closed.id).set(sectionToDocument(closed, "A")));
        testing::storeSection(stored, "A", "c10-26", "c10-a", "A");
        ClassEntity old{.id = "c8", .schoolId = "A", .academicYearId = "ay-26", .name = "Class 8", .active = false};
        EXPECT_TRUE(stored.collection("classes").doc(old.id).set(classToDocument(old)));
        testing::storeClass(stored, "B", "b10", "Class 10 of B", "ay-b", 1);
    }
};

TEST_F(ClassSectionChoicesTest, OffersTheSchoolsActiveClassesAndTheChosenClasssSections) {
    ConsumerScope scope(container());
    ClassSectionChoice choice;
    bindClassSectionChoice(scope, choice);

    EXPECT_EQ(choice.classField()->entries(), (QStringList{"Class 9", "Class 10 (2025-2026)", "Class 10 (2026-2027)"}));
    ASSERT_TRUE(testing::pickChoiceShown(*choice.classField(), "Class 9"));
    EXPECT_EQ(choice.sectionField()->entries(), (QStringList{"A", "b", "C"}));
    testing::chooseClassAndSection(choice, "Class 10 (2026-2027)", "A");
    EXPECT_EQ(choice.classId(), QString("c10-26"));
    EXPECT_EQ(choice.sectionId(), QString("c10-a"));
    ASSERT_TRUE(testing::pickChoiceShown(*choice.classField(), "Class 10 (2025-2026)"));
    EXPECT_TRUE(choice.sectionField()->entries().isEmpty());
    EXPECT_EQ(choice.sectionNote(), ClassSectionChoice::noSections);

    EXPECT_EQ(classChoiceName(container(), "c9-26"), QString("Class 9"));
    EXPECT_EQ(classChoiceName(container(), "c10-25"), QString("Class 10 (2025-2026)"));
    EXPECT_EQ(classChoiceName(container(), "gone"), QString("gone"));
}

// A class added while the choice is shown is offered once the class list is read again.
TEST_F(ClassSectionChoicesTest, FollowsTheClassList) {
    ConsumerScope scope(container());
    ClassSectionChoice choice;
    bindClassSectionChoice(scope, choice);
    testing::storeClass(service(), "A", "c11", "Class 11", "ay-26", 11);
    container().invalidate(classChoicesProvider);
    EXPECT_EQ(choice.classField()->entries().last(), QString("Class 11"));
}

} // namespace
} // namespace morvik
