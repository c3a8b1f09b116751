/*
 * Checks the parts of provisioning that need no cloud: how a typed code becomes record code, slug
 * and e-mail, how passwords, role templates and module settings are formed, and which documents
 * make up a new school. Most of it is table-driven, with a case's readable name printed on failure
 * and its index used as the test name. The document tests start from plan(), which fills in fixed
 * ids, hand it to tenantProvisioningDocuments and pick single documents out of the list with
 * documentOf. The order of that list is tested too, because the documents are meant to be written
 * in it.
 */
#include "app/features/tenant_console/data/tenant_deployment_settings.h"
#include "app/features/tenant_console/data/tenant_provisioning_documents.h"
#include "app/features/tenant_console/domain/saas_records.h"
#include "app/features/tenant_console/domain/school_configuration_engine.h"
#include "app/features/tenant_console/domain/tenant_credential_factory.h"
#include "app/features/tenant_console/domain/tenant_isolation_verifier.h"
#include "app/core/tenancy/tenant_provisioning.h"
#include "app/features/tenant_console/domain/tenant_role_templates.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/session/app_permission.h"
#include "app/shell/tenancy_hooks.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace morvik {
namespace {

// One code as typed, with the three values derived from it.
struct CodeCase {
    const char* name;
    QString typed;
    QString normalized;
    QString slug;
    QString adminEmail;

    friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }
};

class SchoolCodes : public ::testing::TestWithParam<CodeCase> {};

// The e-mail is made from the normalised code and not from the typed text, so the steps are
// chained here as a caller has to chain them.
TEST_P(SchoolCodes, NormaliseForRecordsSlugsAndSignInEmails) {
    const CodeCase& c = GetParam();
    const TenantProvisionRequest request{.schoolCode = c.typed};
    EXPECT_EQ(request.normalizedCode(), c.normalized);
    EXPECT_EQ(request.slug(), c.slug);
    EXPECT_EQ(TenantCredentialFactory("accounts.example.org").adminEmail(request.normalizedCode()), c.adminEmail);
}

// In "--A..b--" the record code drops the punctuation and gives AB, while the slug turns the inner
// run into one hyphen and trims the ends, giving a-b. In "Ünï Code" only the n of the first word
// survives, and the dropped ï and the blank form one run, hence n-code. The factory accepts an
// empty code and gives an address with an empty label, so the code has to be checked before it is
// called.
INSTANTIATE_TEST_SUITE_P(Codes, SchoolCodes,
                         ::testing::Values(CodeCase{"blanks around, hyphen inside", " st-mary 01 ", "STMARY01",
                                                    "st-mary-01", "admin@stmary01.accounts.example.org"},
                                           CodeCase{"runs and ends of punctuation", "--A..b--", "AB", "a-b",
                                                    "admin@ab.accounts.example.org"},
                                           CodeCase{"letters outside a-z are dropped", "Ünï Code", "NCODE", "n-code",
                                                    "admin@ncode.accounts.example.org"},
                                           CodeCase{"punctuation only", " -- . ", "", "",
                                                    "admin@.accounts.example.org"}),
                         [](const ::testing::TestParamInfo<CodeCase>& info) { return std::to_string(info.index); });

TEST(TenantCredentialFactory, TemporaryPasswordsAreLongMixedAndNeverRepeat) {
    // At least one character of each password must come from this set. A symbol added to the
    // generator has to be added here too, or passwords that use it alone will fail.
    const QString symbols = QStringLiteral("!#$%&*+-=?@^_");
    std::set<QString> seen;
    // Many draws are needed because a generator that merely picks at random would lack a digit or
    // a symbol only now and then.
    for (int draw = 0; draw < 200; ++draw) {
        const QString password = TenantCredentialFactory::temporaryPassword();
        ASSERT_EQ(password.size(), TenantCredentialFactory::temporaryPasswordLength);
        EXPECT_TRUE(std::any_of(password.begin(), password.end(), [](QChar c) { return c.isUpper(); }));
        EXPECT_TRUE(std::any_of(password.begin(), password.end(), [](QChar c) { return c.isLower(); }));
        EXPECT_TRUE(std::any_of(password.begin(), password.end(), [](QChar c) { return c.isDigit(); }));
        EXPECT_TRUE(std::any_of(password.begin(), password.end(), [&](QChar c) { return symbols.contains(c); }));
        // No look-alikes that get mistyped from the dialog.
        EXPECT_FALSE(std::any_of(password.begin(), password.end(), [](QChar c) {
            // Zero and capital O, and one, small l and capital I, are hard to tell apart when read
            // off a screen.
            return QString("0O1lI").contains(c);
        })) << password.toStdString();
        seen.insert(password);
    }
    // A set keeps one copy of equal values, so 200 entries mean that no password came twice.
    EXPECT_EQ(seen.size(), 200u);
}

// The fields of a document and the violations expected when it is checked for school s-1.
struct IsolationCase {
    const char* name;
    DocumentMap data;
    QStringList violations;

    friend void PrintTo(const IsolationCase& c, std::ostream* os) { *os << c.name; }
};

class IsolationViolations : public ::testing::TestWithParam<IsolationCase> {};

TEST_P(IsolationViolations, NameTheFault) {
    // An empty list means that the document belongs to the school.
    EXPECT_EQ(TenantIsolationVerifier::violations(GetParam().data, "s-1"), GetParam().violations);
}

// An absent, an empty and a null schoolId are all reported as missing. The number 1 is not: it is
// read as the text "1", which differs from s-1, and so counts as another school's.
INSTANTIATE_TEST_SUITE_P(
    Documents, IsolationViolations,
    ::testing::Values(IsolationCase{"own school", {{"schoolId", "s-1"}}, {}},
                      IsolationCase{"no school", {{"name", "x"}}, {"missing_schoolId"}},
                      IsolationCase{"empty school", {{"schoolId", ""}}, {"missing_schoolId"}},
                      IsolationCase{"null school", {{"schoolId", nullptr}}, {"missing_schoolId"}},
                      IsolationCase{"another school", {{"schoolId", "s-2"}}, {"cross_tenant_schoolId"}},
                      IsolationCase{"a number is compared as text", {{"schoolId", 1}}, {"cross_tenant_schoolId"}}),
    [](const ::testing::TestParamInfo<IsolationCase>& info) { return std::to_string(info.index); });

// The size is tied to the 13 role template documents in a provisioned school, so adding a role
// also changes the document totals expected in the tests.
TEST(TenantRoleTemplates, ThirteenRolesInOrderNamingOnlyRealPermissions) {
    const auto& templates = tenantRoleTemplates();
    ASSERT_EQ(templates.size(), 13u);
    EXPECT_EQ(templates.front().roleId, "schooladmin");
    EXPECT_EQ(templates.back().roleId, "staff");
    // Collects the names from the permission list itself, so a renamed or removed permission makes
    // a template that still uses the old name fail.
    QStringList names;
    for (const AppPermission permission : allAppPermissions())
        names.append(appPermissionName(permission));
    for (const TenantRoleTemplate& role : templates)
        for (const QString& permission : role.permissions)
            EXPECT_TRUE(permission == "*" || names.contains(permission))
                << role.roleId.toStdString() << ": " << permission.toStdString();
}

TEST(SchoolConfigurationEngine, EightSectionsWithIntegerFigures) {
    const DocumentMap configs = SchoolConfigurationEngine::defaultModuleConfigs("2026-2027");
    // The expected keys are not in alphabetical order, so this also requires the map to keep the
    // order in which the sections were added.
    EXPECT_EQ(configs.keys(), QStringList({"academic", "fee", "library", "transport", "communication", "examination",
                                           "inventory", "general"}));
    EXPECT_EQ(configs.value("academic").toMap().value("currentSession"), DocumentValue("2026-2027"));
    EXPECT_EQ(configs.value("fee").toMap().value("gstRate"), DocumentValue(18));
    // Figures must be stored as integers, as a reader that asks for an integer should not meet a
    // floating-point value.
    EXPECT_TRUE(configs.value("examination").toMap().value("passPercentage").isInteger());
    EXPECT_EQ(configs.value("communication").toMap().value("channels"), DocumentValue(DocumentList{"in_app", "email"}));
}

// No value means that the key is never written, which is a different case from a value of blanks.
struct SettingsCase {
    const char* name;
    std::optional<QString> platformDomain;
    std::optional<QString> signInDomain;
    TenantDeploymentSettings expected;

    friend void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }
};

class DeploymentSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(DeploymentSettings, ComeFromThePreferences) {
    const SettingsCase& c = GetParam();
    // A new folder for each case, so no preference is left over from the one before.
    morvik::testing::TemporaryFolder folder;
    JsonFilePreferencesStore store(folder.filePath("preferences.json"));
    if (c.platformDomain) {
        ASSERT_TRUE(store.setString(TenantDeploymentSettings::platformDomainKey, *c.platformDomain));
    }
    if (c.signInDomain) {
        ASSERT_TRUE(store.setString(TenantDeploymentSettings::signInDomainKey, *c.signInDomain));
    }
    EXPECT_EQ(TenantDeploymentSettings::fromPreferences(&store), c.expected);
}

// " Schools.Example.ORG " is trimmed and put in lower case. A sign-in domain of blanks counts as
// not set and takes the platform domain, and with neither key written both fall back to
// saasPlatformDomain().
INSTANTIATE_TEST_SUITE_P(Stores, DeploymentSettings,
                         ::testing::Values(SettingsCase{"both set, tidied",
                                                        " Schools.Example.ORG ",
                                                        "Mail.example.org",
                                                        {"schools.example.org", "mail.example.org"}},
                                           SettingsCase{"sign-in domain follows the platform's",
                                                        "schools.example.org",
                                                        "  ",
                                                        {"schools.example.org", "schools.example.org"}},
                                           SettingsCase{"nothing set",
                                                        std::nullopt,
                                                        std::nullopt,
                                                        {saasPlatformDomain(), saasPlatformDomain()}}),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::to_string(info.index); });

TEST(DeploymentSettings, WithoutAStoreGiveThePlatformDefault) {
    // A null store is a permitted argument and leads to the same defaults as an empty one.
    const TenantDeploymentSettings settings = TenantDeploymentSettings::fromPreferences(nullptr);
    EXPECT_EQ(settings.platformDomain, saasPlatformDomain());
    EXPECT_EQ(settings.cnameTarget(), "tenants." + saasPlatformDomain());
}

// ---- the documents of one school -----------------------------------------------------------------

TenantProvisioningPlan plan(const QString& principalName, const QString& email) {
    // The name holds &, < and > so that escaping shows. Code, slug and ids are set by hand and not
    // derived from the request, which lets the document builder be tested apart from normalising
    // and id making.
    TenantProvisioningPlan plan;
    plan.request.schoolName = QStringLiteral("A & B <School>");
    plan.request.principalName = principalName;
    plan.request.email = email;
    plan.schoolCode = QStringLiteral("AB");
    plan.schoolName = plan.request.schoolName;
    plan.slug = QStringLiteral("ab");
    plan.academicSession = QStringLiteral("2026-2027");
    // A date in June 2026 lies in the year begun that April, which agrees with the session named
    // above it.
    plan.academicYear = currentAcademicYear(QDate(2026, 6, 1));
    plan.schoolId = QStringLiteral("s-1");
    plan.tenantId = QStringLiteral("t-1");
    plan.branchId = QStringLiteral("b-1");
    plan.academicYearId = QStringLiteral("y-1");
    plan.domainId = QStringLiteral("d-1");
    plan.adminEmail = QStringLiteral("admin@ab.example.org");
    // Both uids are filled in, as they would be when both accounts were made; the users documents
    // are looked up by these ids.
    plan.adminUid = QStringLiteral("u-admin");
    plan.principalEmail = QStringLiteral("principal@ab.example.org");
    plan.principalUid = QStringLiteral("u-principal");
    // The features' own defaults contribute two settings records, which are part of the 26
    // documents expected below.
    plan.schoolDefaults = featureSchoolDefaults();
    return plan;
}

const DocumentMap& documentOf(const std::vector<ProvisionedDocument>& documents, const QString& collection,
                              const QString& id) {
    // Returns a reference into the caller's vector, so the vector must live as long as the
    // reference is used. A temporary list will do only when the value is read within the same
    // expression.
    const auto found = std::find_if(documents.begin(), documents.end(), [&](const ProvisionedDocument& document) {
        return document.collection == collection && document.id == id;
    });
    EXPECT_NE(found, documents.end()) << collection.toStdString() << "/" << id.toStdString();
    // Static because a reference to it is returned. A document that is not found is recorded as a
    // failure, and the caller then reads empty fields instead of going past the end.
    static const DocumentMap none;
    return found == documents.end() ? none : found->data;
}

// A principal's name as given, with the name expected on the school and the two parts expected on
// the user.
struct PrincipalCase {
    const char* name;
    QString principalName;
    QString schoolPrincipal;
    QString firstName;
    QString lastName;

    friend void PrintTo(const PrincipalCase& c, std::ostream* os) { *os << c.name; }
};

class PrincipalNames : public ::testing::TestWithParam<PrincipalCase> {};

// The same input is followed into three documents, because they treat an empty name differently:
// the school and the user fall back to "Principal", while the branch stays empty.
TEST_P(PrincipalNames, SplitIntoTheUsersNamesAndFillTheSchool) {
    const PrincipalCase& c = GetParam();
    const auto documents = tenantProvisioningDocuments(plan(c.principalName, QString()));
    const DocumentMap& user = documentOf(documents, "users", "u-principal");
    EXPECT_EQ(user.value("firstName").toText(), c.firstName);
    EXPECT_EQ(user.value("lastName").toText(), c.lastName);
    EXPECT_EQ(documentOf(documents, "schools", "s-1").value("principalName").toText(), c.schoolPrincipal);
    EXPECT_EQ(documentOf(documents, "saas_branches", "b-1").value("principalName").toText(), c.principalName)
        << "the branch keeps the name as given";
}

// The name is split at the first blank: "Meera Devi Iyer" gives Meera and "Devi Iyer". A single
// word leaves the last name empty.
INSTANTIATE_TEST_SUITE_P(
    Names, PrincipalNames,
    ::testing::Values(PrincipalCase{"empty", "", "Principal", "Principal", ""},
                      PrincipalCase{"one word", "Meera", "Meera", "Meera", ""},
                      PrincipalCase{"three words", "Meera Devi Iyer", "Meera Devi Iyer", "Meera", "Devi Iyer"}),
    [](const ::testing::TestParamInfo<PrincipalCase>& info) { return std::to_string(info.index); });

TEST(TenantProvisioningDocuments, ContactsBrandingAndOrder) {
    const auto documents = tenantProvisioningDocuments(plan("Meera", "office@ab.in"));
    ASSERT_EQ(documents.size(), 26u);
    EXPECT_EQ(documents.front().collection, "schools");
    // The rollback test of the lifecycle service refuses this collection in order to fail on the
    // last document, so moving it would weaken that test.
    EXPECT_EQ(documents.back().collection, "saas_onboarding");
    EXPECT_EQ(documentOf(documents, "schools", "s-1").value("email").toText(), "office@ab.in");
    // Without an e-mail of its own the branch takes the administrator's.
    EXPECT_EQ(
        documentOf(tenantProvisioningDocuments(plan("Meera", "")), "saas_branches", "b-1").value("email").toText(),
        "admin@ab.example.org");

    const DocumentMap& branding = documentOf(documents, "saas_branding", "t-1");
    // The footer is HTML, so the school's name is escaped in it. The app name is plain text and
    // keeps the characters as typed.
    EXPECT_EQ(branding.value("emailFooterHtml").toText(), "<p>© A &amp; B &lt;School&gt; · Powered by Morvik ERP</p>");
    EXPECT_EQ(branding.value("appName").toText(), "A & B <School>");
    const DocumentMap& communication = documentOf(documents, "communication_config", "s-1");
    // The plan names no creator, and the documents differ in what they then hold: "system" here,
    // "superadmin" on the user and null on the tenant.
    EXPECT_EQ(communication.value("updatedBy").toText(), "system");
    EXPECT_EQ(documentOf(documents, "users", "u-admin").value("provisionedBy").toText(), "superadmin");
    EXPECT_TRUE(documentOf(documents, "saas_tenants", "t-1").value("createdBy").isNull());
}

TEST(TenantProvisioningDocuments, WriteEachSchoolDefaultAsTheSchoolsStampedCopyInItsOrder) {
    TenantProvisioningPlan given = plan("Meera", "");
    given.request.createdBy = QStringLiteral("operator-uid");
    // The first default brings a schoolId of its own, which must be overwritten. Otherwise the
    // school's settings would point to the template's school.
    given.schoolDefaults = {{QStringLiteral("first_settings"), Json{{"limit", 5}, {"schoolId", "template"}}},
                            {QStringLiteral("second_settings"), Json{{"enabled", true}}}};
    const auto documents = tenantProvisioningDocuments(given);
    // These two records take the place of the two standard ones, so the total stays 24 + 2 = 26.
    ASSERT_EQ(documents.size(), 26u);

    const auto first = std::find_if(documents.begin(), documents.end(),
                                    [](const ProvisionedDocument& d) { return d.collection == "first_settings"; });
    // The neighbours of this position are read next, which needs a real element and not the end of
    // the list.
    ASSERT_NE(first, documents.end());
    EXPECT_EQ(std::prev(first)->collection, "saas_role_templates") << "after the role templates";
    // Fatal on purpose, as the loop below dereferences this same neighbour.
    ASSERT_EQ(std::next(first)->collection, "second_settings") << "in the order given";
    EXPECT_EQ(std::next(first, 2)->collection, "users");
    for (const auto& document : {*first, *std::next(first)}) {
        EXPECT_EQ(document.id, "s-1") << document.collection.toStdString();
        // The record is written whole, not merged into an existing one.
        EXPECT_FALSE(document.merge);
        EXPECT_EQ(document.data.value("schoolId").toText(), "s-1") << "the school's, not the template's";
        EXPECT_EQ(document.data.value("tenantId").toText(), "t-1");
        EXPECT_EQ(document.data.value("updatedBy").toText(), "operator-uid");
        // The time is held as a field value and not as a concrete date, so a test cannot compare
        // it with the clock.
        EXPECT_TRUE(document.data.value("updatedAt").isFieldValue());
    }
    EXPECT_EQ(first->data.value("limit").toInteger(), 5);
    EXPECT_TRUE(std::next(first)->data.value("enabled").toBool());

    given.schoolDefaults.clear();
    // Without contributions the 26 documents lose exactly their two settings records, and no empty
    // ones are written in their place.
    EXPECT_EQ(tenantProvisioningDocuments(given).size(), 24u) << "no contribution, no settings record";
}

} // namespace
} // namespace morvik
