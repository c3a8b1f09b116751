// morvik-cloud: accounts and documents of the embedded cloud or of the shared cloud that MORVIK_CLOUD
// names, and the preparation of that cloud, from the command line.

#include "cloud_core/cloud_admin_tool.h"
#include "cloud_core/cloud_location.h"
#include "cloud_core/embedded_cloud.h"
#include "cloud_core/postgres_cloud.h"
#include "cloud_core/postgres_cloud_admin.h"
#include "cloud_core/postgres_cloud_setup.h"
#include "document_database/document_database_plugins.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/application_folders.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QLibrary>
#include <QtCore/QTextStream>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Reads one line from standard input; typed at a terminal, it is not echoed.
QString readPasswordLine() {
#ifdef Q_OS_WIN
    HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    const bool terminal = GetConsoleMode(console, &mode);
    if (terminal) {
        std::cerr << "Password: " << std::flush;
        SetConsoleMode(console, mode & ~ENABLE_ECHO_INPUT);
    }
#else
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::cerr << "Password: " << std::flush;
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
#endif
    std::string line;
    std::getline(std::cin, line);
#ifdef Q_OS_WIN
    if (terminal) SetConsoleMode(console, mode);
#else
    if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
#endif
    if (terminal) std::cerr << std::endl;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromStdString(line);
}

QByteArray readAllInput() {
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) return {};
    return input.readAll();
}

// The application library beside this program (the one the program loads), or why it cannot be loaded; it
// stays loaded, as the texts and routines it hands over lie in it.
bool loadApplicationLibrary(QLibrary& library, QString& problem) {
    library.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/data/app.so"));
    if (library.load()) return true;
    problem = library.errorString();
    return false;
}

// The application's rules table, from the application library.
std::optional<morvik::TenantAccessRuleTable> applicationRules(QLibrary& library, QTextStream& err) {
    QString problem;
    const auto entry =
        loadApplicationLibrary(library, problem)
            ? reinterpret_cast<MorvikTenantAccessRulesEntry>(library.resolve(morvikTenantAccessRulesSymbol))
            : nullptr;
    if (!entry) {
        err << "morvik-cloud: the rules table cannot be read from the application library: "
            << (problem.isEmpty() ? library.errorString() : problem) << Qt::endl;
        return std::nullopt;
    }
    morvik::TenantAccessRuleTable table;
    entry(&table);
    return table;
}

// The application's checks of what the tool writes; when the library does not give them, checks that
// refuse every checked write with the reason, so that nothing unchecked is written unless forced.
morvik::CloudAdminChecks applicationChecks(QLibrary& library) {
    QString problem;
    if (loadApplicationLibrary(library, problem)) {
        if (const auto entry =
                reinterpret_cast<MorvikCloudAdminChecksEntry>(library.resolve(morvikCloudAdminChecksSymbol))) {
            morvik::CloudAdminChecks checks;
            entry(&checks);
            return checks;
        }
        problem = QStringLiteral("it has no routine ") + QString::fromLatin1(morvikCloudAdminChecksSymbol);
    }
    const QString refusal =
        QStringLiteral("the program's checks cannot be read from the application library: ") + problem;
    return {.document = [refusal](const QString&, const QString&, const morvik::DocumentMap&,
                                  const morvik::DocumentDatabase&) { return std::optional<QString>(refusal); },
            .account = [refusal](const QString&, const QString&, const QString&,
                                 const morvik::DocumentDatabase&) { return std::optional<QString>(refusal); }};
}

// On a PostgreSQL server the tool, as the database's owner, prepares the database (init), then makes
// accounts and reads and writes documents.
int runOnServer(const morvik::CloudLocation& location, const QString& dataFolder, const QStringList& arguments,
                QTextStream& out, QTextStream& err) {
    QLibrary library;
    if (arguments != QStringList{QStringLiteral("init")})
        return morvik::runCloudAdminAsOwner(location.connectionInfo(), arguments, {readPasswordLine, readAllInput},
                                            applicationChecks(library), out, err);
    auto rules = applicationRules(library, err);
    if (!rules) return 1;
    morvik::PostgresCloudSetup setup({location.connectionInfo(), std::move(*rules),
                                      qEnvironmentVariable(morvik::PostgresCloud::gatePasswordVariable), dataFolder},
                                     [&err](const QString& line) { err << line << Qt::endl; });
    if (auto prepared = setup.run(); !prepared) {
        err << "morvik-cloud: " << prepared.error().message() << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    // The same names as the program's, so both find the same application support folder.
    QCoreApplication::setOrganizationName(QStringLiteral("Morvik"));
    QCoreApplication::setApplicationName(QStringLiteral("Morvik School ERP"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString dataFolder;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--data-dir")); at >= 0 && at + 1 < arguments.size()) {
        dataFolder = arguments.at(at + 1);
        arguments.remove(at, 2);
    } else {
        dataFolder = morvik::ApplicationFolders::applicationSupport();
    }

    const auto location = morvik::CloudLocation::fromEnvironment();
    if (!location) {
        err << "morvik-cloud: " << location.error().detail() << Qt::endl;
        return 2;
    }
    if (location->backend() == morvik::CloudLocation::Backend::postgres)
        return runOnServer(*location, dataFolder, arguments, out, err);

    const morvik::EmbeddedCloudLayout layout(dataFolder);
    auto documents = morvik::createEmbeddedDocumentDatabasePlugin(layout.cloudFolder);
    auto plugins = morvik::createEmbeddedCloudPlugins(dataFolder, documents);
    if (auto opened = plugins.cloud->initialize(); !opened) {
        err << "morvik-cloud: the cloud in " << layout.cloudFolder << " cannot be opened: " << opened.error().message()
            << Qt::endl;
        return 1;
    }
    auto database = documents->database();
    auto service = plugins.cloud->authenticationService();
    if (!database || !service) return 1;
    // Its own handle: the operator acts for nobody the program may have kept signed in.
    morvik::CloudAdminTool tool(*service,
                                morvik::DocumentDatabase(database->backend(), morvik::serviceCallerIdentity()),
                                dataFolder, {readPasswordLine, readAllInput}, out, err);
    QLibrary library;
    tool.checkWith(applicationChecks(library));
    return tool.run(arguments);
}
