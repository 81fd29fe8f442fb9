#pragma once
// Internal to HttpClient: a transfer as it was asked for, which the platform's part starts
// (HttpClient.cpp over libcurl on the desktop, HttpClientFetch.cpp over the browser's fetch).
#include <string>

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

// Whether a header may go out as given: a line break would let a value add headers of its
// own, and a name needs at least one character and no colon.
bool IsSafeHeader(const HttpHeader& header);

}  // namespace lanesmith::engine
