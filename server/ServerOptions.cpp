#include "ServerOptions.h"

#include <charconv>
#include <cstdlib>

namespace lanesmith::server {
namespace {

template <class Int>
bool ParseNumber(const std::string& text, Int& out, Int low, Int high) {
    Int value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool ParseSeconds(const std::string& text, std::chrono::milliseconds& out) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(seconds > 0) || seconds > 86400) return false;
    out = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    return true;
}

bool ParseListen(const std::string& text, ServerOptions& options) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    unsigned short port = 0;
    if (!ParseNumber<unsigned short>(text.substr(colon + 1), port, 0, 65535)) return false;
    options.listenHost = host;
    options.listenPort = port;
    return true;
}

}  // namespace

std::filesystem::path GameDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "lanesmith";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/lanesmith";
}

std::string ServerHelpText() {
    return "Usage: lanesmith-server [options]\n"
           "The game's own server: accounts, clock, leaderboards with live queries, tables.\n"
           "\n"
           "Options:\n"
           "  --listen ADDR:PORT        where to listen (default 127.0.0.1:8787; port 0 picks\n"
           "                            a free one and the start line names it)\n"
           "  --store sqlite:PATH       an SQLite file (default: server.db in the game's data\n"
           "                            dir, $XDG_DATA_HOME/lanesmith)\n"
           "  --store redis://[:PASSWORD@]HOST:PORT[/DB]\n"
           "                            a Redis server, which several instances may share\n"
           "  --tables DIR              the balance tables served under tables/ (default: the\n"
           "                            game's assets/Datas)\n"
           "  --threads N               event-loop threads (default: one per core)\n"
           "  --workers N               threads for store calls (default 4)\n"
           "  --hashers N               threads for password hashing (default 2)\n"
           "  --game-code CODE          the code a login must carry (default lanesmith)\n"
           "  --ping-path PATH          the ping resource (default orvo/ping)\n"
           "  --max-streams-per-address N   open live streams one address may hold (default 16)\n"
           "  --registrations-per-address N   accounts one address may create within 10\n"
           "                            minutes (default 10)\n"
           "  --read-timeout SECONDS    time a request may take to arrive; also the idle\n"
           "                            keep-alive limit (default 15)\n"
           "  --keep-alive SECONDS      comment sent on an idle stream (default 15)\n"
           "  --token-ttl SECONDS       lifetime of an access token (default 30 days)\n"
           "  --db-token-ttl SECONDS    lifetime of a database credential (default 3600)\n"
           "  --password-cost interactive|moderate|minimum\n"
           "                            Argon2id cost of new password hashes (default\n"
           "                            interactive; minimum is for tests only)\n"
           "  --trust-forwarded-for     behind a reverse proxy: take the client's address from\n"
           "                            the last X-Forwarded-For entry\n"
           "  --help                    this text\n"
           "  --version                 the version\n";
}

ParsedServerOptions ParseServerOptions(const std::vector<std::string>& args) {
    ParsedServerOptions parsed;
    ServerOptions& o = parsed.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        auto fail = [&](const std::string& what) {
            parsed.error = arg + ": " + what;
            return parsed;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--trust-forwarded-for") {
            o.trustForwardedFor = true;
        } else if (arg == "--listen") {
            if (!value(v) || !ParseListen(v, o)) return fail("expects ADDR:PORT");
        } else if (arg == "--store") {
            if (!value(v) || (v.rfind("sqlite:", 0) != 0 && v.rfind("redis://", 0) != 0) ||
                v == "sqlite:")
                return fail("expects sqlite:PATH or redis://[:PASSWORD@]HOST:PORT[/DB]");
            o.store = v;
        } else if (arg == "--tables") {
            if (!value(v) || v.empty()) return fail("expects a folder");
            o.tablesDir = v;
        } else if (arg == "--threads") {
            if (!value(v) || !ParseNumber(v, o.threads, 1, 256)) return fail("expects 1 to 256");
        } else if (arg == "--workers") {
            if (!value(v) || !ParseNumber(v, o.workers, 1, 64)) return fail("expects 1 to 64");
        } else if (arg == "--hashers") {
            if (!value(v) || !ParseNumber(v, o.hashers, 1, 64)) return fail("expects 1 to 64");
        } else if (arg == "--game-code") {
            if (!value(v) || v.empty()) return fail("expects a code");
            o.gameCode = v;
        } else if (arg == "--ping-path") {
            if (!value(v) || v.empty() || v.front() == '/') return fail("expects a relative path");
            o.pingPath = v;
        } else if (arg == "--max-streams-per-address") {
            if (!value(v) || !ParseNumber(v, o.maxStreamsPerAddress, 1, 1000000))
                return fail("expects a positive number");
        } else if (arg == "--registrations-per-address") {
            if (!value(v) || !ParseNumber(v, o.registrationsPerAddress, 1, 1000000000))
                return fail("expects a positive number");
        } else if (arg == "--read-timeout") {
            if (!value(v) || !ParseSeconds(v, o.readTimeout)) return fail("expects seconds");
        } else if (arg == "--keep-alive") {
            if (!value(v) || !ParseSeconds(v, o.keepAliveInterval)) return fail("expects seconds");
        } else if (arg == "--token-ttl" || arg == "--db-token-ttl") {
            long long seconds = 0;
            if (!value(v) || !ParseNumber(v, seconds, 1LL, 10LL * 365 * 86400))
                return fail("expects seconds");
            (arg == "--token-ttl" ? o.accessTokenTtl : o.databaseTokenTtl) =
                std::chrono::seconds(seconds);
        } else if (arg == "--password-cost") {
            if (!value(v)) return fail("expects interactive, moderate or minimum");
            if (v == "interactive")
                o.passwordCost = PasswordCost::Interactive;
            else if (v == "moderate")
                o.passwordCost = PasswordCost::Moderate;
            else if (v == "minimum")
                o.passwordCost = PasswordCost::Minimum;
            else
                return fail("expects interactive, moderate or minimum");
        } else {
            parsed.error = "unknown option " + arg + " (see --help)";
            return parsed;
        }
    }
    return parsed;
}

}  // namespace lanesmith::server
