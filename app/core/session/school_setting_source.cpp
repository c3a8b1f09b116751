#include "app/core/session/school_setting_source.h"

namespace morvik {

const Provider<SchoolSettingSource> schoolSettingSourceProvider(
    [](Ref&) -> SchoolSettingSource {
        return [](const QString&, const QString&) -> FailureOr<std::optional<QString>> { return std::nullopt; };
    },
    "schoolSettingSourceProvider");

} // namespace morvik
