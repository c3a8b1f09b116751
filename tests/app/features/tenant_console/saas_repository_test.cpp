/*
 * Exercises the tenant console's repository over an in-memory document database, with a manual
 * clock, a fixed uuid and a current user that the test can replace. Tests write raw documents with
 * put or go through the repository, then check either the parsed records or the stored fields.
 * Live reads are reduced to their latest delivery by latest, which drains the event loop first.
 * The last tests need no database: they cover the enumeration names, the platform subdomain and
 * the choice of the branding name.
 */
#include "app/features/tenant_console/data/saas_repository.h"
#include "app/features/tenant_console/presentation/saas_providers.h"

#include "morvik/platform/clock.h"

#include "document_database/memory_document_database.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

using testing::drainEvents;

const QString fixedUuid = QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427");

class SaasRepositoryTest : public ::testing::Test {
protected:
    // The last callback reads user_ each time it is called, so a test can change the user after
    // the repository is built. repository_ is declared after the members it is built from, because
    // members are initialized in the order of declaration.
    SaasRepositoryTest()
        : database_(std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>())),
          clock_(std::make_shared<ManualClock>(QDateTime(QDate(2026, 4, 1), QTime(9, 0)))),
          repository_(
              database_, clock_, [] { return fixedUuid; }, [this] { return user_; }) {}

    // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test runs
    // on.
    void put(const QString& collection, const QString& id, const DocumentMap& data) {
        ASSERT_TRUE(database_->collection(collection).doc(id).set(data));
    }
    DocumentSnapshot stored(const QString& collection, const QString& id) {
        return *database_->collection(collection).doc(id).get();
    }
    // The latest delivery of a live read.
    template <class T, class Watch> FailureOr<T> latest(Watch watch) {
        // The listener writes into this local by reference, and a later event overwrites an
        // earlier one. The registration is declared after it and so is destroyed first on return.
        // If the drain brings no event, the caller gets a failure instead of an empty optional.
        std::optional<FailureOr<T>> heard;
        auto registration = watch([&](const FailureOr<T>& event) { heard = event; });
        drainEvents();
        if (!heard) return ServerFailure("nothing delivered");
        return *heard;
    }

    std::shared_ptr<DocumentDatabase> database_;
    std::shared_ptr<ManualClock> clock_;
    std::optional<AppUser> user_ = AppUser{.uid = QStringLiteral("operator"), .role = UserRole::superAdmin};
    SaasRepository repository_;
};

TEST_F(SaasRepositoryTest, TenantsReadWithTheirDefaultsAndDeletedOnesAreHiddenButCounted) {
    // Each document leaves something out or spells it oddly: t-z has no schoolId, storage figure
    // or timezone, and its status differs from the known name by a capital letter. t-d is the
    // deleted tenant that the list must drop.
    put("saas_tenants", "t-z", {{"displayName", "Zeta"}, {"status", "Active"}});
    put("saas_tenants", "t-a", {{"displayName", "Alpha"}, {"status", "active"}, {"storageUsedMb", 2}});
    put("saas_tenants", "t-d", {{"displayName", "Delta"}, {"status", "deleted"}, {"storageUsedMb", 0.5}});
    put("saas_branches", "b1", {{"name", "HQ"}});

    auto tenants = latest<std::vector<SaasTenant>>([&](auto listener) { return repository_.watchTenants(listener); });
    ASSERT_TRUE(tenants) << tenants.failure().toString().toStdString();
    ASSERT_EQ(tenants->size(), 2u);
    EXPECT_EQ((*tenants)[0].displayName, "Alpha");
    EXPECT_EQ((*tenants)[1].schoolId, "t-z") << "no schoolId: the document id";
    EXPECT_EQ((*tenants)[1].status, TenantStatus::draft) << "names are case-sensitive";
    EXPECT_EQ((*tenants)[1].timezone, "Asia/Kolkata");

    // The analytics count documents, not the visible list, so t-d is among the three tenants and
    // its storage counts: 2 + 0.5, with nothing from t-z, gives 2.5. Only t-a is active, because
    // the status of t-z reads as draft.
    auto figures = repository_.platformAnalytics();
    ASSERT_TRUE(figures);
    EXPECT_EQ(*figures, Json::parse(R"({"totalTenants":3,"activeTenants":1,"suspendedTenants":0,"deletedTenants":1,
                                        "totalBranches":1,"storageUsedMb":2.5})"));

    // An unknown id is a successful read that holds no tenant, which callers must tell apart from
    // a failed read.
    EXPECT_FALSE(repository_.getTenant("missing")->has_value());
    // The figure was stored as the integer 2; a field that expects a real accepts it. The opposite
    // direction is refused, as the next test shows with 10.0 for studentCount.
    EXPECT_EQ(repository_.getTenant("t-a").value()->storageUsedMb, 2.0);
}

TEST_F(SaasRepositoryTest, AFieldOfTheWrongTypeFailsTheWholeRead) {
    // b1 is well formed and b2 is not, since 10.0 is stored as a real. The whole list fails, with
    // a message that names the document and the field, and b1 is not delivered alone.
    put("saas_branches", "b1", {{"name", "Main"}, {"studentCount", 10}});
    put("saas_branches", "b2", {{"name", "East"}, {"studentCount", 10.0}});
    auto branches = latest<std::vector<SaasBranch>>([&](auto listener) { return repository_.watchBranches(listener); });
    ASSERT_FALSE(branches);
    EXPECT_EQ(branches.failure().kind, Failure::Kind::server);
    EXPECT_EQ(branches.failure().message,
              "saas_branches/b2: field \"studentCount\" holds real where integer is expected");

    put("saas_tenants", "t1", {{"slug", 7}});
    EXPECT_FALSE(repository_.getTenant("t1")) << "unkept fields are still type-checked";
    put("saas_tenants", "t2", {{"createdAt", "yesterday"}});
    EXPECT_FALSE(repository_.getTenant("t2"));
    EXPECT_EQ(repository_.getTenant("t2").failure().message,
              "saas_tenants/t2: field \"createdAt\" holds text where timestamp is expected");
    // The analytics read the same tenant documents, so the malformed ones make the totals fail
    // rather than come out too low.
    EXPECT_FALSE(repository_.platformAnalytics());
}

TEST_F(SaasRepositoryTest, BranchesSaveNewOrByIdAndUpdatesNeedAnExistingDocument) {
    // With no id set, saveBranch creates a document and returns its id, which the later steps use.
    // The address is left unset to show that it leaves no field behind, while the city is set and
    // stored.
    SaasBranch branch{.tenantId = "t1", .schoolId = "s1", .code = "E", .name = "East", .city = QStringLiteral("Pune")};
    auto id = repository_.saveBranch(branch);
    ASSERT_TRUE(id);
    const auto created = stored("saas_branches", *id);
    EXPECT_TRUE(created.get("createdAt").isTimestamp());
    EXPECT_TRUE(created.get("updatedAt").isTimestamp());
    EXPECT_FALSE(created.contains("address")) << "absent optional texts are not written";
    EXPECT_EQ(created.get("city"), DocumentValue("Pune"));

    ASSERT_TRUE(repository_.setBranchActive(*id, false));
    EXPECT_EQ(saasBranchFromDocument(*id, stored("saas_branches", *id).data())->active, false);

    // Changing the active flag is an update, so an unknown id comes back as a server failure that
    // carries the database's not-found text.
    const auto missing = repository_.setBranchActive("nope", true);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, Failure::Kind::server);
    EXPECT_TRUE(missing.failure().message.contains("not-found")) << missing.failure().message.toStdString();
}

struct WriterCase {
    const char* name;
    std::optional<UserRole> role; // none: nobody signed in
    bool allowed;

    // GoogleTest finds this friend through the argument's type and prints the name in failure
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }
};

class SaasRepositoryWriter : public SaasRepositoryTest, public ::testing::WithParamInterface<WriterCase> {};

// Every write is the platform operator's: anyone else is refused before anything is stored.
TEST_P(SaasRepositoryWriter, WritesOnlyForThePlatformOperator) {
    const WriterCase& c = GetParam();
    // Written straight to the database, past the repository's permission check, so that
    // markDomainVerified has a document to update in every case, including the one with nobody
    // signed in.
    put("saas_domains", "d1", {{"hostname", "a.example.org"}, {"status", "pending"}});
    user_.reset();
    if (c.role) user_ = AppUser{.uid = QStringLiteral("u1"), .role = *c.role};

    // Runs all five writes at once and keeps only the failures, so a refused write does not stop
    // the ones after it. The call on the spot lets the list be const.
    const std::vector<std::pair<const char*, Failure>> refusals = [&] {
        std::vector<std::pair<const char*, Failure>> failed;
        auto record = [&](const char* write, const auto& result) {
            if (!result) failed.emplace_back(write, result.failure());
        };
        record("saveBranch", repository_.saveBranch(SaasBranch{.tenantId = "t1", .schoolId = "s1", .name = "East"}));
        record("addDomain", repository_.addDomain(SaasDomain{.tenantId = "t1", .schoolId = "s1", .hostname = "b.org"}));
        record("markDomainVerified", repository_.markDomainVerified("d1"));
        record("saveBranding", repository_.saveBranding(SaasBranding{.tenantId = "t1", .schoolId = "s1"}));
        record("recordUsage", repository_.recordUsage(SaasUsageEvent{.tenantId = "t1", .schoolId = "s1", .value = 1}));
        return failed;
    }();

    // For the permitted role any entry is an error, reported with the name of the write. The
    // checks below hold only for refused callers.
    if (c.allowed) {
        for (const auto& [write, failure] : refusals)
            ADD_FAILURE() << write << ": " << failure.toString().toStdString();
        return;
    }
    // The number must match the record calls above; a write added there changes it too. Fewer
    // entries would mean that some write went through for a caller without the permission.
    ASSERT_EQ(refusals.size(), 5u);
    for (const auto& [write, failure] : refusals)
        EXPECT_EQ(failure, ServerFailure("Permission denied: platformManage")) << write;
    // A refusal must also leave no trace. The collections the writes would fill stay empty, except
    // that saas_domains still holds d1 from the setup, its status unchanged.
    EXPECT_EQ(database_->collection("saas_branches").get()->size(), 0);
    EXPECT_EQ(database_->collection("saas_domains").get()->size(), 1);
    EXPECT_EQ(stored("saas_domains", "d1").get("status"), DocumentValue("pending"));
    EXPECT_EQ(database_->collection("saas_branding").get()->size(), 0);
    EXPECT_EQ(database_->collection("saas_usage_events").get()->size(), 0);
}

// No name generator is given, so the tests are told apart by index. The names here contain spaces,
// which a GoogleTest test name may not have.
INSTANTIATE_TEST_SUITE_P(Roles, SaasRepositoryWriter,
                         ::testing::Values(WriterCase{"super administrator", UserRole::superAdmin, true},
                                           WriterCase{"school administrator", UserRole::schoolAdmin, false},
                                           WriterCase{"principal", UserRole::principal, false},
                                           WriterCase{"nobody signed in", std::nullopt, false}));

TEST_F(SaasRepositoryTest, NewDomainGetsATokenAndAVerificationRecordAndWalksThroughItsStates) {
    SaasDomain domain{.tenantId = "t1", .schoolId = "s1", .hostname = "erp.alpha.edu", .isSubdomain = false};
    auto id = repository_.addDomain(domain);
    ASSERT_TRUE(id);
    auto added = stored("saas_domains", *id);
    EXPECT_EQ(added.get("verificationToken"), DocumentValue(fixedUuid));
    // The record is the prefix followed by the first 12 characters of the token:
    // 1b4e28ba-2fa1-11d2-... is cut to 1b4e28ba-2fa. The full token is stored separately in
    // verificationToken.
    EXPECT_EQ(added.get("verificationRecord"), DocumentValue("morvik-verify=1b4e28ba-2fa"));
    EXPECT_EQ(added.get("status"), DocumentValue("pending"));
    EXPECT_EQ(added.get("cnameTarget"), DocumentValue(saasCnameTarget()));
    EXPECT_TRUE(added.get("createdAt").isTimestamp());

    // The stored domain is taken through pending, verifying, verified and active. sslStatus moves
    // with the last two steps, and both of its values are placeholders.
    ASSERT_TRUE(repository_.markDomainVerifying(*id));
    ASSERT_TRUE(repository_.markDomainVerified(*id));
    auto verified = saasDomainFromDocument(*id, stored("saas_domains", *id).data()).value();
    EXPECT_EQ(verified.status, DomainStatus::verified);
    EXPECT_TRUE(verified.verifiedAt.has_value());
    EXPECT_EQ(verified.sslStatus, "provisioning_placeholder");

    ASSERT_TRUE(repository_.activateDomainSslPlaceholder(*id));
    auto active = saasDomainFromDocument(*id, stored("saas_domains", *id).data()).value();
    EXPECT_EQ(active.status, DomainStatus::active);
    EXPECT_EQ(active.sslStatus, "active_placeholder");
    // Exact equality works because the manual clock stands still: 1 April 2026 at 9:00 plus 90
    // days is 30 June 2026 at 9:00.
    EXPECT_EQ(active.sslExpiresAt, clock_->now().addDays(90));

    auto domains = latest<std::vector<SaasDomain>>([&](auto listener) { return repository_.watchDomains(listener); });
    ASSERT_TRUE(domains);
    EXPECT_EQ(domains->size(), 1u);
    EXPECT_FALSE(repository_.markDomainVerifying("nope"));
}

TEST_F(SaasRepositoryTest, BrandingIsStoredUnderTheTenantAndAMissingRecordIsNone) {
    // Two layers are checked: the outer result says that the read worked, the inner optional
    // whether a record exists. A tenant without branding delivers success with nothing inside.
    auto none =
        latest<std::optional<SaasBranding>>([&](auto listener) { return repository_.watchBranding("t1", listener); });
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());

    // No id is passed, yet the record reads back with id t1, because the tenant's id serves as the
    // document id. The colour is not given either and comes back as the default.
    ASSERT_TRUE(repository_.saveBranding(
        SaasBranding{.tenantId = "t1", .schoolId = "s1", .emailFromName = QStringLiteral("Alpha School")}));
    auto branding =
        latest<std::optional<SaasBranding>>([&](auto listener) { return repository_.watchBranding("t1", listener); });
    ASSERT_TRUE(branding && branding->has_value());
    EXPECT_EQ((*branding)->id, "t1");
    EXPECT_EQ((*branding)->primaryColor, "#C9A227");
    EXPECT_EQ((*branding)->emailFromName, "Alpha School");
}

TEST_F(SaasRepositoryTest, UsageSummaryAddsUpTheFirst500EventsOfTheSchool) {
    ASSERT_TRUE(repository_.recordUsage(SaasUsageEvent{.tenantId = "t1",
                                                       .schoolId = "s1",
                                                       .metric = UsageMetricType::smsCount,
                                                       .value = 3,
                                                       .branchId = QStringLiteral("b1"),
                                                       .userId = QStringLiteral("u1")}));
    // No metric is named, so the default storageBytes applies. The event also has no branch or
    // user, which is why its 1.5 shows up in the totals but in neither byBranch nor byUser.
    ASSERT_TRUE(repository_.recordUsage(SaasUsageEvent{.tenantId = "t1", .schoolId = "s1", .value = 1.5}));
    ASSERT_TRUE(repository_.recordUsage(SaasUsageEvent{.tenantId = "t2", .schoolId = "s2", .value = 100}));
    auto summary = repository_.schoolUsageSummary("s1");
    ASSERT_TRUE(summary);
    // The keys follow the order the database returns the events in, which no query fixes here.
    EXPECT_EQ(nlohmann::json::parse(summary->dump()),
              nlohmann::json::parse(R"({"schoolId":"s1","eventCount":2,"totals":{"smsCount":3.0,"storageBytes":1.5},
                                        "byBranch":{"b1":3.0},"byUser":{"u1":3.0}})"));

    // 505 events are five more than the summary reads, so eventCount stops at 500. For a busier
    // school the totals cover only the events that were read.
    for (int index = 0; index < 505; ++index)
        ASSERT_TRUE(repository_.recordUsage(SaasUsageEvent{.tenantId = "t3", .schoolId = "s3", .value = 1}));
    EXPECT_EQ(repository_.schoolUsageSummary("s3")->at("eventCount"), 500);

    // Without a school the live read covers them all, and of the 2 + 1 + 505 = 508 events stored
    // by now it delivers 200. With a school given, just the two events of s1 arrive.
    auto all = latest<std::vector<SaasUsageEvent>>(
        [&](auto listener) { return repository_.watchUsage(std::nullopt, listener); });
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 200u);
    auto ofSchool = latest<std::vector<SaasUsageEvent>>(
        [&](auto listener) { return repository_.watchUsage(QStringLiteral("s1"), listener); });
    ASSERT_TRUE(ofSchool);
    EXPECT_EQ(ofSchool->size(), 2u);
}

// Parsing never fails: a missing name gives draft, and Verified with a capital falls back to
// pending. The text form carries the type's name, while the label is the word for display.
TEST(SaasRecordNames, EnumerationsParseExactlyAndPrintWithTheirType) {
    EXPECT_EQ(tenantStatusFromName(QStringLiteral("suspended")), TenantStatus::suspended);
    EXPECT_EQ(tenantStatusFromName(std::nullopt), TenantStatus::draft);
    EXPECT_EQ(tenantStatusText(TenantStatus::active), "TenantStatus.active");
    EXPECT_EQ(tenantStatusLabel(TenantStatus::deleted), "Deleted");
    EXPECT_EQ(domainStatusFromName(QStringLiteral("Verified")), DomainStatus::pending);
    EXPECT_EQ(domainStatusLabel(DomainStatus::verifying), "Verifying");
    EXPECT_EQ(usageMetricFromName(QStringLiteral("whatsappCount")), UsageMetricType::whatsappCount);
    EXPECT_EQ(usageMetricText(UsageMetricType::aiTokens), "UsageMetricType.aiTokens");
}

// Letters are lowered and every offending character becomes one hyphen, without merging or
// trimming. In St. Mary's the dot and the space give two hyphens in a row and the apostrophe gives
// another; hyphens at the ends stay.
TEST(SaasRecordNames, PlatformSubdomainReplacesEachOffendingCharacterByItsOwnHyphen) {
    EXPECT_EQ(SaasDomain::platformSubdomain("St. Mary's"), "st--mary-s." + saasPlatformDomain());
    EXPECT_EQ(SaasDomain::platformSubdomain("-Alpha-"), "-alpha-." + saasPlatformDomain());
}

struct BrandingCase {
    const char* name;
    std::optional<QString> sessionName;
    std::optional<SaasBranding> branding;
    std::optional<TenantBrandingContext> expected;

    friend void PrintTo(const BrandingCase& each, std::ostream* out) { *out << each.name; }
};

class BrandingContext : public ::testing::TestWithParam<BrandingCase> {};

TEST_P(BrandingContext, PrefersTheSenderNameThenTheSessionName) {
    EXPECT_EQ(brandingContextOf(TenantSession{.displayName = GetParam().sessionName}, GetParam().branding),
              GetParam().expected);
}

// The context is absent only when there is neither a record nor a non-empty session name. A record
// without any name falls back to School and leaves the second field unset; a record with a name
// fills both fields, and a session name alone fills only the first. These case names double as
// test names, so they must stay free of spaces and unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrandingContext,
    ::testing::Values(
        BrandingCase{"NoRecordNoName", std::nullopt, std::nullopt, std::nullopt},
        BrandingCase{"NoRecordEmptyName", QStringLiteral(""), std::nullopt, std::nullopt},
        BrandingCase{"NoRecordWithName", QStringLiteral("Alpha"), std::nullopt, TenantBrandingContext{"Alpha"}},
        BrandingCase{"RecordWithoutSenderOrName", std::nullopt, SaasBranding{}, TenantBrandingContext{"School"}},
        BrandingCase{"RecordWithoutSender", QStringLiteral("Alpha"), SaasBranding{},
                     TenantBrandingContext{"Alpha", QStringLiteral("Alpha")}},
        BrandingCase{"RecordWithSender", QStringLiteral("Alpha"),
                     SaasBranding{.emailFromName = QStringLiteral("Alpha Office")},
                     TenantBrandingContext{"Alpha Office", QStringLiteral("Alpha Office")}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
