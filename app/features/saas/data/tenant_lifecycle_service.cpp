/*
 * Sets up schools as tenants for a platform operator and looks after them later: status changes,
 * branches, password resets, lookups and a check that two schools' documents stay apart. Operator
 * calls pass requireOperator first and stop at its failure. Provisioning makes the sign-in
 * accounts, puts their ids into a plan and writes the plan's documents in one batch, taking the
 * accounts back if that fails. The service holds only its dependencies, so each call reads the
 * database afresh. Errors of the platform come back as ServerFailure values.
 */
#include "app/features/saas/data/tenant_lifecycle_service.h"

#include "app/core/utils/clock.h"
#include "app/core/session/app_user.h"
#include "app/features/saas/data/secondary_auth_service.h"
#include "app/features/saas/data/tenant_provisioning_documents.h"
#include "app/features/saas/domain/saas_records.h"
#include "app/features/saas/domain/strict_document_reader.h"
#include "app/features/saas/domain/tenant_credential_factory.h"
#include "app/features/saas/domain/tenant_isolation_verifier.h"

#include "morvik/platform/authentication.h"

#include <algorithm>
#include <array>

namespace morvik {

namespace {

const QString schoolsCollection = QStringLiteral("schools");
const QString tenantsCollection = QStringLiteral("saas_tenants");
const QString branchesCollection = QStringLiteral("saas_branches");
const QString usersCollection = QStringLiteral("users");
const QString bootstrapCollection = QStringLiteral("saas_tenant_bootstrap");
// The field that ties documents to a school: documentsWhere filters on it, and changeTenantStatus
// follows it from the tenant to its school.
const QString schoolIdField = QStringLiteral("schoolId");

// The most users listTenantUsers returns: a school with 130 users gets a list of 100.
constexpr qint64 tenantUsersLimit = 100;
// Read per school and collection, so the isolation check looks at a sample of up to 50 documents
// and not at whole collections.
constexpr qint64 isolationSampleLimit = 50;

// The collections whose documents must each name exactly one school.
const std::array<QString, 6> isolationCollections{"users",         "academic_years", "school_settings",
                                                  "saas_branches", "saas_branding",  "saas_tenants"};

// Keeps only the message; the error's code is dropped, so callers cannot branch on it.
Failure failureOf(const PlatformError& error) {
    return ServerFailure(error.message());
}

// Turns the outcome of a write without a value into the service's own result type.
FailureOr<void> done(const PlatformResult<void>& result) {
    if (!result) return failureOf(result.error());
    return {};
}

// Stands for the server's time at the write, so stored times do not depend on the clock of the
// operator's machine.
DocumentValue serverTime() {
    return FieldValue::serverTimestamp();
}

// The document's data with its id under "id".
DocumentMap withId(const DocumentSnapshot& document) {
    DocumentMap data = document.data();
    // Set after the copy, so the document's real id takes the place of a stored field called "id".
    data.set(QStringLiteral("id"), document.id());
    return data;
}

// A missing field and one that is not text both read as an empty string, so callers test for empty
// instead of handling types.
QString textField(const DocumentMap& data, const QString& field) {
    const DocumentValue* value = data.find(field);
    return value && value->isText() ? value->toText() : QString();
}

// "Admin Auth create failed: email-already-in-use — Another account already uses this e-mail address".
QString adminAccountWarning(const PlatformError& error) {
    return QStringLiteral("Admin Auth create failed: ") + error.code() + QStringLiteral(" — ") + error.detail();
}

// Carries the code alone, without the detail the administrator's warning has: "Principal Auth
// create failed: email-already-in-use".
QString principalAccountWarning(const PlatformError& error) {
    return QStringLiteral("Principal Auth create failed: ") + error.code();
}

// Gives a missing service the same error type as a refused request, so callers handle both in one
// path.
PlatformError noSignInService() {
    return PlatformError(errorCodes::failedPrecondition, QStringLiteral("The sign-in service is not available"));
}

// Fills a request from fixed values. Fields not set here, such as the academic session, keep their
// defaults, and provisionSchool derives the session from today's date.
TenantProvisionRequest demoSchool(const QString& name, const QString& code, const QString& board, const QString& city,
                                  const QString& state, const QString& principal, const QString& primaryColor,
                                  const QString& accentColor, const std::optional<QString>& createdBy) {
    TenantProvisionRequest request;
    request.schoolName = name;
    request.schoolCode = code;
    request.board = board;
    request.city = city;
    request.state = state;
    request.country = QStringLiteral("India");
    request.principalName = principal;
    request.primaryColor = primaryColor;
    request.accentColor = accentColor;
    request.createdBy = createdBy;
    return request;
}

} // namespace

// The sign-in accounts of a new school, made before its documents.
struct TenantLifecycleService::Accounts {
    // The id of the real account, or the "fs_" id that createAccounts builds when the account
    // could not be made. The same goes for the principal's.
    QString adminUid;
    QString principalUid;
    // Empty when the administrator's account was not created; the principal's password follows the
    // same rule.
    QString adminPassword;
    QString principalPassword;
    // Only what was made here: taken back when the documents cannot be written.
    QStringList createdUids;
    bool adminCreated = false;
    // One text per account that could not be made. They travel with the result and do not make
    // provisioning fail.
    QStringList warnings;
};

TenantLifecycleService::TenantLifecycleService(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

TenantLifecycleService::~TenantLifecycleService() = default;

// Succeeds only when the signed-in account has a user document whose role grants platformManage.
// The role comes from the database on every call, so a changed role counts from the next call on.
FailureOr<void> TenantLifecycleService::requireOperator() const {
    const Failure denied = ServerFailure(QStringLiteral("Permission denied: platformManage"));
    Authentication* authentication = dependencies_.operatorAuthentication;
    // Later steps use operatorAuthentication without a check of their own, as in removeAccounts
    // and resetAdminPassword. They rely on this test having run first.
    if (!authentication || !authentication->currentUser()) return denied;
    const QString uid = authentication->currentUser()->uid;
    auto profile = dependencies_.documents->collection(usersCollection).doc(uid).get();
    if (!profile) return failureOf(profile.error());
    const std::optional<UserRole> role = tryUserRoleFromString(textField(profile->data(), QStringLiteral("role")));
    // An unknown role gets the same answer as a known one without the permission. A failed read is
    // reported above with the database's own message.
    if (!role || !AppUser{.uid = uid, .role = *role}.hasPermission(AppPermission::platformManage)) return denied;
    return {};
}

// Works in a fixed order: permission, input checks, ids, accounts, then documents. The accounts
// come before the documents because the plan needs their ids, which is also why a failed write has
// to undo them.
FailureOr<TenantProvisionResult> TenantLifecycleService::provisionSchool(const TenantProvisionRequest& request) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    const QString code = request.normalizedCode();
    if (code.isEmpty()) return ServerFailure(QStringLiteral("School code is required"));
    const QString name = request.schoolName.trimmed();
    if (name.isEmpty()) return ServerFailure(QStringLiteral("School name is required"));
    // Checked before anything is made, so a code already in use leaves nothing to take back.
    if (auto free = checkCodeIsFree(code); !free) return free.failure();

    const DocumentDatabase& db = *dependencies_.documents;
    const QDate today = dependencies_.clock->now().date();
    TenantProvisioningPlan plan;
    plan.request = request;
    plan.schoolCode = code;
    plan.schoolName = name;
    plan.slug = request.slug();
    // A session that is absent or only blanks is replaced by the name derived from today. The
    // optional is dereferenced only in the other case, where it must hold text.
    plan.academicSession = request.academicSession.value_or(QString()).trimmed().isEmpty() ? academicSessionName(today)
                                                                                           : *request.academicSession;
    plan.academicYear = currentAcademicYear(today);
    // The ids are drawn before any write so that the documents can refer to one another, and
    // createAccounts already needs the school's id.
    plan.schoolId = db.collection(schoolsCollection).doc().id();
    plan.tenantId = db.collection(tenantsCollection).doc().id();
    plan.branchId = db.collection(branchesCollection).doc().id();
    plan.academicYearId = db.collection(QStringLiteral("academic_years")).doc().id();
    plan.domainId = db.collection(QStringLiteral("saas_domains")).doc().id();
    plan.verificationToken = dependencies_.newUuid();
    plan.verificationSeed = dependencies_.newUuid();
    plan.settings = dependencies_.settings;

    // Both addresses follow from the normalized code, so trying the same code again asks for the
    // same two addresses.
    const TenantCredentialFactory credentials(dependencies_.settings.signInDomain);
    plan.adminEmail = credentials.adminEmail(code);
    plan.principalEmail = credentials.principalEmail(code);
    // This step has no failure result: an account that could not be made shows up as a warning,
    // and the school is still written.
    const Accounts accounts = createAccounts(plan.adminEmail, plan.principalEmail, plan.schoolId);
    plan.adminUid = accounts.adminUid;
    plan.principalUid = accounts.principalUid;
    plan.authUsersCreated = accounts.adminCreated;

    // One batch, so the school's documents appear together or not at all; separate writes could
    // leave a school with only some of them.
    WriteBatch batch = db.batch();
    for (const ProvisionedDocument& document : tenantProvisioningDocuments(plan))
        batch.set(db.collection(document.collection).doc(document.id), document.data);
    if (auto committed = batch.commit(); !committed) {
        // Accounts left behind would hold the school's e-mails with passwords nobody knows, so the next
        // attempt with this code would make a school nobody can sign in to.
        removeAccounts(accounts.createdUids);
        return failureOf(committed.error());
    }

    // The plan is given no passwords, so they are handed over here. An empty password tells the
    // operator that the account was not created.
    return TenantProvisionResult{plan.tenantId,
                                 plan.schoolId,
                                 code,
                                 name,
                                 plan.adminEmail,
                                 accounts.adminPassword,
                                 plan.principalEmail,
                                 accounts.principalPassword,
                                 accounts.adminCreated,
                                 accounts.warnings};
}

// One match is enough to refuse the code, hence the limit of one. The comparison is exact, so
// callers must pass the normalized code, as provisionSchool does.
FailureOr<void> TenantLifecycleService::checkCodeIsFree(const QString& code) const {
    auto existing =
        dependencies_.documents->collection(schoolsCollection).whereEqualTo("schoolCode", code).limit(1).get();
    if (!existing) return failureOf(existing.error());
    if (!existing->isEmpty())
        return ServerFailure(QStringLiteral("School code \"") + code + QStringLiteral("\" already exists"));
    return {};
}

// Tries both accounts on their own: if the administrator's fails, the principal's is still
// attempted. Each success adds its id to createdUids, and each failure adds a warning.
TenantLifecycleService::Accounts TenantLifecycleService::createAccounts(const QString& adminEmail,
                                                                        const QString& principalEmail,
                                                                        const QString& schoolId) const {
    Accounts accounts;
    accounts.adminPassword = TenantCredentialFactory::temporaryPassword();
    accounts.principalPassword = TenantCredentialFactory::temporaryPassword();
    const auto create = [this](const QString& email, const QString& password) -> PlatformResult<QString> {
        // Without the service both accounts take the failure branch below, so the school is still
        // provisioned, with two warnings.
        if (!dependencies_.secondaryAuth) return noSignInService();
        return dependencies_.secondaryAuth->createUser(email, password);
    };

    if (auto admin = create(adminEmail, accounts.adminPassword)) {
        accounts.adminUid = *admin;
        accounts.adminCreated = true;
        accounts.createdUids.append(*admin);
    } else {
        // Built from the school's id so the documents still have an id to name: school "abc" gives
        // "fs_abc_admin". It is not added to createdUids, since there is no account to remove.
        accounts.adminUid = QStringLiteral("fs_") + schoolId + QStringLiteral("_admin");
        // A password that opens nothing must not reach the operator's dialog.
        accounts.adminPassword.clear();
        accounts.warnings.append(adminAccountWarning(admin.error()));
    }
    if (auto principal = create(principalEmail, accounts.principalPassword)) {
        accounts.principalUid = *principal;
        accounts.createdUids.append(*principal);
    } else {
        accounts.principalUid = QStringLiteral("fs_") + schoolId + QStringLiteral("_principal");
        // Cleared for the same reason as the administrator's. There is no created flag for the
        // principal, so the empty password and the warning are the only signs.
        accounts.principalPassword.clear();
        accounts.warnings.append(principalAccountWarning(principal.error()));
    }
    return accounts;
}

// Results are ignored on purpose: the caller is already returning the failed commit, and one
// account that cannot be removed must not keep the next from being tried.
void TenantLifecycleService::removeAccounts(const QStringList& uids) const {
    for (const QString& uid : uids)
        (void)dependencies_.operatorAuthentication->deleteAccountAsAdministrator(uid);
}

// Both schools are attempted before either outcome is looked at, so a taken ALPHA code does not
// stop BETA. When both fail, the first school's failure is the one returned.
FailureOr<std::vector<TenantProvisionResult>>
TenantLifecycleService::provisionDemoSchools(const std::optional<QString>& createdBy) const {
    const auto alpha = provisionSchool(demoSchool("School Alpha", "ALPHA", "CBSE", "Jaipur", "Rajasthan",
                                                  "Alpha Principal", "#1E88E5", "#0D47A1", createdBy));
    const auto beta = provisionSchool(demoSchool("School Beta", "BETA", "ICSE", "Mumbai", "Maharashtra",
                                                 "Beta Principal", "#43A047", "#1B5E20", createdBy));
    if (!alpha) return alpha.failure();
    if (!beta) return beta.failure();
    return std::vector<TenantProvisionResult>{*alpha, *beta};
}

// Compares a sample of both schools in each listed collection and returns a JSON report with
// counts and a verdict per collection. A failed read ends the check with that failure, so a report
// always covers the whole list.
FailureOr<Json> TenantLifecycleService::verifyIsolation(const QString& schoolIdA, const QString& schoolIdB) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    Json details = Json::object();
    bool passed = true;
    for (const QString& collection : isolationCollections) {
        auto a = documentsWhere(collection, schoolIdA, isolationSampleLimit);
        if (!a) return a.failure();
        auto b = documentsWhere(collection, schoolIdB, isolationSampleLimit);
        if (!b) return b.failure();
        const auto clean = [](const std::vector<DocumentMap>& documents, const QString& schoolId) {
            // True for an empty sample as well, so a school without documents in a collection does
            // not fail this test.
            return std::all_of(documents.begin(), documents.end(), [&](const DocumentMap& data) {
                return TenantIsolationVerifier::violations(data, schoolId).isEmpty();
            });
        };
        const auto leaks = [](const std::vector<DocumentMap>& documents, const QString& otherSchoolId) {
            return std::any_of(documents.begin(), documents.end(), [&](const DocumentMap& data) {
                return textField(data, schoolIdField) == otherSchoolId;
            });
        };
        const bool ok = clean(*a, schoolIdA) && clean(*b, schoolIdB) && !leaks(*a, schoolIdB) && !leaks(*b, schoolIdA);
        // Once false it stays false, yet the loop goes on, so the report names each collection
        // that failed and not just the first.
        passed = passed && ok;
        details[toStd(collection)] = {{"aCount", a->size()}, {"bCount", b->size()}, {"ok", ok}};
    }
    return Json{{"schoolA", toStd(schoolIdA)}, {"schoolB", toStd(schoolIdB)}, {"passed", passed}, {"details", details}};
}

// Marks the tenant as suspended and its school as inactive; no document is removed, and
// activateTenant can set both back.
FailureOr<void> TenantLifecycleService::suspendTenant(const QString& tenantId) const {
    return changeTenantStatus(tenantId,
                              {{"status", tenantStatusName(TenantStatus::suspended)},
                               {"suspendedAt", serverTime()},
                               {"notes", "Suspended by SuperAdmin"},
                               {"updatedAt", serverTime()}},
                              {{"active", false}});
}

FailureOr<void> TenantLifecycleService::activateTenant(const QString& tenantId) const {
    return changeTenantStatus(tenantId,
                              {{"status", tenantStatusName(TenantStatus::active)},
                               {"suspendedAt", FieldValue::deleteField()},
                               {"activatedAt", serverTime()},
                               {"updatedAt", serverTime()}},
                              {{"active", true}});
}

// Only sets marks: the tenant and school documents stay stored, with the school both inactive and
// archived.
FailureOr<void> TenantLifecycleService::softDeleteTenant(const QString& tenantId) const {
    return changeTenantStatus(
        tenantId,
        {{"status", tenantStatusName(TenantStatus::deleted)}, {"deletedAt", serverTime()}, {"updatedAt", serverTime()}},
        {{"active", false}, {"archived", true}});
}

// Shared by the three status changes. The tenant is read first, both to answer clearly when it
// does not exist and to learn which school belongs to it.
FailureOr<void> TenantLifecycleService::changeTenantStatus(const QString& tenantId, const DocumentMap& tenantFields,
                                                           const DocumentMap& schoolFields) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    const DocumentDatabase& db = *dependencies_.documents;
    const DocumentReference tenant = db.collection(tenantsCollection).doc(tenantId);
    auto stored = tenant.get();
    if (!stored) return failureOf(stored.error());
    if (!stored->exists()) return ServerFailure(QStringLiteral("Tenant not found"));
    // The tenant and its school change in one commit, so they cannot end up with different states
    // when a write fails.
    WriteBatch batch = db.batch();
    batch.update(tenant, tenantFields);
    // A tenant without a school id is updated alone, since an empty id names no document.
    if (const QString schoolId = textField(stored->data(), schoolIdField); !schoolId.isEmpty())
        batch.update(db.collection(schoolsCollection).doc(schoolId), schoolFields);
    return done(batch.commit());
}

// Writes a new branch under a generated id and returns that id. It is never marked as
// headquarters, so schoolAdminPreview picks it only when no other branch has that mark.
FailureOr<QString> TenantLifecycleService::createBranch(const QString& tenantId, const QString& schoolId,
                                                        const QString& code, const QString& name,
                                                        const std::optional<QString>& academicSession) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    DocumentMap branch{{"tenantId", tenantId}, {"schoolId", schoolId}, {"code", code},
                       {"name", name},         {"active", true},       {"isHeadquarters", false}};
    // The field is left out when no session is given, rather than stored empty.
    if (academicSession) branch.set("academicSession", *academicSession);
    branch.set("studentCount", 0);
    branch.set("teacherCount", 0);
    branch.set("createdAt", serverTime());
    const DocumentReference document = dependencies_.documents->collection(branchesCollection).doc();
    if (auto written = document.set(branch); !written) return failureOf(written.error());
    return document.id();
}

// Returns a new temporary password after it has been set and tried. The steps are ordered: find
// the account, store the duty to change the password, set the password, then sign in with it.
FailureOr<QString> TenantLifecycleService::resetAdminPassword(const QString& tenantId) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    auto bootstrap = bootstrapOf(tenantId);
    if (!bootstrap) return bootstrap.failure();
    if (!*bootstrap) return ServerFailure(QStringLiteral("Bootstrap credentials missing"));
    const QString email = textField(**bootstrap, QStringLiteral("adminEmail"));
    if (email.isEmpty()) return ServerFailure(QStringLiteral("Admin email missing"));
    // The reset goes to the administrator's own account by its id: the e-mail alone may belong to an
    // account of someone else when the administrator's could not be created.
    const QString adminUid = textField(**bootstrap, QStringLiteral("adminUid"));
    if (adminUid.isEmpty()) return ServerFailure(QStringLiteral("Admin account missing"));

    // The change is asked for first, so that no moment exists where a new password is set but not required
    // to be changed. A temporary password kept by an older version goes: it no longer opens anything.
    const DocumentDatabase& db = *dependencies_.documents;
    WriteBatch flags = db.batch();
    // Merged, because a plain set would replace the whole document and lose the e-mail and account
    // id read above. The user's document below keeps its role the same way.
    flags.set(db.collection(bootstrapCollection).doc(tenantId),
              {{"mustChangePassword", true},
               {"adminTempPassword", FieldValue::deleteField()},
               {"passwordResetNote", FieldValue::deleteField()},
               {"updatedAt", serverTime()}},
              SetOptions::merged());
    flags.set(db.collection(usersCollection).doc(adminUid), {{"mustChangePassword", true}}, SetOptions::merged());
    // If the flags cannot be stored, the method ends here and the old password is untouched.
    if (auto written = flags.commit(); !written) return failureOf(written.error());

    const QString password = TenantCredentialFactory::temporaryPassword();
    if (auto reset = dependencies_.operatorAuthentication->resetPasswordAsAdministrator(adminUid, password); !reset)
        return ServerFailure(QStringLiteral("Password reset failed: ") + reset.error().message());
    if (!dependencies_.secondaryAuth) return failureOf(noSignInService());
    // The password was set by account id but is tried with the e-mail, so this also shows whether
    // the two belong to the same account. Only a password that signs in is returned.
    if (auto works = dependencies_.secondaryAuth->verifySignIn(email, password); !works)
        return ServerFailure(QStringLiteral("The new password does not sign in: ") + works.error().message());
    return password;
}

// Clears the flag that resetAdminPassword sets on the user's document and notes the time. Merging
// leaves the other fields as they are.
FailureOr<void> TenantLifecycleService::markPasswordChanged(const QString& userId) const {
    return done(dependencies_.documents->collection(usersCollection)
                    .doc(userId)
                    .set({{"mustChangePassword", false}, {"passwordChangedAt", serverTime()}}, SetOptions::merged()));
}

// The guarded way in; resetAdminPassword has already checked the operator and calls bootstrapOf
// directly.
FailureOr<std::optional<DocumentMap>> TenantLifecycleService::getBootstrap(const QString& tenantId) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    return bootstrapOf(tenantId);
}

// Has three outcomes: a failure when the read fails, an empty optional when the tenant has no such
// document, and otherwise its data. Callers must test both layers before using the map.
FailureOr<std::optional<DocumentMap>> TenantLifecycleService::bootstrapOf(const QString& tenantId) const {
    auto document = dependencies_.documents->collection(bootstrapCollection).doc(tenantId).get();
    if (!document) return failureOf(document.error());
    if (!document->exists()) return std::optional<DocumentMap>();
    return std::optional<DocumentMap>(withId(*document));
}

FailureOr<std::vector<DocumentMap>> TenantLifecycleService::listTenantUsers(const QString& schoolId) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    return documentsWhere(usersCollection, schoolId, tenantUsersLimit);
}

// Read without a limit, unlike the users.
FailureOr<std::vector<DocumentMap>> TenantLifecycleService::listTenantBranches(const QString& schoolId) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    return documentsWhere(branchesCollection, schoolId, std::nullopt);
}

// Returns the documents of one school, each with its id added. No order is asked for, so callers
// must not rely on one; without a limit the query returns every match.
FailureOr<std::vector<DocumentMap>> TenantLifecycleService::documentsWhere(const QString& collection,
                                                                           const QString& schoolId,
                                                                           std::optional<qint64> limit) const {
    Query query = dependencies_.documents->collection(collection).whereEqualTo(schoolIdField, schoolId);
    if (limit) query = query.limit(*limit);
    auto snapshot = query.get();
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<DocumentMap> documents;
    for (const DocumentSnapshot& document : *snapshot)
        documents.push_back(withId(document));
    return documents;
}

// Gathers what is needed to open a tenant's school: its names and ids and, if there is one, a
// branch to start in.
FailureOr<TenantSchoolPreview> TenantLifecycleService::schoolAdminPreview(const QString& tenantId) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    auto document = dependencies_.documents->collection(tenantsCollection).doc(tenantId).get();
    if (!document) return failureOf(document.error());
    if (!document->exists()) return ServerFailure(QStringLiteral("Tenant not found"));
    SaasTenant tenant;
    // Reading the record reports bad data by throwing, so the exception is turned into a failure
    // here and does not leave the service.
    try {
        tenant = SaasTenant::fromDocument(document->id(), document->data());
    } catch (const RecordReadError& error) {
        return ServerFailure(QString::fromStdString(error.what()));
    }
    auto branches = documentsWhere(branchesCollection, tenant.schoolId, std::nullopt);
    if (!branches) return branches.failure();
    TenantSchoolPreview preview{tenant.displayName, tenant.schoolCode, tenant.schoolId, tenant.id, std::nullopt};
    // The flag must be a stored boolean: a branch where it is missing or of another type does not
    // count as headquarters.
    const auto headquarters = std::find_if(branches->begin(), branches->end(), [](const DocumentMap& branch) {
        const DocumentValue* flag = branch.find(QStringLiteral("isHeadquarters"));
        return flag && flag->isBool() && flag->toBool();
    });
    if (headquarters != branches->end()) {
        preview.branchId = textField(*headquarters, QStringLiteral("id"));
    } else if (!branches->empty()) {
        // Without a headquarters the first branch returned is used. With no branches at all
        // branchId stays empty, and the preview is still a success.
        preview.branchId = textField(branches->front(), QStringLiteral("id"));
    }
    return preview;
}

} // namespace morvik
