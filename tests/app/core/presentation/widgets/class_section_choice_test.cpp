/*
 * Drives the paired class and section dropdowns through a fake source whose offers a test can
 * change between refreshes. The widget asks the source for the classes, and for the sections of
 * one class by its id, so the section list depends on the class chosen. The fixture tests follow a
 * choice through picking, refreshing and validating. The parameterised suite puts one of the two
 * lists into a loading, failed, empty or full state and checks the bar, the enabled flags and the
 * notes.
 */
#include "app/core/presentation/widgets/class_section_choice.h"

#include "app/core/presentation/forms/app_dropdown_field.h"

#include "support/class_section_choosing.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QProgressBar>

#include <gtest/gtest.h>

#include <map>

namespace morvik {
namespace {

using Choices = ClassSectionChoice::Choices;

// What a source offers, changed by the test between refreshes.
struct ChoiceSourceState {
    // Class 10 stands before Class 9 and the first test expects them in that order; a sort by
    // class number would turn them round.
    Choices classes = Choices::data({{"c10", "Class 10"}, {"c9", "Class 9"}});
    std::map<QString, Choices> sections{
        {"c10", Choices::data({{"c10-a", "A"}, {"c10-b", "B"}})},
        {"c9", Choices::data({{"c9-a", "A"}})},
    };

    // Both functions capture this and not a copy, so a later edit of classes or sections is what
    // the widget gets at its next read. The state must stay in place and outlive the calls of the
    // returned source.
    ClassSectionChoice::Source source() {
        return {.classes = [this] { return classes; },
                .sectionsOf =
                    [this](const QString& classId) {
                        // A class without an entry reads as a loaded list with no sections,
                        // neither loading nor failed, and end() is not dereferenced.
                        const auto found = sections.find(classId);
                        return found == sections.end() ? Choices::data({}) : found->second;
                    }};
    }
};

class ClassSectionChoiceTest : public ::testing::Test {
protected:
    ClassSectionChoiceTest() { choice.setSource(state.source()); }

    // Declared before choice so that it is destroyed after it: the widget's source points into
    // this object.
    ChoiceSourceState state;
    ClassSectionChoice choice;
};

TEST_F(ClassSectionChoiceTest, OffersClassesByNameAndTheSectionsOfTheChosenClass) {
    // Counts one signal per pick: class and then section make 2, and the move to Class 9 makes 3
    // although it clears the section as well.
    QSignalSpy changed(&choice, &ClassSectionChoice::choiceChanged);
    EXPECT_EQ(choice.classField()->entries(), (QStringList{"Class 10", "Class 9"}));
    EXPECT_TRUE(choice.sectionField()->entries().isEmpty());
    EXPECT_FALSE(choice.sectionField()->isEnabled());
    EXPECT_EQ(choice.sectionNote(), QString()) << "no class chosen is not a class without sections";

    testing::chooseClassAndSection(choice, "Class 10", "B");
    EXPECT_EQ(choice.classId(), QString("c10"));
    EXPECT_EQ(choice.sectionId(), QString("c10-b"));
    EXPECT_EQ(choice.className(), QString("Class 10"));
    EXPECT_EQ(choice.sectionName(), QString("B"));
    EXPECT_EQ(changed.count(), 2);

    // Another class clears the section and offers its own.
    ASSERT_TRUE(testing::pickChoiceShown(*choice.classField(), "Class 9"));
    EXPECT_EQ(choice.classId(), QString("c9"));
    EXPECT_EQ(choice.sectionId(), std::nullopt);
    EXPECT_EQ(choice.sectionField()->entries(), (QStringList{"A"}));
    // Index -1 is Qt's "nothing selected": section A is the sole offer and is still not chosen for
    // the user.
    EXPECT_EQ(choice.sectionField()->currentIndex(), -1);
    EXPECT_EQ(changed.count(), 3);
}

// A choice stays while the source offers it; an id it does not offer is no choice.
TEST_F(ClassSectionChoiceTest, AChoiceLastsWhileItIsOffered) {
    // Sets the choice by ids, without a pick in the dropdowns; the fields must then show the names
    // that belong to the ids.
    choice.choose(QString("c10"), QString("c10-a"));
    EXPECT_EQ(choice.classField()->currentText(), QString("Class 10"));
    EXPECT_EQ(choice.sectionField()->currentText(), QString("A"));

    // Created after the choice above, so the count covers the refreshes alone.
    QSignalSpy changed(&choice, &ClassSectionChoice::choiceChanged);
    // Class 8 takes the first place and Class 10 moves to the second. The choice has to follow the
    // id c10; kept by index, the field would show Class 8.
    state.classes = Choices::data({{"c8", "Class 8"}, {"c10", "Class 10"}});
    choice.refresh();
    EXPECT_EQ(choice.classField()->currentText(), QString("Class 10"));
    EXPECT_EQ(choice.sectionId(), QString("c10-a"));
    EXPECT_EQ(changed.count(), 0);

    // A section no longer offered is no longer chosen, and the screen hears of it.
    state.sections.insert_or_assign("c10", Choices::data({{"c10-b", "B"}}));
    choice.refresh();
    EXPECT_EQ(choice.classId(), QString("c10"));
    EXPECT_EQ(choice.sectionId(), std::nullopt);
    EXPECT_EQ(choice.sectionName(), QString());
    EXPECT_EQ(changed.count(), 1);

    // Section c10-b is still offered under c10, the class chosen until now. With an unknown class
    // it must not be matched against that class's sections.
    choice.choose(QString("gone"), QString("c10-b"));
    EXPECT_EQ(choice.classId(), std::nullopt);
    EXPECT_EQ(choice.sectionId(), std::nullopt) << "a section counts only under its chosen class";
    EXPECT_EQ(choice.classField()->currentIndex(), -1);
}

TEST_F(ClassSectionChoiceTest, ValidationAsksForBothChoices) {
    // The first call leaves an error text at both fields, and the second, after a full choice, has
    // to clear them again.
    EXPECT_FALSE(choice.validate());
    EXPECT_EQ(choice.classField()->errorText(), QString("Required"));
    EXPECT_EQ(choice.sectionField()->errorText(), QString("Required"));
    testing::chooseClassAndSection(choice, "Class 9", "A");
    EXPECT_TRUE(choice.validate());
    EXPECT_EQ(choice.classField()->errorText(), QString());
    EXPECT_EQ(choice.sectionField()->errorText(), QString());
}

// One state of the two lists with what the widget shows for it. An empty note means that nothing
// needs explaining; the notes are read as UTF-8 because one of them holds a dash outside ASCII.
struct ChoiceStateCase {
    const char* name;
    Choices classes;
    Choices sections; // of the class "c1", which is chosen when offered
    bool loading;
    bool classEnabled;
    const char* classNote;
    bool sectionEnabled;
    const char* sectionNote;

    // Names the case in a failure report; without it GoogleTest would print the raw bytes of the
    // struct.
    friend void PrintTo(const ChoiceStateCase& c, std::ostream* os) { *os << c.name; }
};

class ClassSectionChoiceStates : public ::testing::TestWithParam<ChoiceStateCase> {};

// While a list loads a bar shows; a failed read says why and an empty one says what is missing, in place
// of an empty list.
TEST_P(ClassSectionChoiceStates, ShowLoadingErrorsAndEmptiness) {
    const ChoiceStateCase& c = GetParam();
    ChoiceSourceState state;
    state.classes = c.classes;
    state.sections = {{"c1", c.sections}};
    ClassSectionChoice choice;
    choice.setSource(state.source());
    // Class c1 is asked for in each case, also where the class list does not offer it. The section
    // field then stays disabled with an empty note, although two sections are on hand.
    choice.choose(QString("c1"), std::nullopt);

    // isVisibleTo tells whether the bar would show if its parent did. The widget is not shown
    // here, so isVisible would be false in each case.
    EXPECT_EQ(choice.findChild<QProgressBar*>()->isVisibleTo(&choice), c.loading);
    EXPECT_EQ(choice.classField()->isEnabled(), c.classEnabled);
    EXPECT_EQ(choice.classNote(), QString::fromUtf8(c.classNote));
    EXPECT_EQ(choice.sectionField()->isEnabled(), c.sectionEnabled);
    EXPECT_EQ(choice.sectionNote(), QString::fromUtf8(c.sectionNote));
}

// The id c1 has to match the one the test maps the sections under and chooses.
const Choices oneClass = Choices::data({{"c1", "Class 1"}});
const Choices twoSections = Choices::data({{"s1", "A"}, {"s2", "B"}});

// The first three cases vary the class list with two sections on hand, the next three hold one
// class and vary the section list, and the last offers both.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassSectionChoiceStates,
    ::testing::Values(ChoiceStateCase{"classes loading", Choices::loading(), twoSections, true, false, "", false, ""},
                      ChoiceStateCase{"classes failed", Choices::error(ServerFailure("permission-denied: classes")),
                                      twoSections, false, false, "Class Master error: permission-denied: classes",
                                      false, ""},
                      ChoiceStateCase{"school without classes", Choices::data({}), twoSections, false, false,
                                      "No classes in Class Master \u2014 add classes first", false, ""},
                      ChoiceStateCase{"sections loading", oneClass, Choices::loading(), true, true, "", false, ""},
                      ChoiceStateCase{"sections failed", oneClass,
                                      Choices::error(ServerFailure("unavailable: sections")), false, true, "", false,
                                      "Section error: unavailable: sections"},
                      ChoiceStateCase{"class without sections", oneClass, Choices::data({}), false, true, "", false,
                                      "No sections for selected class"},
                      ChoiceStateCase{"both offered", oneClass, twoSections, false, true, "", true, ""}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in the name of a parameterised
        // case, so "classes loading" becomes classes_loading.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

} // namespace
} // namespace morvik
