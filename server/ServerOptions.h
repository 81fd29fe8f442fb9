#pragma once
// The command line of lanesmith-server.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Credentials.h"

namespace lanesmith::server {

struct ServerOptions {
    bool help = false;
    bool version = false;
    std::string listenHost = "127.0.0.1";
    unsigned short listenPort = 8787;
    std::string store;                // empty: sqlite:<the game's data dir>/server.db
    std::filesystem::path tablesDir;  // empty: the game's assets/Datas
    std::filesystem::path webDir;     // the web build to serve; empty: none
    int threads = 0;                  // 0: one per core
    int workers = 4;
    int hashers = 2;
    std::string gameCode = "lanesmith";
    std::string pingPath = "orvo/ping";
    int maxStreamsPerAddress = 16;
    int maxConnections = 0;  // 0: as many as the descriptor limit leaves room for
    int maxConnectionsPerAddress = 64;
    int registrationsPerAddress = 10;  // within 10 minutes
    std::chrono::milliseconds readTimeout{15000};
    std::chrono::milliseconds keepAliveInterval{15000};
    std::chrono::seconds accessTokenTtl{30 * 24 * 3600};
    std::chrono::seconds databaseTokenTtl{3600};
    PasswordCost passwordCost = PasswordCost::Interactive;
    bool trustForwardedFor = false;
    bool redisVolatileOk = false;
    std::filesystem::path redisPasswordFile;
    bool sqliteSynchronousFull = true;
};

struct ParsedServerOptions {
    ServerOptions options;
    std::string error;  // empty when the command line was understood
};

ParsedServerOptions ParseServerOptions(const std::vector<std::string>& args);
std::string ServerHelpText();
// $XDG_DATA_HOME/lanesmith, else ~/.local/share/lanesmith: where the game keeps its saves.
std::filesystem::path GameDataDir();
// The balance tables of the game beside `executable`: assets/Datas next to a build's
// program (or one or two folders up), or PREFIX/share/lanesmith/Datas for PREFIX/bin; empty
// when none is there.
std::filesystem::path FindTablesDir(const std::filesystem::path& executable);

}  // namespace lanesmith::server
