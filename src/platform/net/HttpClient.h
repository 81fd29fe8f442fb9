#pragma once
// An HTTP client over libcurl's multi interface (in a browser, over its fetch: the same
// behaviour, HttpClientFetch.cpp), polled on the main thread.
//
// Model: Get/Post/Put/Stream queue a transfer and return at once. Poll() (call it once per
// frame) runs one non-blocking step of every transfer, hands what streams received to
// their chunk callbacks, and then reads each transfer that finished: its HttpRequest is
// filled in and marked done, and its completion callback, if any, runs, exactly once,
// inside Poll(). Nothing waits and no thread of the game's is started (the resolver's
// helper thread is libcurl's own).
//
// Every transfer has a time limit, so a server that never answers still ends the transfer
// (as a transport error). A stream has no limit on its length, but one on connecting and
// one on silence (Options::streamIdleSeconds). Addresses must be http or https; https
// keeps certificate and host checks on. Header values with a line break are refused (the
// transfer fails). A transfer whose handle the caller released, and that has no callback,
// is dropped at the next Poll(); Cancel() ends one at once, without its callbacks.
// Destroying the client drops every transfer silently.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpRequest.h"

namespace lanesmith::engine {

struct FormField {
    std::string name;
    std::string value;
};

struct HttpHeader {
    std::string name;
    std::string value;
};
using HttpHeaders = std::vector<HttpHeader>;

class HttpClient {
public:
    using Callback = std::function<void(const HttpRequest&)>;
    // Bytes a stream received, in order, as they came (any split, no framing).
    using ChunkCallback = std::function<void(std::string_view chunk)>;

    struct Options {
        double timeoutSeconds = 30;            // whole transfer, connection included
        std::size_t maxBodyBytes = 16u << 20;  // a longer reply fails the transfer
        double streamIdleSeconds = 45;         // a stream silent this long has died
    };

    HttpClient();
    explicit HttpClient(Options options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url, Callback onDone = {},
                                     HttpHeaders headers = {});
    // POST of `fields` as an application/x-www-form-urlencoded body, in the order given.
    std::shared_ptr<HttpRequest> Post(const std::string& url, const std::vector<FormField>& fields,
                                      Callback onDone = {});
    // PUT of `body` as application/json.
    std::shared_ptr<HttpRequest> PutJson(const std::string& url, std::string body,
                                         HttpHeaders headers = {}, Callback onDone = {});
    // A GET whose reply is read as it arrives: while the status is below 300, received
    // bytes go to `onChunk` inside Poll() and are not kept; a reply of an error status is
    // kept as the body instead. `onDone` runs when the stream ends, for whatever reason.
    std::shared_ptr<HttpRequest> Stream(const std::string& url, HttpHeaders headers,
                                        ChunkCallback onChunk, Callback onDone = {});
    // Ends the transfer now; none of its callbacks runs afterwards, and its request reads
    // as done with the error "cancelled". Safe from inside any callback of this client.
    void Cancel(const std::shared_ptr<HttpRequest>& request);

    // Applies to transfers started afterwards.
    void SetTimeout(double seconds) { options_.timeoutSeconds = seconds; }
    double timeout() const { return options_.timeoutSeconds; }

    // One step of every transfer, then every finished one is completed. Never blocks.
    void Poll();
    // Transfers not yet completed.
    std::size_t pendingCount() const;

    // "a=1&b=x%20y": names and values percent-encoded, joined in order.
    static std::string FormEncode(const std::vector<FormField>& fields);
    // Every byte but letters, digits and "-._~" as %XX: a safe path segment or query value.
    static std::string PercentEncode(std::string_view text);

private:
    struct Impl;
    struct Transfer;
    struct Outgoing;
    std::shared_ptr<HttpRequest> Start(Outgoing outgoing);
    void DeliverChunks(Transfer& transfer);
    static void Complete(HttpRequest& request, long code, std::string text, std::string error);

    Options options_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lanesmith::engine
