#include "app/features/auth/data/auth_providers.h"

#include "app/features/auth/data/auth_repository_impl.h"

namespace morvik {

std::shared_ptr<AuthRepository> makeAuthRepository(Ref& ref) {
    return std::make_shared<AuthRepositoryImpl>(ref.watch(firebaseAuthInstanceProvider),
                                                ref.watch(firebaseFirestoreInstanceProvider));
}

} // namespace morvik
