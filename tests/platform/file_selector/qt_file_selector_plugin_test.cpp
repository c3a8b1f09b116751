/*
 * Checks a file selector without opening a real dialog: each test hands the constructor lambdas
 * that stand in for the open, save and folder questions, in that order after the parent widget. A
 * lambda answers with a prepared path and, where the test needs it, records what it was asked
 * with. The tests then compare the optional result, where an empty answer stands for a dismissed
 * dialog and must come back as no value. The last test puts several calls to one selector, because
 * the folder it suggests depends on the calls before.
 */
#include "file_selector/qt_file_selector_plugin.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QStringList fileSelectorTypes{"pdf", "jpg", "jpeg", "png", "doc", "docx"};

TEST(QtFileSelectorPlugin, AsksWithTheFilterAndGivesPathAndName) {
    QString askedFilter;
    // The answer ends in .PDF while the list holds "pdf", so a file coming back at all shows that
    // extensions match whatever their case.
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

struct FileSaveAnswer {
    const char* name;
    const char* typed;
    // No value means that saveFile must give nothing; otherwise this is the exact path it must
    // return.
    std::optional<const char*> written;
};

class FileSelectorSave : public ::testing::TestWithParam<FileSaveAnswer> {};

// The name typed in the save dialog, given the first extension when it has none of those asked for.
TEST_P(FileSelectorSave, GivesTheTypedPathWithAnAskedExtension) {
    const QString typed = QString::fromUtf8(GetParam().typed);
    QString askedSuggestion;
    QString askedFilter;
    // The empty braces leave the open question unset, which is enough here because the test calls
    // saveFile alone.
    QtFileSelectorPlugin selector(nullptr, {},
                                  [&](QWidget*, const QString&, const QString& suggested, const QString& filter) {
                                      askedSuggestion = suggested;
                                      askedFilter = filter;
                                      return typed;
                                  });
    const std::optional<QString> path = selector.saveFile("Save", "Report.pdf", {"pdf", "xlsx"});
    // Nothing was chosen before, so the folder in front of the name is not fixed by the test and
    // just the ending is compared.
    EXPECT_TRUE(askedSuggestion.endsWith("/Report.pdf")) << askedSuggestion.toStdString();
    EXPECT_EQ(askedFilter, "Files (*.pdf *.xlsx)");
    EXPECT_EQ(path, GetParam().written ? std::optional<QString>(QString::fromUtf8(*GetParam().written)) : std::nullopt);
}

// An extension that was not asked for is kept as part of the name: June.sh becomes June.sh.pdf,
// not June.pdf. One that was asked for stays as typed, even in capitals.
INSTANTIATE_TEST_SUITE_P(Answers, FileSelectorSave,
                         ::testing::Values(FileSaveAnswer{"dismissed", "", std::nullopt},
                                           FileSaveAnswer{"asked", "/home/t/June.pdf", "/home/t/June.pdf"},
                                           FileSaveAnswer{"otherCase", "/home/t/June.XLSX", "/home/t/June.XLSX"},
                                           FileSaveAnswer{"noExtension", "/home/t/June", "/home/t/June.pdf"},
                                           FileSaveAnswer{"otherType", "/home/t/June.sh", "/home/t/June.sh.pdf"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QtFileSelectorPlugin, GivesTheChosenFolderOrNoneWhenDismissed) {
    QString answer = QStringLiteral("/home/t/Cards");
    // Captured by reference, so that clearing the answer below changes what the same selector is
    // told next.
    QtFileSelectorPlugin selector(nullptr, {}, {}, [&answer](QWidget*, const QString&) { return answer; });
    EXPECT_EQ(selector.chooseFolder("Folder"), std::optional<QString>("/home/t/Cards"));
    answer.clear();
    EXPECT_EQ(selector.chooseFolder("Folder"), std::nullopt);
}

// Saving starts in the folder last chosen, opening or saving, and gives the path with its extension.
TEST(QtFileSelectorPlugin, SavesWhereChosenRememberingTheFolder) {
    QStringList suggested;
    // Used up one for each save by takeFirst, so there must be as many answers as saveFile calls.
    QStringList answers{"/srv/exports/register", "/srv/other/bank.CSV", ""};
    QtFileSelectorPlugin selector(
        nullptr, [](QWidget*, const QString&, const QString&) { return QStringLiteral("/home/t/Work/in.pdf"); },
        [&](QWidget*, const QString&, const QString& path, const QString&) {
            suggested << path;
            return answers.takeFirst();
        });
    ASSERT_TRUE(selector.openFile("Choose", fileSelectorTypes));
    EXPECT_EQ(selector.saveFile("Save", "Register.xlsx", {"xlsx"}), "/srv/exports/register.xlsx");
    // Just the last part of the suggested name is used: "../Bank.csv" is offered as
    // /srv/exports/Bank.csv, in the folder of the save before, and cannot lead out of it.
    EXPECT_EQ(selector.saveFile("Save", "../Bank.csv", {"csv"}), "/srv/other/bank.CSV");
    EXPECT_EQ(selector.saveFile("Save", "Again.csv", {"csv"}), std::nullopt) << "dismissed";
    EXPECT_EQ(suggested, (QStringList{"/home/t/Work/Register.xlsx", "/srv/exports/Bank.csv", "/srv/other/Again.csv"}));
}

} // namespace
} // namespace morvik
