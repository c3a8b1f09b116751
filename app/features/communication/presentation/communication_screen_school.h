#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

class ProviderContainer;

// The school the delivery log, analytics and search screens work on: the school in effect, else the
// signed-in user's; none without either (the lists then hold every school for the super administrator
// and nothing for anyone else).
std::optional<QString> communicationScreenSchool(ProviderContainer& container);

} // namespace morvik
