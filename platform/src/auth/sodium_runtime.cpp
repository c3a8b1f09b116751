/*
 * Starts libsodium through a function-local static, whose initialiser runs once even when threads
 * race.
 */
#include "auth/sodium_runtime.h"

#include <sodium.h>

#include <stdexcept>

namespace morvik {

void ensureSodium() {
    // sodium_init gives 1 when the library was already started, and a negative number on failure.
    static const bool started = sodium_init() >= 0;
    if (!started) throw std::runtime_error("libsodium could not be initialised");
}

} // namespace morvik
