#pragma once
// An HTTP client over libcurl's multi interface, polled on the main thread.
//
// Model: Get/Post queue a transfer and return at once. Poll() (call it once per frame) runs
// one non-blocking step of every transfer and then reads each one that finished: its
// HttpRequest is filled in and marked done, and its completion callback, if any, runs,
// exactly once, inside Poll(). Nothing waits and no thread of the game's is started (the
// resolver's helper thread is libcurl's own).
//
// Every transfer has a time limit, so a server that never answers still ends the transfer
// (as a transport error). Addresses must be http or https; https keeps certificate and
// host checks on. A transfer whose handle the caller released, and that has no callback,
// is dropped at the next Poll(). Destroying the client drops every transfer silently.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpRequest.h"

namespace lanesmith::engine {

struct FormField {
    std::string name;
    std::string value;
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpRequest&)>;

    struct Options {
        double timeoutSeconds = 30;            // whole transfer, connection included
        std::size_t maxBodyBytes = 16u << 20;  // a longer reply fails the transfer
    };

    HttpClient();
    explicit HttpClient(Options options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url, Callback onDone = {});
    // POST of `fields` as an application/x-www-form-urlencoded body, in the order given.
    std::shared_ptr<HttpRequest> Post(const std::string& url, const std::vector<FormField>& fields,
                                      Callback onDone = {});

    // Applies to transfers started afterwards.
    void SetTimeout(double seconds) { options_.timeoutSeconds = seconds; }
    double timeout() const { return options_.timeoutSeconds; }

    // One step of every transfer, then every finished one is completed. Never blocks.
    void Poll();
    // Transfers not yet completed.
    std::size_t pendingCount() const;

    // "a=1&b=x%20y": names and values percent-encoded, joined in order.
    static std::string FormEncode(const std::vector<FormField>& fields);

private:
    struct Impl;
    struct Transfer;
    std::shared_ptr<HttpRequest> Start(const std::string& url, const std::string* body,
                                       Callback onDone);
    static void Complete(HttpRequest& request, long code, std::string text, std::string error);

    Options options_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lanesmith::engine
