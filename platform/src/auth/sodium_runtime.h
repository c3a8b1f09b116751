#pragma once

namespace morvik {

// Initialises libsodium once per process (safe to call from anywhere, any number of times); throws
// std::runtime_error when the library cannot start, which leaves no safe random source.
void ensureSodium();

} // namespace morvik
