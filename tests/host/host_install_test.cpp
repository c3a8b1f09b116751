// The program installed by `cmake --install`: its layout, its desktop entry and its icon, and that the
// installed copy starts from the link the desktop entry names.
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTextStream>
#include <QtGui/QImage>

#include <map>

namespace morvik {
namespace {

// Bounds each single wait, not the whole test.
constexpr int timeoutMs = 120000;

// The keys of the [Desktop Entry] group.
std::map<QString, QString> desktopEntry(const QString& path) {
    // A file that cannot be opened gives an empty map, which the caller's check for Icon and Exec
    // then reports.
    std::map<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return keys;
    QTextStream in(&file);
    QString group;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // A header line switches the group, so keys of any later group are passed over.
        if (line.startsWith(u'[')) {
            group = line;
        } else if (group == u"[Desktop Entry]" && line.contains(u'=') && !line.startsWith(u'#')) {
            // Only the first '=' separates key from value: "Exec=app --x=1" gives "app --x=1". A
            // repeated key keeps its last value.
            keys[line.section(u'=', 0, 0).trimmed()] = line.section(u'=', 1).trimmed();
        }
    }
    return keys;
}

TEST(InstalledProgram, CarriesItsDataAValidDesktopEntryAndItsIconAndStartsFromTheLink) {
    testing::TemporaryFolder prefix;
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // The prefix given here overrides the configured one, so the install lands in the temporary
    // folder.
    install.start(QStringLiteral(MORVIK_CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(MORVIK_BUILD_DIR),
                                                         QStringLiteral("--prefix"), prefix.path()});
    // This is also false when cmake could not be started at all.
    ASSERT_TRUE(install.waitForFinished(timeoutMs));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    const QDir root(prefix.path());

    const QString entryPath = root.filePath(QStringLiteral("share/applications/com.morvik.SchoolERP.desktop"));
    ASSERT_TRUE(QFileInfo::exists(entryPath));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is missing (scripts/install-deps.sh installs it)";
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {entryPath});
    ASSERT_TRUE(validate.waitForFinished(timeoutMs));
    // The validator can print warnings and still exit with 0, so its merged output must be empty
    // as well.
    const QByteArray findings = validate.readAll();
    EXPECT_EQ(validate.exitCode(), 0) << findings.toStdString();
    EXPECT_TRUE(findings.isEmpty()) << findings.toStdString();

    const std::map<QString, QString> entry = desktopEntry(entryPath);
    // at() throws on a missing key, so both keys are required before they are used below.
    ASSERT_TRUE(entry.contains(QStringLiteral("Icon")) && entry.contains(QStringLiteral("Exec")));
    EXPECT_EQ(entry.at(QStringLiteral("Name")), "Morvik School ERP");

    // The icon theme finds the icon by its name in a folder of its size.
    const QImage icon(
        root.filePath(QStringLiteral("share/icons/hicolor/256x256/apps/%1.png").arg(entry.at(QStringLiteral("Icon")))));
    // An image that fails to load is null and has size 0x0, so a missing icon file fails here too.
    EXPECT_EQ(icon.size(), QSize(256, 256))
        << "no 256 px icon named " << entry.at(QStringLiteral("Icon")).toStdString();

    // Exec names the program on the path (bin/); the data folder lies beside the program it leads to.
    const QString program =
        root.filePath(QStringLiteral("bin/") + entry.at(QStringLiteral("Exec")).section(u' ', 0, 0));
    // Resolving the link matters because the data folder is looked up beside the real program, not
    // in bin/. A dangling link resolves to an empty path, which fails the next check.
    const QFileInfo target(QFileInfo(program).canonicalFilePath());
    ASSERT_TRUE(target.isExecutable()) << program.toStdString();
    const QDir programDir = target.absoluteDir();
    EXPECT_TRUE(QFileInfo::exists(programDir.filePath(QStringLiteral("data/app.so"))));
    EXPECT_TRUE(QFileInfo::exists(programDir.filePath(QStringLiteral("data/assets/branding/logos/app_logo.png"))));

    testing::TemporaryFolder data;
    testing::TemporaryFolder temporary;
    QProcess started;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("MORVIK_DATA_DIR"), data.path());
    // The per-user single-instance guard lives under the temporary folder, so a copy already
    // running on the machine does not make this one exit early.
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    started.setProcessEnvironment(environment);
    started.setProcessChannelMode(QProcess::MergedChannels);
    started.start(program, {});
    QByteArray output;
    // The search covers all output so far because one read may end in the middle of the line. The
    // loop also stops when the program ends or stays silent for the whole timeout, and the check
    // after it decides.
    while (!output.contains("[HOST] main window \"Morvik School ERP\" shown") && started.waitForReadyRead(timeoutMs))
        output += started.readAll();
    EXPECT_TRUE(output.contains("[HOST] main window \"Morvik School ERP\" shown")) << output.toStdString();
    // The program would keep running with its window open. Waiting for its end lets the process go
    // before the folders it uses, which are declared earlier and so destroyed later.
    started.kill();
    started.waitForFinished(timeoutMs);
}

} // namespace
} // namespace morvik
