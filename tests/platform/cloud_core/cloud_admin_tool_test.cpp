#include "cloud_core/cloud_admin_tool.h"

#include "auth/document_account_directory.h"
#include "document_database/memory_document_database.h"
#include "support/temporary_folder.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace morvik {
namespace {

namespace codes = authErrorCodes;

// The tool over an in-memory cloud, with its standard input given and its output captured.
class CloudAdminToolTest : public ::testing::Test {
protected:
    void SetUp() override { qunsetenv("MORVIK_ADMIN_EMAIL"); }
    void TearDown() override { qunsetenv("MORVIK_ADMIN_EMAIL"); }

    int run(const QStringList& arguments, const QByteArray& input = {}) {
        out.clear();
        err.clear();
        QStringList lines = QString::fromUtf8(input).split(QLatin1Char('\n'));
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        CloudAdminTool tool(service, documents, folder.path(),
                            {[&] { return lines.isEmpty() ? QString() : lines.takeFirst(); }, [&] { return input; }},
                            outStream, errStream);
        tool.checkWith(checks);
        return tool.run(arguments);
    }

    DocumentSnapshot profile(const QString& uid) const {
        return documents.collection(QStringLiteral("users")).doc(uid).get().value();
    }

    QString passwordFile() const { return CloudAdminTool::initialPasswordFile(folder.path()); }

    testing::TemporaryFolder folder;
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    DocumentDatabase documents{backend};
    std::shared_ptr<AuthenticationService> service = std::make_shared<AuthenticationService>(
        AccountStore::openInMemory(), std::make_shared<DocumentAccountDirectory>(documents),
        AuthenticationServiceOptions{PasswordHashCost::fastestForTests(), {}});
    CloudAdminChecks checks;
    QString out;
    QString err;
};

TEST_F(CloudAdminToolTest, CreatesAnAccountAndItsProfileFromThePasswordOnStandardInput) {
    ASSERT_EQ(
        run({QStringLiteral("create-account"), QStringLiteral("--email"), QStringLiteral("Head@School.in"),
             QStringLiteral("--role"), QStringLiteral("schooladmin"), QStringLiteral("--school"), QStringLiteral("s1"),
             QStringLiteral("--uid"), QStringLiteral("head-1"), QStringLiteral("--first-name"), QStringLiteral("Asha"),
             QStringLiteral("--last-name"), QStringLiteral("Rao")},
            " spaced secret \n"),
        0)
        << err.toStdString();
    EXPECT_TRUE(out.isEmpty()) << "a given password is never printed";
    EXPECT_FALSE(err.contains(QStringLiteral("spaced secret")));

    const DocumentSnapshot doc = profile(QStringLiteral("head-1"));
    ASSERT_TRUE(doc.exists());
    EXPECT_EQ(doc.get(QStringLiteral("uid")).toText(), QStringLiteral("head-1"));
    EXPECT_EQ(doc.get(QStringLiteral("email")).toText(), QStringLiteral("head@school.in"));
    EXPECT_EQ(doc.get(QStringLiteral("firstName")).toText(), QStringLiteral("Asha"));
    EXPECT_EQ(doc.get(QStringLiteral("lastName")).toText(), QStringLiteral("Rao"));
    EXPECT_EQ(doc.get(QStringLiteral("role")).toText(), QStringLiteral("schooladmin"));
    EXPECT_EQ(doc.get(QStringLiteral("schoolId")).toText(), QStringLiteral("s1"));
    EXPECT_TRUE(doc.get(QStringLiteral("isActive")).toBool());
    EXPECT_FALSE(doc.get(QStringLiteral("mustChangePassword")).toBool());
    EXPECT_TRUE(doc.get(QStringLiteral("createdAt")).isTimestamp());
    // The line is the password exactly, blanks included.
    EXPECT_TRUE(service->signIn(QStringLiteral("head@school.in"), QStringLiteral(" spaced secret ")));
}

TEST_F(CloudAdminToolTest, PrintsAGeneratedPasswordOnceAndAsksForItsChange) {
    ASSERT_EQ(run({QStringLiteral("create-account"), QStringLiteral("--email"), QStringLiteral("t@school.in"),
                   QStringLiteral("--role"), QStringLiteral("teacher"), QStringLiteral("--school"),
                   QStringLiteral("s1"), QStringLiteral("--generate-password")}),
              0);
    const QString password = out.trimmed();
    EXPECT_EQ(password.size(), 20);
    EXPECT_FALSE(err.contains(password));
    auto session = service->signIn(QStringLiteral("t@school.in"), password);
    ASSERT_TRUE(session);
    EXPECT_TRUE(profile(session->user.uid).get(QStringLiteral("mustChangePassword")).toBool());
}

TEST_F(CloudAdminToolTest, RefusesWhatTheServiceRefuses) {
    const QStringList teacher{QStringLiteral("create-account"), QStringLiteral("--email"),
                              QStringLiteral("t@school.in"), QStringLiteral("--role"), QStringLiteral("teacher")};
    EXPECT_EQ(run(teacher + QStringList{QStringLiteral("--school"), QStringLiteral("s1")}), 1) << "no password given";
    EXPECT_EQ(run(teacher, "long-enough\n"), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("needs a school")));
    EXPECT_EQ(run(teacher + QStringList{QStringLiteral("--school"), QStringLiteral("s1")}, "short\n"), 1);
    EXPECT_TRUE(err.contains(codes::weakPassword));
    for (const QString& spelling : {QStringLiteral("School_Admin"), QStringLiteral("\tsuperadmin")}) {
        EXPECT_EQ(run({QStringLiteral("create-account"), QStringLiteral("--email"), QStringLiteral("t@school.in"),
                       QStringLiteral("--role"), spelling, QStringLiteral("--school"), QStringLiteral("s1")},
                      "long-enough\n"),
                  1)
            << "a role is written only as stored";
        EXPECT_TRUE(err.contains(codes::invalidRole)) << err.toStdString();
    }
    EXPECT_EQ(run({QStringLiteral("create-account"), QStringLiteral("--email")}), 2);
    EXPECT_EQ(run({QStringLiteral("drop-everything")}), 2);
    EXPECT_EQ(run({}), 2);
}

TEST_F(CloudAdminToolTest, ListsDisablesEnablesAndResetsAccounts) {
    ASSERT_EQ(run({QStringLiteral("create-account"), QStringLiteral("--email"), QStringLiteral("p@school.in"),
                   QStringLiteral("--role"), QStringLiteral("principal"), QStringLiteral("--school"),
                   QStringLiteral("s1"), QStringLiteral("--uid"), QStringLiteral("p-1")},
                  "first-password\n"),
              0);
    ASSERT_EQ(run({QStringLiteral("list")}), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("p-1\tp@school.in\tenabled\tprincipal\ts1\t")));

    ASSERT_EQ(run({QStringLiteral("disable"), QStringLiteral("--email"), QStringLiteral("P@school.in")}), 0);
    EXPECT_EQ(service->signIn(QStringLiteral("p@school.in"), QStringLiteral("first-password")).error().code(),
              codes::userDisabled);
    EXPECT_FALSE(profile(QStringLiteral("p-1")).get(QStringLiteral("isActive")).toBool());
    ASSERT_EQ(run({QStringLiteral("list")}), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("p@school.in\tdisabled")));
    ASSERT_EQ(run({QStringLiteral("enable"), QStringLiteral("--email"), QStringLiteral("p@school.in")}), 0);
    EXPECT_TRUE(service->signIn(QStringLiteral("p@school.in"), QStringLiteral("first-password")));

    ASSERT_EQ(run({QStringLiteral("reset-password"), QStringLiteral("--email"), QStringLiteral("p@school.in")},
                  "second-password\n"),
              0);
    EXPECT_TRUE(service->signIn(QStringLiteral("p@school.in"), QStringLiteral("second-password")));
    EXPECT_EQ(run({QStringLiteral("disable"), QStringLiteral("--email"), QStringLiteral("nobody@school.in")}), 1);
    EXPECT_TRUE(err.contains(codes::userNotFound));
}

TEST_F(CloudAdminToolTest, ReadsAndWritesOneDocumentAsJsonKeepingTimestamps) {
    ASSERT_EQ(run({QStringLiteral("set-doc"), QStringLiteral("parents/pa1")},
                  R"({"name": "Kiran", "linkedStudentIds": ["st1", "st2"], "fee": 1500, "ratio": 1.5,
                      "since": {"$timestamp": {"seconds": 1775000000, "nanoseconds": 5000}}})"),
              0)
        << err.toStdString();
    ASSERT_EQ(run({QStringLiteral("set-doc"), QStringLiteral("parents/pa1"), QStringLiteral("--merge")},
                  R"({"phone": "98450 00000"})"),
              0);
    const DocumentSnapshot stored = documents.documentAt(QStringLiteral("parents/pa1")).get().value();
    EXPECT_EQ(stored.data(), (DocumentMap{{QStringLiteral("name"), QStringLiteral("Kiran")},
                                          {QStringLiteral("linkedStudentIds"),
                                           DocumentList{QStringLiteral("st1"), QStringLiteral("st2")}},
                                          {QStringLiteral("fee"), 1500},
                                          {QStringLiteral("ratio"), 1.5},
                                          {QStringLiteral("since"), Timestamp(1775000000, 5000)},
                                          {QStringLiteral("phone"), QStringLiteral("98450 00000")}}));

    ASSERT_EQ(run({QStringLiteral("get-doc"), QStringLiteral("parents/pa1")}), 0);
    const DocumentMap readBack = documentMapFromTaggedJson(DocumentJson::parse(out.toStdString()));
    EXPECT_EQ(readBack, stored.data());

    EXPECT_EQ(run({QStringLiteral("get-doc"), QStringLiteral("parents/none")}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("not-found")));
    EXPECT_EQ(run({QStringLiteral("set-doc"), QStringLiteral("parents/pa1")}, "[1, 2]"), 1);
    EXPECT_EQ(run({QStringLiteral("set-doc"), QStringLiteral("parents/pa1")}, "{broken"), 1);
    EXPECT_EQ(run({QStringLiteral("get-doc"), QStringLiteral("parents//pa1")}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("invalid-argument")));
}

// The checks refuse a fee below zero and a uid other than "t-1"; what they are given is what would be stored.
TEST_F(CloudAdminToolTest, AWriteTheChecksRefuseIsMadeOnlyWhenForcedAndSaysSo) {
    std::vector<DocumentMap> checked;
    checks.document = [&](const QString& collection, const QString& id, const DocumentMap& fields,
                          const DocumentDatabase&) -> std::optional<QString> {
        checked.push_back(fields);
        if (collection == QStringLiteral("fee_ledgers") && id == QStringLiteral("led-1") &&
            fields.value(QStringLiteral("totalAmount")).toInteger() < 0)
            return QStringLiteral("\"totalAmount\" must not be negative");
        return std::nullopt;
    };
    checks.account = [](const QString& role, const QString& school, const QString& uid,
                        const DocumentDatabase&) -> std::optional<QString> {
        if (role == QStringLiteral("teacher") && school == QStringLiteral("s1") && uid == QStringLiteral("t-1"))
            return std::nullopt;
        return QStringLiteral("there is no teachers/") + uid;
    };
    const QStringList setLedger{QStringLiteral("set-doc"), QStringLiteral("fee_ledgers/led-1")};
    const auto stored = [&] { return documents.documentAt(QStringLiteral("fee_ledgers/led-1")).get().value(); };

    EXPECT_EQ(run(setLedger, R"({"totalAmount": -500})"), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("\"totalAmount\" must not be negative (--force writes it all the same)")))
        << err.toStdString();
    EXPECT_FALSE(stored().exists());

    ASSERT_EQ(run(setLedger, R"({"totalAmount": 500, "paidAmount": 0})"), 0) << err.toStdString();
    // A merge is checked as the document it leaves.
    EXPECT_EQ(run(setLedger + QStringList{QStringLiteral("--merge")}, R"({"paidAmount": 100})"), 0);
    EXPECT_EQ(checked.back(), (DocumentMap{{QStringLiteral("totalAmount"), 500}, {QStringLiteral("paidAmount"), 100}}));
    EXPECT_EQ(run(setLedger + QStringList{QStringLiteral("--merge")}, R"({"totalAmount": -1})"), 1);
    EXPECT_EQ(stored().data().value(QStringLiteral("totalAmount")).toInteger(), 500);

    ASSERT_EQ(run(setLedger + QStringList{QStringLiteral("--force")}, R"({"totalAmount": -500})"), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("forced past the program's check: \"totalAmount\" must not be negative")));
    EXPECT_EQ(stored().data().value(QStringLiteral("totalAmount")).toInteger(), -500);

    const QStringList teacher{QStringLiteral("create-account"),
                              QStringLiteral("--email"),
                              QStringLiteral("t@school.in"),
                              QStringLiteral("--role"),
                              QStringLiteral("teacher"),
                              QStringLiteral("--school"),
                              QStringLiteral("s1"),
                              QStringLiteral("--uid")};
    EXPECT_EQ(run(teacher + QStringList{QStringLiteral("NO-SUCH-ID")}, "first-secret-1\n"), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("there is no teachers/NO-SUCH-ID")));
    EXPECT_FALSE(profile(QStringLiteral("NO-SUCH-ID")).exists());
    EXPECT_FALSE(service->signIn(QStringLiteral("t@school.in"), QStringLiteral("first-secret-1")));
    ASSERT_EQ(run(teacher + QStringList{QStringLiteral("t-1")}, "first-secret-1\n"), 0) << err.toStdString();
    EXPECT_TRUE(profile(QStringLiteral("t-1")).exists());
    ASSERT_EQ(run({QStringLiteral("create-account"), QStringLiteral("--email"), QStringLiteral("u@school.in"),
                   QStringLiteral("--role"), QStringLiteral("teacher"), QStringLiteral("--school"),
                   QStringLiteral("s1"), QStringLiteral("--uid"), QStringLiteral("t-9"), QStringLiteral("--force")},
                  "second-secret-2\n"),
              0);
    EXPECT_TRUE(err.contains(QStringLiteral("forced past the program's check: there is no teachers/t-9")));
}

TEST_F(CloudAdminToolTest, CreatesTheInitialSuperAdministratorOnceWithThePasswordOnlyInItsFile) {
    ASSERT_EQ(run({QStringLiteral("ensure-initial-admin")}), 0) << err.toStdString();
    QFile file(passwordFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString password = QString::fromUtf8(file.readAll()).trimmed();
    EXPECT_EQ(password.size(), 20);
    EXPECT_EQ(QFileInfo(passwordFile()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(err.contains(passwordFile())) << "the console names the file";
    EXPECT_FALSE(err.contains(password) || out.contains(password)) << "and never the password";

    auto session = service->signIn(CloudAdminTool::defaultAdminEmail, password);
    ASSERT_TRUE(session);
    EXPECT_EQ(profile(session->user.uid).get(QStringLiteral("role")).toText(), QStringLiteral("superadmin"));
    EXPECT_FALSE(profile(session->user.uid).contains(QStringLiteral("schoolId")));

    ASSERT_EQ(run({QStringLiteral("ensure-initial-admin")}), 0);
    EXPECT_EQ(service->accountCount().value(), 1);
    EXPECT_TRUE(service->signIn(CloudAdminTool::defaultAdminEmail, password)) << "the second run changed nothing";
}

// On the embedded cloud there is nothing to prepare but the first super administrator.
TEST_F(CloudAdminToolTest, InitOnTheEmbeddedCloudCreatesTheInitialSuperAdministratorOnce) {
    ASSERT_EQ(run({QStringLiteral("init")}), 0) << err.toStdString();
    QFile file(passwordFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString password = QString::fromUtf8(file.readAll()).trimmed();
    ASSERT_TRUE(service->signIn(CloudAdminTool::defaultAdminEmail, password));

    ASSERT_EQ(run({QStringLiteral("init")}), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("no initial administrator is needed"))) << err.toStdString();
    EXPECT_EQ(service->accountCount().value(), 1);
}

TEST_F(CloudAdminToolTest, TheInitialAdministratorTakesItsEmailFromTheEnvironmentAndWaitsForAnEmptyCloud) {
    qputenv("MORVIK_ADMIN_EMAIL", "Owner@Example.org");
    ASSERT_EQ(run({QStringLiteral("ensure-initial-admin")}), 0);
    QFile file(passwordFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(service->signIn(QStringLiteral("owner@example.org"), QString::fromUtf8(file.readAll()).trimmed()));

    testing::TemporaryFolder other;
    auto otherService = std::make_shared<AuthenticationService>(
        AccountStore::openInMemory(), std::make_shared<DocumentAccountDirectory>(documents),
        AuthenticationServiceOptions{PasswordHashCost::fastestForTests(), {}});
    ASSERT_TRUE(otherService->createAccountWithProfile({{},
                                                        QStringLiteral("t@school.in"),
                                                        QStringLiteral("long-enough"),
                                                        QStringLiteral("teacher"),
                                                        QStringLiteral("s1"),
                                                        {},
                                                        {},
                                                        false}));
    QString ignored;
    QTextStream sink(&ignored);
    CloudAdminTool tool(otherService, documents, other.path(), {}, sink, sink);
    EXPECT_EQ(tool.run({QStringLiteral("ensure-initial-admin")}), 0);
    EXPECT_FALSE(QFile::exists(CloudAdminTool::initialPasswordFile(other.path())));
    EXPECT_EQ(otherService->accountCount().value(), 1);
}

} // namespace
} // namespace morvik
