/*
 * Checks which addresses count as stored files and that launching obeys the same limit. A fixture
 * builds a real folder tree on disk, since existence and links matter to the answer. The
 * parameterized cases call isStoredFileAddress directly, and the later tests go through the Qt
 * launcher and its in-memory double. The Qt launcher is given a function in place of the system's
 * opener, so no outside program starts.
 */
#include "url_launcher/qt_url_launcher_plugin.h"

#include "support/memory_url_launcher_plugin.h"
#include "support/platform_result_code.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUrl>

namespace morvik {
namespace {

// A storage folder with one stored file, a file beside it, and a link inside pointing out.
class UrlLauncherStorage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(root() + "/homework_attachments/A"));
        write(root() + "/homework_attachments/A/1_sheet.pdf");
        // Lies beside the storage folder, not in it, and really exists, so a refusal of it cannot
        // come from a missing file.
        write(folder.filePath("secret.txt"));
        // The link's own path is inside the storage folder and its target is outside, so only
        // following the link reveals that it must be refused.
        ASSERT_TRUE(QFile::link(folder.filePath("secret.txt"), root() + "/homework_attachments/A/link.pdf"));
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
    // its caller.
    static void write(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
    }
    QString root() const { return folder.filePath("storage"); }
    // The relative part must start with "/", because it is joined to the root without a separator.
    QString address(const QString& relative) const { return QUrl::fromLocalFile(root() + relative).toString(); }

    testing::TemporaryFolder folder;
};

struct StoredAddressCase {
    const char* name;
    // Under the storage folder when it starts with "/", else a whole address.
    const char* address;
    bool launchable;
};

class StoredAddresses : public UrlLauncherStorage, public ::testing::WithParamInterface<StoredAddressCase> {};

TEST_P(StoredAddresses, OnlyExistingFilesInsideTheStorageFolder) {
    const QString given = QString::fromUtf8(GetParam().address);
    const QString full = given.startsWith('/') ? address(given) : given;
    EXPECT_EQ(isStoredFileAddress(full, root()), GetParam().launchable) << full.toStdString();
}

// The climbsOut case goes up twice from homework_attachments, past the storage folder, and ends at
// the existing secret.txt.
INSTANTIATE_TEST_SUITE_P(
    Addresses, StoredAddresses,
    ::testing::Values(StoredAddressCase{"stored", "/homework_attachments/A/1_sheet.pdf", true},
                      StoredAddressCase{"missing", "/homework_attachments/A/2_gone.pdf", false},
                      StoredAddressCase{"folder", "/homework_attachments/A", false},
                      StoredAddressCase{"climbsOut", "/homework_attachments/../../secret.txt", false},
                      StoredAddressCase{"linkOut", "/homework_attachments/A/link.pdf", false},
                      StoredAddressCase{"https", "https://example.com/sheet.pdf", false},
                      StoredAddressCase{"otherFile", "file:///etc/passwd", false},
                      StoredAddressCase{"plainPath", "/etc/passwd", false}, StoredAddressCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A link or a sibling folder whose name starts with the root's does not count as inside.
TEST_F(UrlLauncherStorage, SiblingFolderWithTheSamePrefixIsOutside) {
    // "storage-copy" begins with "storage", so a bare text comparison of the paths would wrongly
    // accept the file in it.
    ASSERT_TRUE(QDir().mkpath(folder.filePath("storage-copy")));
    write(folder.filePath("storage-copy/1_sheet.pdf"));
    EXPECT_FALSE(
        isStoredFileAddress(QUrl::fromLocalFile(folder.filePath("storage-copy/1_sheet.pdf")).toString(), root()));
}

TEST_F(UrlLauncherStorage, QtLauncherHandsOnlyStoredFilesToTheSystem) {
    QList<QUrl> handed;
    QtUrlLauncherPlugin launcher(root(), [&handed](const QUrl& url) {
        handed << url;
        return true;
    });
    EXPECT_TRUE(launcher.launch(address("/homework_attachments/A/1_sheet.pdf")));
    const PlatformResult<void> refused = launcher.launch(QStringLiteral("https://example.com/x.pdf"));
    EXPECT_EQ(testing::codeOf(refused), errorCodes::invalidArgument);
    // Still one entry after two launches: the https address was refused before the opener was
    // called.
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed.front(), QUrl(address("/homework_attachments/A/1_sheet.pdf")));

    // An accepted address that the opener fails to open gives unavailable, which keeps it apart
    // from the invalidArgument of a refused address.
    QtUrlLauncherPlugin refusing(root(), [](const QUrl&) { return false; });
    const PlatformResult<void> unopened = refusing.launch(address("/homework_attachments/A/1_sheet.pdf"));
    EXPECT_EQ(testing::codeOf(unopened), errorCodes::unavailable);
}

// The double answers as the real launcher and records what it opened and what it refused.
TEST_F(UrlLauncherStorage, DoubleRecordsOpenedAndRefusedAddresses) {
    testing::MemoryUrlLauncherPlugin launcher(root());
    const QString stored = address("/homework_attachments/A/1_sheet.pdf");
    const QString outside = QUrl::fromLocalFile(folder.filePath("secret.txt")).toString();
    EXPECT_TRUE(launcher.launch(stored));
    EXPECT_FALSE(launcher.launch(QStringLiteral("https://example.com/x.pdf")));
    EXPECT_FALSE(launcher.canLaunch(outside));
    EXPECT_EQ(launcher.opened, QStringList{stored});
    // A negative canLaunch is recorded as well as a refused launch, in the order of the calls.
    EXPECT_EQ(launcher.refused, (QStringList{"https://example.com/x.pdf", outside}));
}

} // namespace
} // namespace morvik
