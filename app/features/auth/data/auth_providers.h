#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/auth/domain/auth_repository.h"

#include <memory>

namespace morvik {

class Authentication;
class DocumentDatabase;

// The sign-in client of the default cloud app; null while the cloud app is not initialised.
Authentication* defaultAuthenticationInstance(Ref& ref);
// The document database of the default cloud app; null while it is not open.
std::shared_ptr<DocumentDatabase> defaultDocumentDatabase(Ref& ref);
std::shared_ptr<AuthRepository> makeAuthRepository(Ref& ref);

inline const auto firebaseAuthInstanceProvider =
    Provider<Authentication*>(defaultAuthenticationInstance, "firebaseAuthInstanceProvider");
inline const auto firebaseFirestoreInstanceProvider =
    Provider<std::shared_ptr<DocumentDatabase>>(defaultDocumentDatabase, "firebaseFirestoreInstanceProvider");
inline const auto authRepositoryProvider =
    Provider<std::shared_ptr<AuthRepository>>(makeAuthRepository, "authRepositoryProvider");

} // namespace morvik
