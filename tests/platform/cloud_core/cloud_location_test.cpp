#include "cloud_core/cloud_location.h"

#include "support/scoped_environment_variable.h"

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>

namespace morvik {
namespace {

// libpq's defaults for a URI without a host, cleared so that the machine's own settings do not decide
// a case; a case may set PGHOST.
struct CloudLocationDefaults {
    explicit CloudLocationDefaults(const std::optional<QString>& host) : host_("PGHOST", host) {}

    testing::ScopedEnvironmentVariable host_;
    testing::ScopedEnvironmentVariable address_{"PGHOSTADDR", std::nullopt};
    testing::ScopedEnvironmentVariable service_{"PGSERVICE", std::nullopt};
};

using CloudParameters = std::map<QString, QString>;

struct CloudLocationCase {
    const char* name;
    QString setting;
    // The connection parameters of a PostgreSQL location; none: the embedded cloud.
    std::optional<CloudParameters> parameters;
    // What the refusal's message holds; empty: the setting is taken.
    QString refusal;
    std::optional<QString> pgHost = std::nullopt;

    friend void PrintTo(const CloudLocationCase& c, std::ostream* os) { *os << c.name; }
};

class CloudLocationSetting : public ::testing::TestWithParam<CloudLocationCase> {};

TEST_P(CloudLocationSetting, ChoosesTheBackendAndRequiresTlsOffThisMachine) {
    const CloudLocationCase& c = GetParam();
    const CloudLocationDefaults defaults(c.pgHost);
    auto location = CloudLocation::fromSetting(c.setting);
    if (!c.refusal.isEmpty()) {
        ASSERT_FALSE(location) << "taken, though it should be refused";
        EXPECT_EQ(location.error().code(), errorCodes::invalidArgument);
        EXPECT_TRUE(location.error().detail().startsWith(QStringLiteral("MORVIK_CLOUD ")))
            << location.error().detail().toStdString();
        EXPECT_TRUE(location.error().detail().contains(c.refusal)) << location.error().detail().toStdString();
        EXPECT_FALSE(location.error().message().contains(QStringLiteral("s3cret"))) << "a password is never repeated";
        return;
    }
    ASSERT_TRUE(location) << location.error().message().toStdString();
    if (!c.parameters) {
        EXPECT_EQ(location->backend(), CloudLocation::Backend::embedded);
        EXPECT_TRUE(location->connectionParameters().empty());
        return;
    }
    EXPECT_EQ(location->backend(), CloudLocation::Backend::postgres);
    EXPECT_EQ(location->connectionParameters(), *c.parameters);
}

const QString remoteHost = QStringLiteral("db.school.example");

CloudParameters remote(const QString& sslMode) {
    return {{"host", remoteHost}, {"dbname", "morvik"}, {"sslmode", sslMode}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloudLocationSetting,
    ::testing::Values(
        // The embedded cloud.
        CloudLocationCase{"unset means embedded", QString(), std::nullopt, {}},
        CloudLocationCase{"blank means embedded", QStringLiteral("  "), std::nullopt, {}},
        // Servers on this machine need no TLS.
        CloudLocationCase{"localhost with a port",
                          QStringLiteral("postgres://localhost:5433/morvik"),
                          CloudParameters{{"host", "localhost"}, {"port", "5433"}, {"dbname", "morvik"}},
                          {}},
        CloudLocationCase{"postgresql scheme, loopback address",
                          QStringLiteral("postgresql://127.0.0.1/morvik"),
                          CloudParameters{{"host", "127.0.0.1"}, {"dbname", "morvik"}},
                          {}},
        CloudLocationCase{"anywhere in 127.0.0.0/8",
                          QStringLiteral("postgres://127.8.9.10/morvik"),
                          CloudParameters{{"host", "127.8.9.10"}, {"dbname", "morvik"}},
                          {}},
        CloudLocationCase{"IPv6 loopback",
                          QStringLiteral("postgres://[::1]:5432/morvik"),
                          CloudParameters{{"host", "::1"}, {"port", "5432"}, {"dbname", "morvik"}},
                          {}},
        CloudLocationCase{"socket folder in the authority",
                          QStringLiteral("postgres://%2Frun%2Fpostgresql/morvik"),
                          CloudParameters{{"host", "/run/postgresql"}, {"dbname", "morvik"}},
                          {}},
        CloudLocationCase{"socket folder as a parameter",
                          QStringLiteral("postgres:///morvik?host=/run/postgresql"),
                          CloudParameters{{"host", "/run/postgresql"}, {"dbname", "morvik"}},
                          {}},
        CloudLocationCase{"no host is the local socket",
                          QStringLiteral("postgres:///morvik"),
                          CloudParameters{{"dbname", "morvik"}},
                          {}},
        CloudLocationCase{"a local server may go without TLS",
                          QStringLiteral("postgres://localhost/morvik?sslmode=disable"),
                          CloudParameters{{"host", "localhost"}, {"dbname", "morvik"}, {"sslmode", "disable"}},
                          {}},
        CloudLocationCase{"the user is kept",
                          QStringLiteral("postgres://office@localhost/morvik"),
                          CloudParameters{{"host", "localhost"}, {"dbname", "morvik"}, {"user", "office"}},
                          {}},
        // Servers elsewhere are reached over TLS.
        CloudLocationCase{"another host gets verify-full",
                          QStringLiteral("postgres://db.school.example/morvik"),
                          remote("verify-full"),
                          {}},
        CloudLocationCase{"require is kept",
                          QStringLiteral("postgres://db.school.example/morvik?sslmode=require"),
                          remote("require"),
                          {}},
        CloudLocationCase{"verify-ca is kept",
                          QStringLiteral("postgres://db.school.example/morvik?sslmode=verify-ca"),
                          remote("verify-ca"),
                          {}},
        CloudLocationCase{
            "a name that merely begins with localhost",
            QStringLiteral("postgres://localhost.school.example/morvik"),
            CloudParameters{{"host", "localhost.school.example"}, {"dbname", "morvik"}, {"sslmode", "verify-full"}},
            {}},
        CloudLocationCase{"a private network address",
                          QStringLiteral("postgres://10.0.0.5/morvik"),
                          CloudParameters{{"host", "10.0.0.5"}, {"dbname", "morvik"}, {"sslmode", "verify-full"}},
                          {}},
        CloudLocationCase{
            "one remote host among several",
            QStringLiteral("postgres://localhost,db.school.example/morvik"),
            CloudParameters{
                {"host", "localhost," + remoteHost}, {"port", ","}, {"dbname", "morvik"}, {"sslmode", "verify-full"}},
            {}},
        CloudLocationCase{
            "a local name with a remote address",
            QStringLiteral("postgres://localhost/morvik?hostaddr=10.1.2.3"),
            CloudParameters{
                {"host", "localhost"}, {"hostaddr", "10.1.2.3"}, {"dbname", "morvik"}, {"sslmode", "verify-full"}},
            {}},
        CloudLocationCase{"no host, and PGHOST names another machine",
                          QStringLiteral("postgres:///morvik"),
                          CloudParameters{{"dbname", "morvik"}, {"sslmode", "verify-full"}},
                          {},
                          QStringLiteral("db.school.example")},
        CloudLocationCase{"disable is refused off this machine",
                          QStringLiteral("postgres://db.school.example/morvik?sslmode=disable"), std::nullopt,
                          QStringLiteral("not \"disable\"")},
        CloudLocationCase{"allow is refused off this machine",
                          QStringLiteral("postgres://db.school.example/morvik?sslmode=allow"), std::nullopt,
                          QStringLiteral("not \"allow\"")},
        CloudLocationCase{"prefer is refused off this machine",
                          QStringLiteral("postgres://db.school.example/morvik?sslmode=prefer"), std::nullopt,
                          QStringLiteral("(db.school.example)")},
        CloudLocationCase{"PGHOST's machine needs TLS too", QStringLiteral("postgres:///morvik?sslmode=disable"),
                          std::nullopt, QStringLiteral("over TLS"), QStringLiteral("db.school.example")},
        // Anything else.
        CloudLocationCase{"another scheme", QStringLiteral("mysql://db.school.example/morvik"), std::nullopt,
                          QStringLiteral("must be a PostgreSQL URI")},
        CloudLocationCase{"a keyword connection string", QStringLiteral("host=localhost dbname=morvik"), std::nullopt,
                          QStringLiteral("must be a PostgreSQL URI")},
        CloudLocationCase{"the scheme in capitals", QStringLiteral("POSTGRES://localhost/morvik"), std::nullopt,
                          QStringLiteral("must be a PostgreSQL URI")},
        CloudLocationCase{"no database", QStringLiteral("postgres://localhost:5432"), std::nullopt,
                          QStringLiteral("names no database")},
        CloudLocationCase{"an empty database", QStringLiteral("postgres://localhost/"), std::nullopt,
                          QStringLiteral("names no database")},
        CloudLocationCase{"a password in the authority",
                          QStringLiteral("postgres://office:s3cret@db.school.example/morvik"), std::nullopt,
                          QStringLiteral("must not hold a password")},
        CloudLocationCase{"a password that libpq could not read either",
                          QStringLiteral("postgres://office:s3cret%zz@db.school.example/morvik"), std::nullopt,
                          QStringLiteral("must not hold a password")},
        CloudLocationCase{"a password as a parameter",
                          QStringLiteral("postgres://db.school.example/morvik?password=s3cret"), std::nullopt,
                          QStringLiteral("must not hold a password")},
        CloudLocationCase{"a connection service", QStringLiteral("postgres:///morvik?service=office"), std::nullopt,
                          QStringLiteral("connection service")},
        CloudLocationCase{"an unknown sslmode", QStringLiteral("postgres://localhost/morvik?sslmode=maybe"),
                          std::nullopt, QStringLiteral("unknown sslmode \"maybe\"")},
        CloudLocationCase{"an unknown parameter", QStringLiteral("postgres://localhost/morvik?colour=blue"),
                          std::nullopt, QStringLiteral("is not a valid PostgreSQL URI")}),
    [](const ::testing::TestParamInfo<CloudLocationCase>& info) { return std::to_string(info.index); });

// The connection string reads back, through libpq, as exactly the parameters: a value cannot add a
// parameter of its own.
TEST(CloudLocationConnectionInfo, QuotesEveryValueSoNoneAddsAParameter) {
    const CloudLocationDefaults defaults(std::nullopt);
    auto location = CloudLocation::fromSetting(
        QStringLiteral("postgres://db.school.example/it%27s%5C%20sslmode%3D%27disable?application_name=a%20b"));
    ASSERT_TRUE(location) << location.error().message().toStdString();
    EXPECT_EQ(location->connectionParameters().at(QStringLiteral("dbname")), QStringLiteral("it's\\ sslmode='disable"));

    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> reread(
        PQconninfoParse(location->connectionInfo().toUtf8().constData(), &error), &PQconninfoFree);
    ASSERT_TRUE(reread) << error;
    CloudParameters readBack;
    for (const PQconninfoOption* option = reread.get(); option->keyword; ++option)
        if (option->val) readBack[QString::fromUtf8(option->keyword)] = QString::fromUtf8(option->val);
    EXPECT_EQ(readBack, location->connectionParameters());
    EXPECT_EQ(readBack.at(QStringLiteral("sslmode")), QStringLiteral("verify-full"));
}

TEST(CloudLocationEnvironment, ReadsTheSettingFromTheEnvironment) {
    const CloudLocationDefaults defaults(std::nullopt);
    {
        const testing::ScopedEnvironmentVariable unset(CloudLocation::cloudVariable, std::nullopt);
        EXPECT_EQ(CloudLocation::fromEnvironment().value().backend(), CloudLocation::Backend::embedded);
    }
    const testing::ScopedEnvironmentVariable set(CloudLocation::cloudVariable,
                                                 QByteArray("postgres://db.school.example/morvik"));
    auto location = CloudLocation::fromEnvironment();
    ASSERT_TRUE(location);
    EXPECT_EQ(location->connectionParameters(), remote(QStringLiteral("verify-full")));
}

} // namespace
} // namespace morvik
