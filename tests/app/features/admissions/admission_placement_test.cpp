/*
 * Checks how an admission's free-text class and session are matched to a class and section of the
 * school. It works on plain values, with no database: one function builds a small school, and a
 * table of admissions is run through the class lookup and the placement lookup. The class may be
 * found while the placement stays empty, because a section is picked only when there is no choice
 * to make.
 */
#include "app/features/admissions/presentation/admission_placement.h"

#include "admission_fixtures.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Two years with a "Class 5" each; "Class 6" only this year, with one section (and a closed one);
// "Class 5" of this year with two; a closed "Class 7" of this year.
AdmissionPlacementChoices admissionPlacementSchool() {
    // The closed entries are placed so that each would change a result if it were counted: "Z"
    // would give Class 6 a second section, and Class 7 has an open section, so only the class's
    // own flag rules it out.
    AdmissionPlacementChoices school;
    school.years = {{.id = "ay-25", .name = "2025-26"}, {.id = "ay-26", .name = "2026-27"}};
    school.classes = {{.id = "c5-26", .academicYearId = "ay-26", .name = "Class 5", .displayOrder = 5},
                      {.id = "c6-26", .academicYearId = "ay-26", .name = "Class 6", .displayOrder = 6},
                      {.id = "c5-25", .academicYearId = "ay-25", .name = "Class 5", .displayOrder = 5},
                      {.id = "c7-26", .academicYearId = "ay-26", .name = "Class 7", .active = false}};
    school.sections = {
        {.id = "s5b", .classId = "c5-26", .name = "B"}, {.id = "s5a", .classId = "c5-26", .name = "A"},
        {.id = "s6a", .classId = "c6-26", .name = "A"}, {.id = "s6z", .classId = "c6-26", .name = "Z", .active = false},
        {.id = "s7a", .classId = "c7-26", .name = "A"}, {.id = "s5old", .classId = "c5-25", .name = "A"}};
    return school;
}

TEST(AdmissionPlacementChoices, FindsThePlaceAnAdmissionNamesAmongActiveClassesAndSections) {
    const AdmissionPlacementChoices school = admissionPlacementSchool();
    QStringList sections;
    for (const Section& section : school.sectionsOf("c6-26"))
        sections << section.name;
    EXPECT_EQ(sections, QStringList{"A"}) << "a closed section takes no student";

    // An empty namedClass means that no class is found. The second row shows that case and outer
    // spaces do not matter, and that an unknown session does no harm when just one active class
    // has the name.
    const struct {
        const char* applied;
        const char* session;
        const char* namedClass;
        std::optional<AdmissionPlacement> placement;
    } cases[] = {
        {"Class 6", "2026-27", "c6-26", AdmissionPlacement{"c6-26", "s6a"}},
        {" class 6 ", "2030-31", "c6-26", AdmissionPlacement{"c6-26", "s6a"}},
        {"Class 5", "2026-27", "c5-26", std::nullopt}, // two sections: one is chosen
        {"Class 5", "2025-26", "c5-25", AdmissionPlacement{"c5-25", "s5old"}},
        {"Class 5", "2030-31", "", std::nullopt}, // the name repeats and the session names no year
        {"Nursery", "2026-27", "", std::nullopt},
        {"Class 7", "2026-27", "", std::nullopt}, // closed
        {"", "2026-27", "", std::nullopt},
    };
    for (const auto& c : cases) {
        Admission admission = testing::sampleAdmission();
        admission.classAppliedFor = QString::fromLatin1(c.applied);
        admission.academicSession = QString::fromLatin1(c.session);
        const std::optional<ClassEntity> named = school.namedClass(admission);
        // No class is turned into an empty id, so it can be compared with the table's empty text.
        EXPECT_EQ(named ? named->id : QString(), QString::fromLatin1(c.namedClass)) << c.applied << " " << c.session;
        EXPECT_EQ(school.namedPlacement(admission), c.placement) << c.applied << " " << c.session;
    }
}

} // namespace
} // namespace morvik
