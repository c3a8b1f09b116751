/*
 * Checks the plain functions and values behind the console screens, with no widgets, backend or
 * event loop involved. Inputs go in as structs, documents or parsed JSON, and the tests compare
 * the resulting display texts, request objects and records. Many cases share one sample tenant,
 * which tests copy before changing so that the constant stays the same for the others. Much of the
 * attention goes to absent values: some are shown as a dash, some are dropped from the text, and
 * some are replaced by a default.
 */
#include "app/features/tenant_console/presentation/saas_branches_view_model.h"
#include "app/features/tenant_console/presentation/saas_branding_view_model.h"
#include "app/features/tenant_console/presentation/saas_dashboard_view_model.h"
#include "app/features/tenant_console/presentation/saas_usage_view_model.h"
#include "app/features/tenant_console/presentation/tenant_detail_view_model.h"
#include "app/features/tenant_console/presentation/tenant_provisioning_view_model.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

// The time zone is not set here, so the Asia/Kolkata expected in the summary lines comes from the
// struct's default. The storage figure of 12.25 lies exactly halfway between two one-decimal
// values, which makes the rounding visible.
const SaasTenant alpha{.id = "t-alpha",
                       .schoolId = "s-alpha",
                       .schoolCode = "ALPHA",
                       .displayName = "School Alpha",
                       .status = TenantStatus::active,
                       .currentAcademicSession = QStringLiteral("2026-27"),
                       .storageUsedMb = 12.25};

TEST(PlatformFigureColumns, FourFrom1100TwoFrom700ElseOne) {
    struct Case {
        double width;
        int columns;
    };
    // Each threshold is tried on both sides: 699 and 700 for two columns, 1099 and 1100 for four.
    // Width 0 must still give one column, so a grid that has not been laid out yet never gets a
    // column count of zero.
    for (const Case& each : {Case{699, 1}, Case{700, 2}, Case{1099, 2}, Case{1100, 4}, Case{0, 1}})
        EXPECT_EQ(platformFigureColumns(each.width), each.columns) << each.width;
}

// Live tenants are those left once the deleted ones are taken from the total. With 2 of 2 deleted
// none is left, with 2 of 3 deleted one is, whatever the active and suspended counts say.
TEST(PlatformFiguresValue, OnlyDeletedTenantsStillInviteTheFirstSchool) {
    const auto figures = platformFiguresFromJson(Json::parse(
        R"({"totalTenants":2,"activeTenants":0,"suspendedTenants":0,"deletedTenants":2,"totalBranches":3,"storageUsedMb":2.5})"));
    EXPECT_TRUE(figures.hasNoLiveTenants());
    EXPECT_EQ(figures.tenantsSubtitle(), "2 total · 0 suspended");
    EXPECT_FALSE((PlatformFigures{.totalTenants = 3, .deletedTenants = 2}.hasNoLiveTenants()));
    EXPECT_EQ(platformFiguresFromJson(Json::object()), PlatformFigures{}) << "missing figures count as 0";
    EXPECT_EQ(storageMegabytesText(2.5), "3 MB") << "a half rounds away from zero";
    EXPECT_EQ(storageMegabytesText(0.49), "0 MB");
}

// Trimming removes only the outer blanks: the school code keeps its lower case and hyphen. What
// blank text becomes depends on the field, as the board falls back to a default and the session
// does not.
TEST(ProvisionRequest, TrimsEveryInputAndFillsTheConsoleDefaults) {
    const ProvisionSchoolInputs inputs{.schoolName = "  Green Valley ",
                                       .schoolCode = " gv-01 ",
                                       .board = "   ",
                                       .city = " Pune ",
                                       .principalName = " A. Rao ",
                                       .academicSession = "  "};
    const TenantProvisionRequest request = provisionRequestFrom(inputs, QStringLiteral("root"));
    EXPECT_EQ(request.schoolName, "Green Valley");
    EXPECT_EQ(request.schoolCode, "gv-01");
    EXPECT_EQ(request.board, "CBSE") << "a blank board";
    EXPECT_EQ(request.city, "Pune");
    EXPECT_EQ(request.principalName, "A. Rao");
    EXPECT_EQ(request.academicSession, QString()) << "an emptied session is sent empty, not derived";
    EXPECT_EQ(request.country, "India");
    EXPECT_TRUE(request.address.isEmpty() && request.state.isEmpty() && request.pincode.isEmpty() &&
                request.phone.isEmpty() && request.email.isEmpty());
    EXPECT_EQ(request.primaryColor, "#C9A227");
    EXPECT_EQ(request.accentColor, "#1A1A2E");
    EXPECT_EQ(request.createdBy, "root");
    // Untouched inputs do produce a session, so it goes out empty only when the user has blanked
    // it. The missing creator is accepted here too.
    EXPECT_EQ(provisionRequestFrom(ProvisionSchoolInputs{}, std::nullopt).academicSession, "2026-27");
}

TEST(ProvisionResultText, EndsWithTheWarningsOrWhetherTheAccountWasCreated) {
    TenantProvisionResult result{.tenantId = "t1",
                                 .schoolId = "s1",
                                 .schoolCode = "GV01",
                                 .schoolName = "Green Valley",
                                 .adminEmail = "admin@gv01.example",
                                 .adminTempPassword = "pw-admin",
                                 .principalEmail = "principal@gv01.example",
                                 .principalTempPassword = "pw-principal",
                                 .authUsersCreated = true};
    // The part shared by all three outcomes. It ends with an empty line, so whatever follows it
    // forms its own paragraph.
    const QString head = "School: Green Valley\nSchool Code: GV01\nTenant ID: t1\nSchool ID: s1\n\n"
                         "School Admin Email: admin@gv01.example\nTemp Password: pw-admin\n"
                         "Force password change: YES\n\nPrincipal: principal@gv01.example\nTemp: pw-principal\n\n";
    EXPECT_EQ(provisionResultText(result), head + "Sign-in accounts created: Yes\n");
    result.authUsersCreated = false;
    EXPECT_EQ(provisionResultText(result), head + "Sign-in accounts created: No\n");
    // The accounts flag is still false at this point, yet the line about accounts disappears:
    // warnings take its place instead of being added to it.
    result.warnings = {"Admin Auth create failed: x", "Principal Auth create failed: y"};
    EXPECT_EQ(provisionResultText(result),
              head + "Warnings:\nAdmin Auth create failed: x\nPrincipal Auth create failed: y\n");
}

// The isolation outcome has three states: no value means the check has not been run and adds no
// line, while true and false add PASSED and FAILED.
TEST(DemoSchoolsText, ListsEachSchoolAndTheIsolationOutcomeOnlyAfterACheck) {
    const TenantProvisionResult a{.tenantId = "ta",
                                  .schoolId = "sa",
                                  .schoolCode = "ALPHA",
                                  .schoolName = "School Alpha",
                                  .adminEmail = "admin@alpha",
                                  .adminTempPassword = "pa",
                                  .principalEmail = "principal@alpha",
                                  .principalTempPassword = "ppa"};
    TenantProvisionResult b = a;
    b.schoolName = "School Beta";
    b.schoolCode = "BETA";
    b.warnings = {"w1", "w2"};
    // A school without warnings gets no warnings line at all, and its block closes with an empty
    // line that separates it from the next school or from the isolation outcome.
    const QString alphaBlock =
        "— School Alpha (ALPHA)\n  Email: admin@alpha\n  Password: pa\n"
        "  Principal: principal@alpha\n  Principal password: ppa\n  Tenant: ta\n  School: sa\n\n";
    EXPECT_EQ(demoSchoolsText({a}, std::nullopt), alphaBlock);
    const QString both = demoSchoolsText({a, b}, false);
    EXPECT_TRUE(both.startsWith(alphaBlock));
    EXPECT_TRUE(both.contains("— School Beta (BETA)\n"));
    // Several warnings are joined on one line with a semicolon, unlike the single-school text,
    // which gives each its own line.
    EXPECT_TRUE(both.contains("  Warnings: w1; w2\n\n"));
    EXPECT_TRUE(both.endsWith("Isolation check: FAILED"));
    EXPECT_TRUE(demoSchoolsText({a, b}, true).endsWith("Isolation check: PASSED"));
}

// The avatar letter is upper-cased, and an empty name gives a question mark so that the avatar is
// not blank. In the subtitle a missing session is dropped together with its separator, where the
// detail summary shows a dash for it.
TEST(TenantListEntry, AvatarLetterAndSubtitle) {
    EXPECT_EQ(tenantAvatarLetter("delhi public"), "D");
    EXPECT_EQ(tenantAvatarLetter(""), "?");
    EXPECT_EQ(tenantListSubtitle(alpha), "ALPHA · Active · 2026-27");
    SaasTenant draft = alpha;
    draft.status = TenantStatus::draft;
    draft.currentAcademicSession.reset();
    EXPECT_EQ(tenantListSubtitle(draft), "ALPHA · Draft");
}

TEST(TenantDetailRows, UsersAndBranchesReadFromTheirDocuments) {
    EXPECT_EQ(tenantUserTitle({{"id", "u1"}, {"email", "a@b"}}), "a@b");
    EXPECT_EQ(tenantUserTitle({{"id", "u1"}}), "u1") << "no e-mail: the id";
    // A user without a branch still gets the branch part, with a dash in it, so the subtitle keeps
    // the same three parts for each user.
    EXPECT_EQ(tenantUserSubtitle({{"role", "teacher"}, {"schoolId", "s1"}}), "teacher · branch — · school s1");
    EXPECT_EQ(tenantUserSubtitle({{"role", "principal"}, {"branchId", "b1"}, {"schoolId", "s1"}}),
              "principal · branch b1 · school s1");
    EXPECT_EQ(tenantBranchSubtitle({{"code", "HQ"}, {"active", false}}), "HQ · Inactive");
    EXPECT_EQ(tenantBranchSubtitle({{"code", "E"}, {"active", true}}), "E · Active");
    EXPECT_EQ(tenantBranchSubtitle({{"code", "N"}}), "N · Active") << "without the flag a branch is active";
    // Whole numbers are written without decimals and floating-point ones keep at least one, so 3
    // gives "3" but 1.0 gives "1.0". A null field reads as empty text.
    EXPECT_EQ(documentText({{"n", 3}, {"r", 1.5}, {"x", nullptr}}, "n"), "3");
    EXPECT_EQ(documentText({{"r", 1.0}}, "r"), "1.0");
    EXPECT_EQ(documentText({{"x", nullptr}}, "x"), "");
}

// The headquarters flag outranks the position in the list: b2 is chosen although b1 comes first.
// When no branch has the flag set to true, whether it is false or absent, the first one is taken.
// An empty list gives no value, so callers must handle having nothing to open.
TEST(TenantDetailRows, PreviewOpensTheHeadquartersElseTheFirstBranchElseNone) {
    EXPECT_EQ(previewBranchId({{{"id", "b1"}}, {{"id", "b2"}, {"isHeadquarters", true}}}), "b2");
    EXPECT_EQ(previewBranchId({{{"id", "b1"}, {"isHeadquarters", false}}, {{"id", "b2"}}}), "b1");
    EXPECT_EQ(previewBranchId({}), std::nullopt);
}

TEST(TenantDetailRows, CredentialsPreferTheBootstrapCodeAndCarryNoPassword) {
    // The bootstrap document and the tenant disagree on the school code on purpose, ALPHA2 against
    // ALPHA, to show which one wins. The password is put in so that its absence from the output
    // can be checked.
    const TenantCredentials credentials = TenantCredentials::of(
        {{"adminEmail", "admin@alpha"}, {"schoolCode", "ALPHA2"}, {"adminTempPassword", "secret"}}, alpha);
    EXPECT_EQ(credentials.lines(),
              QStringList({"Email: admin@alpha", "School Code: ALPHA2", "Tenant ID: t-alpha", "School ID: s-alpha"}));
    // The copied text is not simply the displayed lines joined together: it leaves out the school
    // id and labels the tenant id "Tenant" instead of "Tenant ID".
    EXPECT_EQ(credentials.clipboardText(), "Email: admin@alpha\nSchool Code: ALPHA2\nTenant: t-alpha");
    EXPECT_FALSE(credentials.clipboardText().contains("secret"));
    EXPECT_EQ(TenantCredentials::of({}, alpha).schoolCode, "ALPHA") << "without a stored code: the tenant's";
    // The storage of 12.25 becomes 12.3 with one decimal, the half going up. The dashboard's
    // storage text uses whole megabytes instead, so the two formats are not interchangeable.
    EXPECT_EQ(tenantSummaryLines(alpha),
              QStringList({"Storage: 12.3 MB", "Session: 2026-27", "Timezone: Asia/Kolkata", "Status: Active"}));
    SaasTenant noSession = alpha;
    noSession.currentAcademicSession.reset();
    EXPECT_EQ(tenantSummaryLines(noSession)[1], "Session: —");
}

// The expected hostnames end in this domain, and the CNAME target is the same domain with
// "tenants." in front.
const TenantDeploymentSettings settings{.platformDomain = "schools.example.org", .signInDomain = "schools.example.org"};

// One input for a new domain with the hostname and slug expected from it. The slug has no value
// for a custom domain, which is different from an empty slug.
struct DomainCase {
    // Used as the suffix of the generated test name, so it may hold only letters, digits and
    // underscores and must be unique among the cases.
    const char* name;
    QString input;
    bool platformSubdomain;
    QString hostname;
    std::optional<QString> slug;

    // GoogleTest finds this through argument-dependent lookup and prints the case by its name;
    // without it a failure would show the raw bytes of the struct.
    friend void PrintTo(const DomainCase& each, std::ostream* out) { *out << each.name; }
};

class NewDomain : public ::testing::TestWithParam<DomainCase> {};

// The fields checked against fixed values are the same for platform subdomains and custom domains.
// The id stays empty because the record has not been stored yet, and the absent verification time
// goes with the pending status.
TEST_P(NewDomain, IsPendingWithItsHostnameAndSlug) {
    const DomainCase& each = GetParam();
    const SaasDomain domain = newDomainOf(alpha, each.input, each.platformSubdomain, settings);
    EXPECT_EQ(domain.hostname, each.hostname);
    EXPECT_EQ(domain.subdomainSlug, each.slug);
    EXPECT_EQ(domain.isSubdomain, each.platformSubdomain);
    EXPECT_EQ(domain.status, DomainStatus::pending);
    EXPECT_EQ(domain.tenantId, "t-alpha");
    EXPECT_EQ(domain.schoolId, "s-alpha");
    EXPECT_TRUE(domain.id.isEmpty());
    EXPECT_EQ(domain.cnameTarget, "tenants.schools.example.org");
    EXPECT_EQ(domain.sslStatus, "pending");
    EXPECT_FALSE(domain.verifiedAt.has_value());
}

// In the first case the input is trimmed and lower-cased to "my school!!", then the blank and the
// "!!" each become one hyphen, giving "my-school-" with the trailing hyphen kept. A run of hyphens
// shrinks in the same way, so "a--b" becomes "a-b". The slug holds the trimmed text as typed, with
// its case and odd characters, so it cannot be used to rebuild the hostname without repeating
// these steps.
INSTANTIATE_TEST_SUITE_P(Cases, NewDomain,
                         ::testing::Values(DomainCase{"SubdomainLowerCasedWithRunsOfOddCharactersAsOneHyphen",
                                                      " My School!! ", true, "my-school-.schools.example.org",
                                                      QStringLiteral("My School!!")},
                                           DomainCase{"CustomDomainKeepsItsCase", " ERP.GreenValley.edu ", false,
                                                      "ERP.GreenValley.edu", std::nullopt},
                                           DomainCase{"HyphensAlreadyThereStayOne", "a--b", true,
                                                      "a-b.schools.example.org", QStringLiteral("a--b")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NewBranch, IsAnActiveOrdinaryBranchOfTheTenantsSession) {
    // The code and name are trimmed and the session is taken over from the tenant. The id stays
    // empty until the branch is stored.
    const SaasBranch branch = newBranchOf(alpha, " E1 ", " East ", "   ");
    EXPECT_TRUE(branch.id.isEmpty());
    EXPECT_EQ(branch.tenantId, "t-alpha");
    EXPECT_EQ(branch.schoolId, "s-alpha");
    EXPECT_EQ(branch.code, "E1");
    EXPECT_EQ(branch.name, "East");
    EXPECT_EQ(branch.city, std::nullopt) << "a blank city is left out";
    EXPECT_TRUE(branch.active);
    EXPECT_FALSE(branch.isHeadquarters);
    EXPECT_EQ(branch.academicSession, "2026-27");
    EXPECT_EQ(branch.studentCount, 0);
    EXPECT_EQ(branch.teacherCount, 0);
    EXPECT_EQ(newBranchOf(alpha, "", "", " Pune ").city, "Pune");
    // This branch has no session, so the second line ends after the teacher count; the branch made
    // above has one and shows it as a third part.
    EXPECT_EQ(branchListSubtitle(SaasBranch{.schoolId = "s1", .code = "HQ", .studentCount = 4, .teacherCount = 2}),
              "HQ · school s1\nStudents 4 · Teachers 2");
    EXPECT_EQ(branchListSubtitle(branch), "E1 · school s-alpha\nStudents 0 · Teachers 0 · 2026-27");
}

TEST(DomainEntry, SubtitleShowsStatusSslCnameAndTxtRecord) {
    // Neither the status nor the SSL status is set, so both "Pending" and "SSL pending" in the
    // expected text come from the struct's defaults.
    SaasDomain domain{
        .hostname = "h", .cnameTarget = "tenants.x", .verificationRecord = QStringLiteral("morvik-verify=1")};
    EXPECT_EQ(domainListSubtitle(domain), "Pending · SSL pending\nCNAME → tenants.x\nTXT verify: morvik-verify=1");
    // Without a verification record the TXT line stays and shows a dash, so the subtitle has three
    // lines either way.
    domain.verificationRecord.reset();
    EXPECT_TRUE(domainListSubtitle(domain).endsWith("TXT verify: —"));
}

TEST(BrandingForm, DefaultsForATenantWithoutARecord) {
    // The branding takes the tenant's id as its own, which ties each tenant to a single record.
    // The sender name for e-mails starts as the tenant's display name.
    const SaasBranding branding = defaultBrandingOf(alpha);
    EXPECT_EQ(branding.id, "t-alpha");
    EXPECT_EQ(branding.tenantId, "t-alpha");
    EXPECT_EQ(branding.schoolId, "s-alpha");
    const BrandingTexts texts = brandingTextsOf(branding);
    EXPECT_EQ(texts[static_cast<std::size_t>(BrandingInput::primary)], "#C9A227");
    EXPECT_EQ(texts[static_cast<std::size_t>(BrandingInput::accent)], "#1A1A2E");
    EXPECT_EQ(texts[static_cast<std::size_t>(BrandingInput::emailName)], "School Alpha");
    EXPECT_EQ(texts[static_cast<std::size_t>(BrandingInput::logo)], "");
}

TEST(BrandingForm, SavesTrimmedTextsLeavesEmptyOnesOutAndKeepsEmptyColours) {
    // The texts are held in a fixed order indexed by the enum, so each access casts the input to
    // its position. Inputs not set here stay empty.
    BrandingTexts texts;
    texts[static_cast<std::size_t>(BrandingInput::logo)] = "  ";
    texts[static_cast<std::size_t>(BrandingInput::invoiceFooter)] = " Thanks ";
    texts[static_cast<std::size_t>(BrandingInput::primary)] = " ";
    texts[static_cast<std::size_t>(BrandingInput::accent)] = " #000000 ";
    const SaasBranding saved = brandingFromTexts(alpha, texts);
    // Two kinds of empty must be kept apart: a blank address has no value and is skipped when the
    // document is written, while a blank colour is an empty text that is written. If the address
    // became empty text too, saving would wipe the stored one.
    EXPECT_EQ(saved.logoUrl, std::nullopt) << "an emptied input keeps the stored value";
    EXPECT_EQ(saved.invoiceFooterText, "Thanks");
    EXPECT_EQ(saved.primaryColor, "") << "colours are kept even when empty";
    EXPECT_EQ(saved.accentColor, "#000000");
    EXPECT_EQ(saved.themeMode, "system");
    EXPECT_EQ(saved.id, "t-alpha");
    // The form has no inputs for these fields, so they must have no value. Any text here, even an
    // empty one, would be written over what is stored.
    EXPECT_FALSE(saved.certificateSealUrl || saved.faviconUrl || saved.loginBackgroundUrl || saved.customCss);
    const DocumentMap written = saasBrandingToDocument(saved);
    EXPECT_FALSE(written.contains("logoUrl"));
    EXPECT_EQ(written.value("primaryColor"), DocumentValue(""));
}

TEST(UsageRows, TitlesSubtitlesAndSummary) {
    // The value 2.5 is shown as 3, rounded to a whole number with the half going up. The summary
    // rows below keep their decimals.
    const SaasUsageEvent event{.schoolId = "s1", .metric = UsageMetricType::aiTokens, .value = 2.5};
    EXPECT_EQ(usageEventTitle(event), "AI Tokens: 3");
    EXPECT_EQ(usageEventSubtitle(event), "school s1");
    SaasUsageEvent attributed = event;
    // Branch and user are optional and add their parts only when present; unlike in the user list,
    // no dash stands in for a missing branch.
    attributed.branchId = "b1";
    attributed.userId = "u1";
    EXPECT_EQ(usageEventSubtitle(attributed), "school s1 · branch b1 · user u1");
    EXPECT_EQ(usageMetricLabel(UsageMetricType::firebaseReads), "Firebase Reads");
    EXPECT_EQ(usageMetricLabel(UsageMetricType::activeUsers), "Active Users");

    const Json summary = Json::parse(R"({"eventCount":3,"totals":{"storageBytes":52428800,"aiRequests":2.5}})");
    EXPECT_EQ(usageSummaryHeading(summary), "School summary (3 events)");
    // The rows keep the order of the JSON object, with storageBytes ahead of aiRequests, so they
    // are not sorted by name. Totals are treated as floating-point numbers, which is why the whole
    // number 52428800 is shown with ".0".
    const std::vector<std::pair<QString, QString>> rows = usageSummaryRows(summary);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], std::make_pair(QStringLiteral("storageBytes"), QStringLiteral("52428800.0")));
    EXPECT_EQ(rows[1], std::make_pair(QStringLiteral("aiRequests"), QStringLiteral("2.5")));
}

TEST(UsageRows, SampleSetIsFourEventsOfTheTenantBySuperadmin) {
    const std::vector<SaasUsageEvent> sample = sampleUsageEventsOf(alpha);
    // The size has to match before the loop runs, because the loop uses the same index for the
    // expected list.
    ASSERT_EQ(sample.size(), 4u);
    const std::vector<std::pair<UsageMetricType, double>> expected{{UsageMetricType::storageBytes, 52428800},
                                                                   {UsageMetricType::aiRequests, 12},
                                                                   {UsageMetricType::smsCount, 40},
                                                                   {UsageMetricType::firebaseReads, 1500}};
    for (std::size_t index = 0; index < sample.size(); ++index) {
        EXPECT_EQ(sample[index].metric, expected[index].first);
        EXPECT_EQ(sample[index].value, expected[index].second);
        EXPECT_EQ(sample[index].tenantId, "t-alpha");
        EXPECT_EQ(sample[index].schoolId, "s-alpha");
        EXPECT_EQ(sample[index].userId, "superadmin");
        EXPECT_EQ(sample[index].branchId, std::nullopt);
        EXPECT_EQ(sample[index].period, "daily");
        EXPECT_TRUE(sample[index].metadata.isEmpty());
    }
}

} // namespace
} // namespace morvik
