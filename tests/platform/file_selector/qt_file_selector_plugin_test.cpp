#include "file_selector/qt_file_selector_plugin.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QStringList fileSelectorTypes{"pdf", "jpg", "jpeg", "png", "doc", "docx"};

TEST(QtFileSelectorPlugin, AsksWithTheFilterAndGivesPathAndName) {
    QString askedFilter;
    QtFileSelectorPlugin selector(nullptr, [&askedFilter](QWidget*, const QString&, const QString& filter) {
        askedFilter = filter;
        return QStringLiteral("/home/t/Work/Sheet 1.PDF");
    });
    const std::optional<SelectedFile> file = selector.openFile("Choose", fileSelectorTypes);
    EXPECT_EQ(askedFilter, "Files (*.pdf *.jpg *.jpeg *.png *.doc *.docx)");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->path, "/home/t/Work/Sheet 1.PDF");
    EXPECT_EQ(file->name, "Sheet 1.PDF");
}

struct FileSelectorAnswer {
    const char* name;
    const char* chosen;
};

class FileSelectorNothing : public ::testing::TestWithParam<FileSelectorAnswer> {};

// Dismissed, or a typed name of another type: nothing.
TEST_P(FileSelectorNothing, GivesNoFile) {
    const QString chosen = QString::fromUtf8(GetParam().chosen);
    QtFileSelectorPlugin selector(nullptr, [chosen](QWidget*, const QString&, const QString&) { return chosen; });
    EXPECT_FALSE(selector.openFile("Choose", fileSelectorTypes).has_value());
}

INSTANTIATE_TEST_SUITE_P(Answers, FileSelectorNothing,
                         ::testing::Values(FileSelectorAnswer{"dismissed", ""},
                                           FileSelectorAnswer{"otherType", "/home/t/run.sh"},
                                           FileSelectorAnswer{"noExtension", "/home/t/notes"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Saving starts in the folder last chosen, opening or saving, and gives the path with its extension.
TEST(QtFileSelectorPlugin, SavesWhereChosenRememberingTheFolder) {
    QStringList suggested;
    QStringList answers{"/srv/exports/register", "/srv/other/bank.CSV", ""};
    QtFileSelectorPlugin selector(
        nullptr, [](QWidget*, const QString&, const QString&) { return QStringLiteral("/home/t/Work/in.pdf"); },
        [&](QWidget*, const QString&, const QString& path, const QString&) {
            suggested << path;
            return answers.takeFirst();
        });
    ASSERT_TRUE(selector.openFile("Choose", fileSelectorTypes));
    EXPECT_EQ(selector.saveFile("Save", "Register.xlsx", {"xlsx"}), "/srv/exports/register.xlsx");
    EXPECT_EQ(selector.saveFile("Save", "../Bank.csv", {"csv"}), "/srv/other/bank.CSV");
    EXPECT_EQ(selector.saveFile("Save", "Again.csv", {"csv"}), std::nullopt) << "dismissed";
    EXPECT_EQ(suggested, (QStringList{"/home/t/Work/Register.xlsx", "/srv/exports/Bank.csv", "/srv/other/Again.csv"}));
}

} // namespace
} // namespace morvik
