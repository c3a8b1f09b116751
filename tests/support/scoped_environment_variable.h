#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace morvik::testing {

// Sets an environment variable (or removes it, for none) while it lives; restores the previous value,
// or its absence, after.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const std::optional<QString>& value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* name_;
    bool hadPrevious_;
    QByteArray previous_;
};

} // namespace morvik::testing
