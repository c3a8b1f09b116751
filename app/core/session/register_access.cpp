#include "app/core/session/register_access.h"

namespace morvik {

Failure noSchoolInEffect() {
    return ServerFailure(QStringLiteral("No school in effect"));
}

} // namespace morvik
