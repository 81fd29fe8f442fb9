// Stands in for systemd-run, systemctl and notify-send in the notification tests: appends
// its arguments to the file named by $ARGV_RECORDER_LOG, one invocation per line, each
// argument as "<length>:<bytes>" so that any byte survives. "--version" prints the systemd
// version given in $ARGV_RECORDER_VERSION.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (const char* path = std::getenv("ARGV_RECORDER_LOG")) {
        if (std::FILE* log = std::fopen(path, "ab")) {
            for (int i = 1; i < argc; ++i) {
                std::fprintf(log, "%zu:", std::strlen(argv[i]));
                std::fwrite(argv[i], 1, std::strlen(argv[i]), log);
            }
            std::fputc('\n', log);
            std::fclose(log);
        }
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        const char* version = std::getenv("ARGV_RECORDER_VERSION");
        std::printf("systemd %s (%s)\n+PAM +AUDIT\n", version ? version : "255",
                    version ? version : "255");
    }
    const char* code = std::getenv("ARGV_RECORDER_EXIT");
    return code ? std::atoi(code) : 0;
}
