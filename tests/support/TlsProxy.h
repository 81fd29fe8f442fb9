#pragma once
// The hosting setup of packaging/ as a test runs it: a certificate authority made for the
// test, and Debian's nginx with the shipped site configuration in front of some server
// instances, on free loopback ports in a temporary folder. Stopped by its destructor.
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/ServerProcess.h"

namespace lanesmith::testing {

class TlsProxy {
public:
    // `instances`: the loopback ports of the servers to spread the connections over.
    explicit TlsProxy(const std::vector<int>& instances) {
        MakeCertificates();
        // A port can be taken by another test before nginx binds it: then on other ports.
        for (int attempt = 0; attempt < 5 && !process_; ++attempt) {
            port_ = FreeLoopbackPort();
            WriteConfiguration(instances);
            process_ = std::make_unique<ChildProcess>(
                "/usr/sbin/nginx",
                std::vector<std::string>{"-p", dir_.path().string(), "-c", Path("nginx.conf"), "-e",
                                         Path("error.log")});
            bool up = false;
            for (int i = 0; i < 500 && !up; ++i) {
                up = Accepts(port_);
                if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!up || !ListensOn(process_->pid(), port_)) process_.reset();
        }
        if (!process_) throw std::runtime_error("nginx did not start: " + ErrorLog());
    }
    // The address a game is given: https, with the name the certificate holds.
    std::string url() const { return "https://localhost:" + std::to_string(port_); }
    // The test authority's certificate, for SSL_CERT_FILE.
    std::string authority() const { return Path("ca.pem"); }
    std::string ErrorLog() const {
        std::ifstream in(Path("error.log"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
    void Run(const std::string& command) const {
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
            throw std::runtime_error("failed: " + command);
    }
    void MakeCertificates() const {
        const std::string d = dir_.path().string();
        Run("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=lanesmith-test-ca "
            "-keyout " + d + "/ca.key -out " + d + "/ca.pem");
        Run("openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout " + d +
            "/privkey.pem -out " + d + "/server.csr");
        { std::ofstream(d + "/san.ext") << "subjectAltName=DNS:localhost,IP:127.0.0.1\n"; }
        Run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
            "/ca.key -CAcreateserial -days 1 -extfile " + d + "/san.ext -out " + d +
            "/fullchain.pem");
    }
    // The shipped site as it is, but for its addresses: its own port, the test's
    // certificate and instances, the proxy settings from the source tree.
    void WriteConfiguration(const std::vector<int>& instances) const {
        const std::string packaging = LANESMITH_SOURCE_DIR "/packaging/nginx/";
        std::ifstream in(packaging + "lanesmith.conf");
        std::stringstream site;
        site << in.rdbuf();
        std::string text = site.str();
        std::string upstream;
        for (int port : instances)
            upstream += "    server 127.0.0.1:" + std::to_string(port) + ";\n";
        text = std::regex_replace(text, std::regex("    server 127\\.0\\.0\\.1:878[78];\n"), "");
        text = std::regex_replace(text, std::regex("upstream lanesmith \\{\n"),
                                  "upstream lanesmith {\n" + upstream);
        text = std::regex_replace(text, std::regex("listen 443 ssl;"),
                                  "listen 127.0.0.1:" + std::to_string(port_) + " ssl;");
        text = std::regex_replace(text, std::regex("listen 80;"),
                                  "listen 127.0.0.1:" + std::to_string(FreeLoopbackPort()) + ";");
        text = std::regex_replace(text, std::regex(" *listen \\[::\\]:[0-9]+( ssl)?;\n"), "");
        text = std::regex_replace(text, std::regex("/etc/ssl/lanesmith/"), dir_.path().string() + "/");
        text = std::regex_replace(text, std::regex("/etc/nginx/snippets/"), packaging);
        const std::string d = dir_.path().string();
        std::ofstream(d + "/nginx.conf")
            << "daemon off;\nworker_processes 1;\npid " << d << "/nginx.pid;\nerror_log " << d
            << "/error.log warn;\nevents { worker_connections 256; }\nhttp {\n  access_log off;\n"
            << "  client_body_temp_path " << d << "/body;\n  proxy_temp_path " << d << "/proxy;\n"
            << "  fastcgi_temp_path " << d << "/fastcgi;\n  uwsgi_temp_path " << d << "/uwsgi;\n"
            << "  scgi_temp_path " << d << "/scgi;\n" << text << "\n}\n";
    }

    TempDir dir_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace lanesmith::testing
