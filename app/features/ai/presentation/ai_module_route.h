#pragma once

#include <QtCore/QString>

namespace morvik {

class ProviderContainer;

// Where the assistant's advice opens a module: its route text, except the two that have no page of their
// own ("/dashboard/transport" and "/dashboard/examinations"), which open the modules' landed pages.
QString aiModuleLocation(const QString& route);
// Pushes the module's page for `route` over the current one.
void openAiModule(ProviderContainer& container, const QString& route);

} // namespace morvik
