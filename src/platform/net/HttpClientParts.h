#pragma once
// Internal to HttpClient. HttpClient.cpp keeps the transfers and runs Poll() and Cancel()
// the same way on every platform; the platform's part moves the bytes: HttpClientCurl.cpp
// over libcurl on the desktop, HttpClientFetch.cpp over the browser's fetch. Each defines
// the two Transport types and the functions declared with them below.
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"

namespace lanesmith::engine {

struct HttpClient::Outgoing {
    enum class Method { Get, Post, Put };
    Method method = Method::Get;
    std::string url;
    std::string body;
    std::string contentType;
    HttpHeaders headers;
    Callback onDone;
    ChunkCallback onChunk;  // set: a stream
};

// What a finished transfer leaves for its request.
struct HttpReply {
    long code = 0;
    std::string body;
    std::string error;  // empty: it succeeded
};

struct HttpClient::Transfer {
    // The platform's side of one transfer: it ends the transfer when it is destroyed.
    struct Transport;

    std::shared_ptr<HttpRequest> request;
    Callback onDone;
    ChunkCallback onChunk;
    bool cancelled = false;
    std::unique_ptr<Transport> transport;

    Transfer();
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // The bytes a stream received since the last call; empty when there are none or the
    // reply has an error status (that body is kept whole for the reply).
    std::string TakeChunk();
    // Only once the platform reported the transfer finished.
    HttpReply TakeReply();
};

struct HttpClient::Impl {
    // The platform's side of all transfers (libcurl's multi handle).
    struct Transports;

    std::unique_ptr<Transports> transports;  // declared first: it outlives every transfer
    std::vector<std::unique_ptr<Transfer>> transfers;
    // Finished transfers whose callbacks Poll() is running: Cancel reaches them too.
    std::vector<Transfer*> completing;

    Impl();
    ~Impl();

    // Starts `transfer`; one that cannot start is reported finished at the next poll.
    void Begin(Transfer& transfer, Outgoing outgoing, const Options& options);
    // Runs one non-blocking step of every transfer and names those that finished, in the
    // order they did.
    std::vector<Transfer*> StepAndListFinished();
    // Removes `t` from the transfers and hands it over; null when it is not one of them.
    std::unique_ptr<Transfer> Take(Transfer* t);
};

// Whether a header may go out as given: a line break would let a value add headers of its
// own, and a name needs at least one character and no colon.
bool IsSafeHeader(const HttpHeader& header);

}  // namespace lanesmith::engine
