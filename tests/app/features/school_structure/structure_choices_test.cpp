/*
 * Checks that the lists from which an academic year, class or section is picked offer the whole
 * school and keep equal class names apart. The environment stores two years with the same twelve
 * class names, so a name alone does not identify a class there. The first test follows the
 * providers in a chain, from years to the classes of a year to the sections of a class; the second
 * reads the fields and cards of the screens over the same data.
 */
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/state/clock_provider.h"
#include "app/features/school_structure/presentation/structure_form_screens.h"
#include "app/features/school_structure/presentation/structure_list_screens.h"
#include "app/features/school_structure/presentation/structure_providers.h"

#include "app/features/school_structure/data/school_structure_collections.h"
#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;

const QString choicesSchool = QStringLiteral("s1");

// The number is padded to two digits so that document ids sort as the numbers do: "c-2026-02"
// comes before "c-2026-10", whereas an unpadded "c-2026-2" would come after it.
QString choiceClassId(int year, int number) {
    return QStringLiteral("c-%1-%2").arg(year).arg(number, 2, 10, QLatin1Char('0'));
}

// A school administrator's program over the real registers under the application's access rules: two
// academic years, "Class 1" to "Class 12" in each, sections A and B in every class (48 in all), stored
// in document-id order with the later year last, and one class of another school.
class StructureChoicesEnvironment : public testing::RuledSignedInContainer {
public:
    StructureChoicesEnvironment()
        : RuledSignedInContainer(
              AppUser{.uid = QStringLiteral("admin-1"), .role = UserRole::schoolAdmin, .schoolId = choicesSchool}) {
        // Years are stored oldest first, the opposite of the order the tests expect back. The name
        // takes the last two digits of the following year, so 2026 gives "2026-27".
        for (int year : {2026, 2027}) {
            put(collections::academicYears, QStringLiteral("y-%1").arg(year),
                {{"schoolId", choicesSchool},
                 {"name", QStringLiteral("%1-%2").arg(year).arg((year + 1) % 100)},
                 {"startDate", Timestamp::fromDateTime(QDateTime(QDate(year, 4, 1), QTime(0, 0)))},
                 {"endDate", Timestamp::fromDateTime(QDateTime(QDate(year + 1, 3, 31), QTime(0, 0)))},
                 {"active", true}});
            for (int number = 1; number <= 12; ++number) {
                const QString classId = choiceClassId(year, number);
                put(collections::classes, classId,
                    {{"schoolId", choicesSchool},
                     {"academicYearId", QStringLiteral("y-%1").arg(year)},
                     {"name", QStringLiteral("Class %1").arg(number)},
                     {"displayOrder", number},
                     {"active", true}});
                for (const char* section : {"A", "B"})
                    put(collections::sections, classId + QLatin1Char('-') + QLatin1String(section),
                        {{"schoolId", choicesSchool}, {"classId", classId}, {"name", section}, {"active", true}});
            }
        }
        // Shares the name "Class 12" with this school's classes; a list that ignored the school
        // would show 25 classes instead of 24.
        put(collections::classes, QStringLiteral("zz-other"),
            {{"schoolId", "s2"}, {"academicYearId", "y-other"}, {"name", "Class 12"}, {"displayOrder", 12}});
        // The environment's own clock is handed out, so the year preselected in the class form
        // does not depend on the day the test runs.
        start({clockProvider.overrideWith([this](Ref&) -> const Clock* { return &clock(); })});
    }

    // Record cannot be deduced from the arguments, so callers name it. A provider without a value
    // records a failure and yields an empty list, which lets the test run on.
    template <class Record> std::vector<Record> watched(const auto& provider) {
        subscriptions_.push_back(container().watch(provider, [](const auto&) {}));
        drainEvents();
        const AsyncValue<std::vector<Record>> value = container().read(provider);
        EXPECT_TRUE(value.hasValue() && !value.hasError());
        return value.hasValue() ? value.value() : std::vector<Record>{};
    }

private:
    // ASSERT_TRUE needs a function that returns void, so the check cannot stand in the constructor
    // itself.
    void put(const QString& collection, const QString& id, const DocumentMap& data) {
        ASSERT_TRUE(service().collection(collection).doc(id).set(data));
    }

    std::vector<Subscription> subscriptions_;
};

template <class Record> QStringList choiceNames(const std::vector<Record>& records) {
    QStringList names;
    for (const Record& record : records)
        names << record.name;
    return names;
}

TEST(StructureChoices, TheProvidersOfferEveryYearClassAndSectionOfTheSchool) {
    StructureChoicesEnvironment env;
    const auto years = env.watched<AcademicYear>(academicYearChoicesProvider);
    EXPECT_EQ(choiceNames(years), QStringList({"2027-28", "2026-27"})) << "newest first";

    QStringList twelve;
    for (int number = 1; number <= 12; ++number)
        twelve << QStringLiteral("Class %1").arg(number);
    int sections = 0;
    for (const AcademicYear& year : years) {
        SCOPED_TRACE(year.name.toStdString());
        const auto classes = env.watched<ClassEntity>(classChoicesProvider(year.id));
        EXPECT_EQ(choiceNames(classes), twelve) << "the chosen year's twelve, in their order";
        for (const ClassEntity& entity : classes) {
            const auto ofClass = env.watched<Section>(sectionChoicesProvider(entity.id));
            EXPECT_EQ(choiceNames(ofClass), QStringList({"A", "B"})) << entity.id.toStdString();
            for (const Section& section : ofClass)
                EXPECT_EQ(section.classId, entity.id);
            sections += int(ofClass.size());
        }
    }
    EXPECT_EQ(sections, 48);

    // Without a year the provider gives the classes of both years, 2 x 12 = 24.
    const auto school = env.watched<ClassEntity>(classChoicesProvider(QString()));
    ASSERT_EQ(school.size(), 24u) << "no class of another school";
    // Looked up by id, because two classes of this school are named "Class 12".
    const auto last = std::find_if(school.begin(), school.end(),
                                   [](const ClassEntity& each) { return each.id == choiceClassId(2027, 12); });
    ASSERT_NE(last, school.end());
    EXPECT_EQ(classDisplayName(*last, school, years), QStringLiteral("Class 12 (2027-28)"));
}

TEST(StructureChoices, TheFormsAndTheSectionListNameEveryClassUnambiguously) {
    StructureChoicesEnvironment env;
    SectionFormScreen sectionForm(env.container(), std::nullopt);
    const QStringList classes = sectionForm.classField()->entries();
    EXPECT_EQ(classes.size(), 24);
    EXPECT_TRUE(classes.contains(QStringLiteral("Class 12 (2026-27)")));
    ASSERT_TRUE(classes.contains(QStringLiteral("Class 12 (2027-28)")));
    // The field is set by class id but shows the label, so the year in the text proves which of
    // the two equal names was chosen.
    sectionForm.classField()->setValue(choiceClassId(2027, 12));
    EXPECT_EQ(sectionForm.classField()->currentText(), QStringLiteral("Class 12 (2027-28)"));

    ClassFormScreen classForm(env.container(), std::nullopt);
    EXPECT_EQ(classForm.academicYearField()->entries(), QStringList({"2027-28", "2026-27"}));
    // 1 June 2026 lies between 1 April 2026 and 31 March 2027, so y-2026 is preselected even
    // though the later year heads the list.
    EXPECT_EQ(classForm.academicYearField()->value(), QStringLiteral("y-2026")) << "the year of 1 June 2026";

    SectionListScreen list(env.container());
    drainEvents();
    ASSERT_EQ(list.cards().size(), 48u);
    QStringList subtitles;
    for (ListTile* card : list.cards())
        subtitles << card->subtitle();
    // Two cards, one for section A and one for B. The count matches whole texts, so "Class 1"
    // below does not take in "Class 10" to "Class 12".
    EXPECT_EQ(subtitles.count(QStringLiteral("Class: Class 12 (2027-28)")), 2);
    EXPECT_EQ(subtitles.count(QStringLiteral("Class: Class 1 (2026-27)")), 2);
}

} // namespace
} // namespace morvik
