#pragma once
// Passwords and tokens. Passwords are kept only as Argon2id hash strings; tokens are 32
// random bytes (64 hex digits on the wire) and are kept only as their BLAKE2b hash, so a
// copy of the store reveals neither.
#include <string>
#include <string_view>

namespace lanesmith::server {

// How much work one password hash costs. Minimum exists for tests and benchmarks only.
enum class PasswordCost { Interactive, Moderate, Minimum };

// Starts libsodium; false when it cannot (no source of random bytes).
bool InitCredentials();
// Throws std::runtime_error when the hash cannot be made (out of memory).
std::string HashPassword(std::string_view password, PasswordCost cost);
bool VerifyPassword(const std::string& hash, std::string_view password);
std::string NewToken();
std::string HashToken(std::string_view token);

}  // namespace lanesmith::server
