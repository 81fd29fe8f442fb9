#pragma once
// One HTTP transfer as its caller sees it. The client fills it in; the caller reads it once
// isDone() holds. Everything happens on the main thread, inside HttpClient::Poll().
#include <string>

namespace lanesmith::engine {

class HttpRequest {
public:
    HttpRequest() = default;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool isDone() const { return done_; }
    // True when the transfer failed: no connection, a time-out, a broken reply, or an HTTP
    // status of 400 and above. error() then says why; it never holds the request body.
    bool hasError() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // The HTTP status of the reply, 0 when none arrived.
    long responseCode() const { return responseCode_; }
    // The reply body (also kept for HTTP error statuses).
    const std::string& text() const { return text_; }

private:
    friend class HttpClient;
    std::string error_;
    std::string text_;
    long responseCode_ = 0;
    bool done_ = false;
};

}  // namespace lanesmith::engine
