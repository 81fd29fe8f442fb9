/*
 * Hashes and verifies passwords through libsodium, and makes random tokens and their digests as
 * hex text. InitCredentials must succeed before the other functions are used, because libsodium
 * needs its setup first. A password hash is salted and differs on each call, while a token's
 * digest is unkeyed and repeatable, so equal tokens give equal digests.
 */
#include "Credentials.h"

#include <sodium.h>

#include <stdexcept>

namespace lanesmith::server {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
    // The extra byte takes the terminating zero that sodium_bin2hex writes; pop_back then drops
    // it.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

}  // namespace

bool InitCredentials() {
    // sodium_init returns 1 when the library is already set up, so a repeated call also succeeds.
    return sodium_init() >= 0;
}

std::string HashPassword(std::string_view password, PasswordCost cost) {
    unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    std::size_t mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (cost == PasswordCost::Moderate) {
        ops = crypto_pwhash_OPSLIMIT_MODERATE;
        mem = crypto_pwhash_MEMLIMIT_MODERATE;
    } else if (cost == PasswordCost::Minimum) {
        ops = crypto_pwhash_OPSLIMIT_MIN;
        mem = crypto_pwhash_MEMLIMIT_MIN;
    }
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), ops, mem,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return hash;
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
    // The salt and cost are read from the hash string, so hashes made at different PasswordCost
    // values all verify here.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string NewToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    std::string token = Hex(bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    return token;
}

std::string HashToken(std::string_view token) {
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    return Hex(digest, sizeof digest);
}

}  // namespace lanesmith::server
