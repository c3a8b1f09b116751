/*
 * Records the variable's state in the initialisers, before the constructor body changes it, for
 * the destructor to put back.
 */
#include "support/scoped_environment_variable.h"

#include <QtCore/QtGlobal>

namespace morvik::testing {

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const std::optional<QString>& value)
    : name_(name), hadPrevious_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
    if (value)
        qputenv(name, value->toLocal8Bit());
    else
        qunsetenv(name);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    // qgetenv gives an empty array for an unset variable and for an empty one; the flag tells them
    // apart.
    if (hadPrevious_)
        qputenv(name_, previous_);
    else
        qunsetenv(name_);
}

} // namespace morvik::testing
