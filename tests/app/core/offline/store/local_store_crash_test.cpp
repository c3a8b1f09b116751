#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/file_local_database.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <map>
#include <random>
#include <set>

namespace morvik {
namespace {

const QString writerProgram = QStringLiteral(MORVIK_BUILD_DIR "/test_programs/local_store_writer");

// Every table file in the folder, decoded; a file that is not a JSON object fails the test. Qt's parser reads
// them: the 200 runs decode every file after each kill, too slow for this unoptimised test code's own parser.
std::map<QString, QJsonObject> tableFiles(const QString& folder) {
    std::map<QString, QJsonObject> files;
    for (const auto& name : QDir(folder).entryList({"*.json"}, QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const auto decoded = QJsonDocument::fromJson(file.readAll());
        EXPECT_TRUE(decoded.isObject()) << name.toStdString() << " does not parse";
        files[name] = decoded.object();
    }
    return files;
}

TEST(LocalStoreCrash, TableFilesSurviveAWriterKilledAtRandomMoments) {
    ASSERT_TRUE(QFile::exists(writerProgram)) << writerProgram.toStdString();
    testing::TemporaryFolder folder;
    {
        // A table of some size, so that kills land inside rewrites too.
        LocalDatabase db(std::make_unique<FileLocalDatabase>(folder.path()));
        db.initialize();
        std::vector<Json> rows;
        for (int i = 0; i < 1500; ++i)
            rows.push_back(Json{{"id", "seed-" + std::to_string(i)}, {"payload", {{"note", std::string(500, 'y')}}}});
        ASSERT_TRUE(db.putAll(LocalEntityType::student, rows));
        ASSERT_TRUE(db.flush());
    }

    std::mt19937 random(20260315);
    std::map<QString, std::set<std::string>> flushed; // table file name to the ids reported written
    for (int run = 0; run < 200; ++run) {
        QProcess writer;
        writer.start(writerProgram, {folder.path(), QStringLiteral("run%1").arg(run)});
        ASSERT_TRUE(writer.waitForStarted()) << run;
        const int linesBeforeKill = std::uniform_int_distribution<int>(1, 6)(random);
        for (int read = 0; read < linesBeforeKill;) {
            if (!writer.canReadLine() && !writer.waitForReadyRead(10000)) break;
            while (read < linesBeforeKill && writer.canReadLine()) {
                const QStringList words = QString::fromUtf8(writer.readLine()).trimmed().split(u' ');
                ASSERT_EQ(words.size(), 3) << run;
                flushed[words[1] + QStringLiteral(".json")].insert(words[2].toStdString());
                ++read;
            }
        }
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished()) << run;
        // Lines the writer printed before it died name rows whose flush had finished too.
        while (writer.canReadLine()) {
            const QStringList words = QString::fromUtf8(writer.readLine()).trimmed().split(u' ');
            if (words.size() == 3) flushed[words[1] + QStringLiteral(".json")].insert(words[2].toStdString());
        }

        const auto files = tableFiles(folder.path());
        for (const auto& [file, ids] : flushed) {
            ASSERT_TRUE(files.count(file)) << file.toStdString() << " after run " << run;
            for (const auto& id : ids)
                ASSERT_TRUE(files.at(file).contains(QString::fromStdString(id))) << id << " lost after run " << run;
        }
        ASSERT_TRUE(files.at("student.json").contains(QStringLiteral("seed-0"))) << run;
    }
    EXPECT_GT(flushed["student.json"].size(), 200u);
}

} // namespace
} // namespace morvik
