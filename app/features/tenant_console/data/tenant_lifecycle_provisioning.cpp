#include "app/features/tenant_console/data/tenant_lifecycle_service.h"
#include "app/core/session/core_collections.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/tenant_console/data/tenant_console_collections.h"
#include "morvik/platform/collection_names.h"

#include "morvik/platform/clock.h"
#include "app/features/tenant_console/data/tenant_lifecycle_shared.h"
#include "app/features/tenant_console/data/tenant_provisioning_documents.h"
#include "app/features/tenant_console/domain/tenant_credential_factory.h"

#include "morvik/platform/authentication.h"

#include <QtCore/QCoreApplication>

// Provisioning: a new school's accounts and documents, and the two demonstration schools.
namespace morvik {

using namespace tenant_lifecycle;

namespace {

// "Admin Auth create failed: email-already-in-use — Another account already uses this e-mail address".
QString adminAccountWarning(const PlatformError& error) {
    return QStringLiteral("Admin Auth create failed: ") + error.code() + QStringLiteral(" — ") + error.detail();
}

QString principalAccountWarning(const PlatformError& error) {
    return QStringLiteral("Principal Auth create failed: ") + error.code();
}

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

// The sign-in accounts of a new school, made before its documents; an account that could not be made
// has no uid and no password.
struct TenantLifecycleService::Accounts {
    QString adminUid;
    QString principalUid;
    QString adminPassword;
    QString principalPassword;
    // Only what was made here: taken back when the documents cannot be written.
    QStringList createdUids;
    QStringList warnings;
};

QFuture<FailureOr<TenantProvisionResult>>
TenantLifecycleService::provisionSchool(const TenantProvisionRequest& request) const {
    const auto refused = [](Failure failure) {
        return QtFuture::makeReadyFuture(FailureOr<TenantProvisionResult>(std::move(failure)));
    };
    if (auto allowed = requireOperator(); !allowed) return refused(allowed.failure());
    const QString code = request.normalizedCode();
    if (code.isEmpty()) return refused(ServerFailure(QStringLiteral("School code is required")));
    const QString name = request.schoolName.trimmed();
    if (name.isEmpty()) return refused(ServerFailure(QStringLiteral("School name is required")));
    if (auto free = checkCodeIsFree(code); !free) return refused(free.failure());

    const DocumentDatabase& db = *dependencies_.documents;
    const QDate today = dependencies_.clock->now().date();
    TenantProvisioningPlan plan;
    plan.request = request;
    plan.schoolCode = code;
    plan.schoolName = name;
    plan.slug = request.slug();
    plan.academicSession = request.academicSession.value_or(QString()).trimmed().isEmpty() ? academicSessionName(today)
                                                                                           : *request.academicSession;
    plan.academicYear = currentAcademicYear(today);
    plan.schoolId = db.collection(collections::schools).doc().id();
    plan.tenantId = db.collection(collections::saasTenants).doc().id();
    plan.branchId = db.collection(collections::saasBranches).doc().id();
    plan.academicYearId = db.collection(collections::academicYears).doc().id();
    plan.domainId = db.collection(collections::saasDomains).doc().id();
    plan.verificationToken = dependencies_.newUuid();
    plan.verificationSeed = dependencies_.newUuid();
    plan.settings = dependencies_.settings;
    plan.schoolDefaults = dependencies_.schoolDefaults;

    const TenantCredentialFactory credentials(dependencies_.settings.signInDomain);
    plan.adminEmail = credentials.adminEmail(code);
    plan.principalEmail = credentials.principalEmail(code);
    // The accounts' passwords are hashed off the event loop; the documents are written back on it.
    return createAccounts(plan).then(
        QCoreApplication::instance(),
        [service = *this, plan](const Accounts& accounts) mutable { return service.writeSchool(plan, accounts); });
}

FailureOr<TenantProvisionResult> TenantLifecycleService::writeSchool(TenantProvisioningPlan& plan,
                                                                     const Accounts& accounts) const {
    const DocumentDatabase& db = *dependencies_.documents;
    plan.adminUid = accounts.adminUid;
    plan.principalUid = accounts.principalUid;
    plan.authUsersCreated = !accounts.adminUid.isEmpty();

    WriteBatch batch = db.batch();
    for (const ProvisionedDocument& document : tenantProvisioningDocuments(plan))
        batch.set(db.collection(document.collection).doc(document.id), document.data,
                  document.merge ? SetOptions::merged() : SetOptions{});
    if (auto committed = batch.commit(); !committed) {
        // Accounts left behind would hold the school's e-mails with passwords nobody knows, so the next
        // attempt with this code would make a school nobody can sign in to.
        removeAccounts(accounts.createdUids);
        return failureOf(committed.error());
    }

    return TenantProvisionResult{
        plan.tenantId,         plan.schoolId,          plan.schoolCode,     plan.schoolName,
        plan.adminEmail,       accounts.adminPassword, plan.principalEmail, accounts.principalPassword,
        plan.authUsersCreated, accounts.warnings};
}

FailureOr<void> TenantLifecycleService::checkCodeIsFree(const QString& code) const {
    auto existing =
        dependencies_.documents->collection(collections::schools).whereEqualTo("schoolCode", code).limit(1).get();
    if (!existing) return failureOf(existing.error());
    if (!existing->isEmpty())
        return ServerFailure(QStringLiteral("School code \"") + code + QStringLiteral("\" already exists"));
    return {};
}

QFuture<TenantLifecycleService::Accounts>
TenantLifecycleService::createAccounts(const TenantProvisioningPlan& plan) const {
    // Through the operator's administrative call: on a shared server that is its own account function,
    // which checks the caller and writes the profile the school's documents then complete.
    const auto create = [authentication = dependencies_.operatorAuthentication,
                         school = plan.schoolId](const QString& email, const QString& role, const NameParts& name,
                                                 const QString& password) -> QFuture<PlatformResult<QString>> {
        if (!authentication) return QtFuture::makeReadyFuture(PlatformResult<QString>(noSignInService()));
        return authentication->createAdministeredAccountAsync(
            {{}, email, password, role, school, name.first, name.last, true});
    };
    const QString adminPassword = TenantCredentialFactory::temporaryPassword();
    QObject* const loop = QCoreApplication::instance();
    return create(plan.adminEmail, QStringLiteral("schooladmin"), schoolAdminName(), adminPassword)
        .then(loop,
              [create, loop, adminPassword, email = plan.principalEmail,
               principal = principalName(plan.request)](const PlatformResult<QString>& admin) {
                  Accounts accounts;
                  if (admin) {
                      accounts.adminUid = *admin;
                      accounts.adminPassword = adminPassword;
                      accounts.createdUids.append(*admin);
                  } else {
                      accounts.warnings.append(adminAccountWarning(admin.error()));
                  }
                  const QString principalPassword = TenantCredentialFactory::temporaryPassword();
                  return create(email, QStringLiteral("principal"), principal, principalPassword)
                      .then(loop, [accounts, principalPassword](const PlatformResult<QString>& made) mutable {
                          if (made) {
                              accounts.principalUid = *made;
                              accounts.principalPassword = principalPassword;
                              accounts.createdUids.append(*made);
                          } else {
                              accounts.warnings.append(principalAccountWarning(made.error()));
                          }
                          return accounts;
                      });
              })
        .unwrap();
}

void TenantLifecycleService::removeAccounts(const QStringList& uids) const {
    // The profiles the accounts' creation wrote go with them.
    WriteBatch profiles = dependencies_.documents->batch();
    for (const QString& uid : uids) {
        (void)dependencies_.operatorAuthentication->deleteAccountAsAdministrator(uid);
        profiles.remove(dependencies_.documents->collection(collections::users).doc(uid));
    }
    (void)profiles.commit();
}

QFuture<FailureOr<std::vector<TenantProvisionResult>>>
TenantLifecycleService::provisionDemoSchools(const std::optional<QString>& createdBy) const {
    using Demo = FailureOr<std::vector<TenantProvisionResult>>;
    QObject* const loop = QCoreApplication::instance();
    return provisionSchool(demoSchool("School Alpha", "ALPHA", "CBSE", "Jaipur", "Rajasthan", "Alpha Principal",
                                      "#1E88E5", "#0D47A1", createdBy))
        .then(loop,
              [service = *this, loop, createdBy](const FailureOr<TenantProvisionResult>& alpha) {
                  return service
                      .provisionSchool(demoSchool("School Beta", "BETA", "ICSE", "Mumbai", "Maharashtra",
                                                  "Beta Principal", "#43A047", "#1B5E20", createdBy))
                      .then(loop, [alpha](const FailureOr<TenantProvisionResult>& beta) -> Demo {
                          if (!alpha) return alpha.failure();
                          if (!beta) return beta.failure();
                          return std::vector<TenantProvisionResult>{*alpha, *beta};
                      });
              })
        .unwrap();
}

} // namespace morvik
