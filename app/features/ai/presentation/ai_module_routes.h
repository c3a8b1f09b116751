#pragma once

#include <QtCore/QString>

namespace morvik {

class ProviderContainer;

// Where the decision support's route texts lead: "/dashboard/transport" and "/dashboard/examinations" are the
// transport and examination modules at "/dashboard/facilities/transport" and "/dashboard/academics/examination";
// every other route is its own path. The advice keeps its route texts.
QString aiModuleOpenPath(const QString& route);

// Puts the page of the module a route names over the current one, so going back returns to the advice.
void openAiModule(ProviderContainer& container, const QString& route);

} // namespace morvik
