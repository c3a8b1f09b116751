#include "app/features/homework/presentation/widgets/homework_files.h"

#include "app/shell/tenant_access_rule_table.h"
#include "app/features/homework/data/homework_collections.h"

#include <gtest/gtest.h>

#include <optional>

namespace morvik {
namespace {

// Where the storage rules place a path: the collection whose row its files follow, and the school
// and person its segments name.
struct HomeworkFilePlace {
    QString collection;
    QString school;
    QString person;

    bool operator==(const HomeworkFilePlace&) const = default;
    friend void PrintTo(const HomeworkFilePlace& place, std::ostream* out) {
        *out << place.collection.toStdString() << " of " << place.school.toStdString() << " for "
             << place.person.toStdString();
    }
};

// The place of the first storage form the path has (as many segments, none empty, the fixed ones
// alike), or none.
std::optional<HomeworkFilePlace> homeworkFilePlaceOf(const QString& path) {
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const StorageAccessRule& rule : tenantAccessRuleTable().storageRules) {
        const QStringList form = rule.pathForm.split(QLatin1Char('/'));
        if (form.size() != segments.size() || segments.contains(QString())) continue;
        HomeworkFilePlace place{rule.collection, {}, {}};
        bool fits = true;
        for (qsizetype index = 0; index < form.size(); ++index) {
            if (form[index] == storageSchoolSegment)
                place.school = segments[index];
            else if (form[index] == storagePersonSegment)
                place.person = segments[index];
            else if (form[index] != storageAnySegment)
                fits = fits && form[index] == segments[index];
        }
        if (fits) return place;
    }
    return std::nullopt;
}

struct HomeworkFilePathCase {
    const char* name;
    QString path;
    std::optional<HomeworkFilePlace> place;
};

class HomeworkFilePaths : public ::testing::TestWithParam<HomeworkFilePathCase> {};

// The server lets the school's members at a file by its path alone: the paths the screens upload to
// must name the school, and the student of a hand-in, where the storage rules look for them.
TEST_P(HomeworkFilePaths, NameTheSchoolAndStudentWhereTheStorageRulesLook) {
    EXPECT_EQ(homeworkFilePlaceOf(GetParam().path), GetParam().place) << GetParam().path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HomeworkFilePaths,
    ::testing::Values(
        HomeworkFilePathCase{"attachment",
                             homeworkAttachmentPath(QStringLiteral("school-a"), 1700000000000, "sheet.pdf"),
                             HomeworkFilePlace{collections::homeworks, "school-a", {}}},
        HomeworkFilePathCase{"hand-in", submissionFilePath("school-a", "s-a2", 1700000000000, "essay final.docx"),
                             HomeworkFilePlace{collections::homeworkSubmissions, "school-a", "s-a2"}},
        HomeworkFilePathCase{"hand-in without a school", submissionFilePath({}, "s-a2", 1700000000000, "essay.pdf"),
                             std::nullopt}),
    [](const ::testing::TestParamInfo<HomeworkFilePathCase>& info) {
        return QString::fromLatin1(info.param.name).remove(QLatin1Char(' ')).remove(QLatin1Char('-')).toStdString();
    });

} // namespace
} // namespace morvik
