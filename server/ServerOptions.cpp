/*
 * Turns the command line into a ServerOptions value and finds the default places on disk.
 * ParseServerOptions registers a handler for each option with engine::CommandLine; a handler
 * checks its text and writes an accepted value straight into the result, so an option that is not
 * given keeps its default. The help text is a separate literal that has to be kept in step with
 * those handlers by hand. GameDataDir and FindTablesDir stand apart from the parsing and consult
 * the environment and the file system.
 */
#include "ServerOptions.h"

#include <cstdlib>

#include "platform/engine/CommandLine.h"

namespace lanesmith::server {
namespace {

// Reads a duration that may have a fraction, up to one day: "1.5" gives 1500 milliseconds. The
// output is left alone when the text is refused.
bool ParseSeconds(const std::string& text, std::chrono::milliseconds& out) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // Text left over after the number, as in "15s", is refused. The test is written as not greater
    // than zero so that it also catches NaN, which strtod accepts and which fails every ordering
    // comparison; infinity fails the upper bound.
    if (text.empty() || *end != '\0' || !(seconds > 0) || seconds > 86400) return false;
    out = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    return true;
}

// Splits at the last colon, since an IPv6 address has colons of its own: "[::1]:8787" gives host
// "::1" and port 8787. An empty host, as in ":8787", is refused.
bool ParseListen(const std::string& text, ServerOptions& options) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    unsigned short port = 0;
    // Port 0 is within the range, as it asks for a free port.
    if (!engine::CommandLine::ReadWholeNumber<unsigned short>(text.substr(colon + 1), port, 0,
                                                             65535))
        return false;
    // Stored after both halves have passed, so a refused text changes neither option.
    options.listenHost = host;
    options.listenPort = port;
    return true;
}

}  // namespace

std::filesystem::path GameDataDir() {
    // A variable that is set but empty counts as unset. With XDG_DATA_HOME at "/data" the result
    // is "/data/lanesmith"; with neither variable it is ".local/share/lanesmith" under the working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "lanesmith";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/lanesmith";
}

// Looks for a Datas folder near the program and returns the first found, or an empty path. For a
// program at /a/b/c/server it tries /a/b/c/assets, /a/b/assets, /a/assets and /a/b/share/lanesmith
// in that order, which covers a build tree as well as an installed one.
std::filesystem::path FindTablesDir(const std::filesystem::path& executable) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Symbolic links are resolved first, so a link to the program elsewhere still leads to the
    // folders beside the real file. The error code overloads report a failure without throwing a
    // filesystem error.
    const fs::path dir = fs::weakly_canonical(executable, ec).parent_path();
    for (const fs::path& assets : {dir / "assets", dir.parent_path() / "assets",
                                   dir.parent_path().parent_path() / "assets",
                                   dir.parent_path() / "share" / "lanesmith"})
        if (fs::is_directory(assets / "Datas", ec)) return assets / "Datas";
    return {};
}

// Defaults and limits appear here as plain text, so a change to a default elsewhere does not reach
// the help until it is edited here too.
std::string ServerHelpText() {
    return "Usage: lanesmith-server [options]\n"
           "The game's own server: accounts, clock, leaderboards with live queries, tables.\n"
           "\n"
           "Options:\n"
           "  --listen ADDR:PORT        where to listen (default 127.0.0.1:8787; port 0 picks\n"
           "                            a free one and the start line names it)\n"
           "  --store sqlite:PATH       an SQLite file (default: server.db in the game's data\n"
           "                            dir, $XDG_DATA_HOME/lanesmith)\n"
           "  --store redis://[USER@]HOST:PORT[/DB]\n"
           "                            a Redis server, which several instances may share;\n"
           "                            it must keep an append-only file\n"
           "  --redis-password-file FILE   the Redis password (else LANESMITH_REDIS_PASSWORD,\n"
           "                            else $CREDENTIALS_DIRECTORY/redis-password)\n"
           "  --redis-volatile-ok       run on a Redis without its append-only file, which a\n"
           "                            crash of Redis empties\n"
           "  --sqlite-synchronous full|normal   full (default): a commit survives a power\n"
           "                            loss; normal: faster, the last commits may not\n"
           "  --tables DIR              the balance tables served under tables/ (default: the\n"
           "                            game's assets/Datas)\n"
           "  --web DIR                 also serve the web build in DIR (scripts/web makes\n"
           "                            build/web): the page at /, on the API's origin\n"
           "  --threads N               event-loop threads (default: one per core)\n"
           "  --workers N               threads for store calls (default 4)\n"
           "  --hashers N               threads for password hashing (default 2)\n"
           "  --game-code CODE          the code a login must carry (default lanesmith)\n"
           "  --ping-path PATH          the ping resource (default orvo/ping)\n"
           "  --max-streams-per-address N   open live streams one address may hold (default 16)\n"
           "  --max-connections N       open connections in all (default: the descriptor\n"
           "                            limit, raised as far as allowed, less 128)\n"
           "  --max-connections-per-address N   open connections from one address (default\n"
           "                            64; not applied with --trust-forwarded-for)\n"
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

// The handlers write into the result while the line is being parsed, so when the returned error is
// set the options may be partly filled and should not be used.
ParsedServerOptions ParseServerOptions(const std::vector<std::string>& args) {
    ParsedServerOptions parsed;
    ServerOptions& o = parsed.options;
    using engine::CommandLine;
    // Makes a handler for a text option from a plain function that judges it; being a function
    // pointer, that check cannot capture anything. The handler keeps a reference to the option,
    // which stays valid because the options outlive the command line object below.
    auto text = [](std::string& out, bool (*accepts)(const std::string&)) {
        return [&out, accepts](const std::string& v) {
            if (!accepts(v)) return false;
            out = v;
            return true;
        };
    };
    // Makes a handler for a lifetime in whole seconds, from 1 to 315360000, which is ten years of
    // 365 days. Fractions are not accepted here, unlike in ParseSeconds.
    auto seconds = [](std::chrono::seconds& out) {
        return [&out](const std::string& v) {
            long long s = 0;
            if (!CommandLine::ReadWholeNumber(v, s, 1LL, 10LL * 365 * 86400)) return false;
            out = std::chrono::seconds(s);
            return true;
        };
    };
    // The text beside an option's name states what its handler accepts, such as "1 to 256", so the
    // two must be changed together.
    CommandLine line;
    line.Flag({"--help", "-h"}, [&] { o.help = true; });
    line.Flag({"--version"}, [&] { o.version = true; });
    line.Flag({"--trust-forwarded-for"}, [&] { o.trustForwardedFor = true; });
    line.Flag({"--redis-volatile-ok"}, [&] { o.redisVolatileOk = true; });
    line.Value("--redis-password-file", "a file", [&](const std::string& v) {
        if (v.empty()) return false;
        o.redisPasswordFile = v;
        return true;
    });
    line.Value("--sqlite-synchronous", "full or normal", [&](const std::string& v) {
        if (v != "full" && v != "normal") return false;
        o.sqliteSynchronousFull = v == "full";
        return true;
    });
    line.Value("--listen", "ADDR:PORT", [&](const std::string& v) { return ParseListen(v, o); });
    // A bare "sqlite:" is refused because it names no file. A Redis address is checked for its
    // prefix alone at this point; RedisAddress::Parse examines the rest and throws if it is
    // malformed. The value is marked secret since someone may type a password into the address.
    line.Value("--store", "sqlite:PATH or redis://[USER@]HOST:PORT[/DB]",
               text(o.store, [](const std::string& v) {
                   return (v.rfind("sqlite:", 0) == 0 && v != "sqlite:") ||
                          v.rfind("redis://", 0) == 0;
               }),
               CommandLine::Shown::Secret);
    line.Value("--tables", "a folder", [&](const std::string& v) {
        if (v.empty()) return false;
        o.tablesDir = v;
        return true;
    });
    line.Value("--web", "a folder", [&](const std::string& v) {
        if (v.empty()) return false;
        o.webDir = v;
        return true;
    });
    line.Value("--threads", "1 to 256",
               [&](const std::string& v) { return CommandLine::ReadWholeNumber(v, o.threads, 1, 256); });
    line.Value("--workers", "1 to 64",
               [&](const std::string& v) { return CommandLine::ReadWholeNumber(v, o.workers, 1, 64); });
    line.Value("--hashers", "1 to 64",
               [&](const std::string& v) { return CommandLine::ReadWholeNumber(v, o.hashers, 1, 64); });
    line.Value("--game-code", "a code",
               text(o.gameCode, [](const std::string& v) { return !v.empty(); }));
    // A leading slash is refused because the router compares this text with the request's path
    // after dropping its first character; "/orvo/ping" would therefore not match a request for
    // that path.
    line.Value("--ping-path", "a relative path", text(o.pingPath, [](const std::string& v) {
                   return !v.empty() && v.front() != '/';
               }));
    // Zero is refused for this and the next three limits, so it cannot serve as a way to switch
    // one off.
    line.Value("--max-streams-per-address", "a positive number", [&](const std::string& v) {
        return CommandLine::ReadWholeNumber(v, o.maxStreamsPerAddress, 1, 1000000);
    });
    line.Value("--max-connections", "a positive number", [&](const std::string& v) {
        return CommandLine::ReadWholeNumber(v, o.maxConnections, 1, 10000000);
    });
    line.Value("--max-connections-per-address", "a positive number", [&](const std::string& v) {
        return CommandLine::ReadWholeNumber(v, o.maxConnectionsPerAddress, 1, 10000000);
    });
    line.Value("--registrations-per-address", "a positive number", [&](const std::string& v) {
        return CommandLine::ReadWholeNumber(v, o.registrationsPerAddress, 1, 1000000000);
    });
    // Both timeouts may have a fraction, so "0.5" gives 500 milliseconds.
    line.Value("--read-timeout", "seconds",
               [&](const std::string& v) { return ParseSeconds(v, o.readTimeout); });
    line.Value("--keep-alive", "seconds",
               [&](const std::string& v) { return ParseSeconds(v, o.keepAliveInterval); });
    line.Value("--token-ttl", "seconds", seconds(o.accessTokenTtl));
    line.Value("--db-token-ttl", "seconds", seconds(o.databaseTokenTtl));
    // The names must match exactly, in lower case; anything else is refused and leaves the cost as
    // it was.
    line.Value("--password-cost", "interactive, moderate or minimum", [&](const std::string& v) {
        if (v == "interactive")
            o.passwordCost = PasswordCost::Interactive;
        else if (v == "moderate")
            o.passwordCost = PasswordCost::Moderate;
        else if (v == "minimum")
            o.passwordCost = PasswordCost::Minimum;
        else
            return false;
        return true;
    });
    // The handlers registered above run during this call, so the options hold just their defaults
    // until then.
    parsed.error = line.Parse(args);
    return parsed;
}

}  // namespace lanesmith::server
