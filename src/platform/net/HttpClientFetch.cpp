// The web build's transfers, over the browser's fetch (HttpClientParts.h says what is
// shared). The page runs each transfer and keeps what arrives; Poll() reads it from there on
// the main thread, as the desktop's client reads libcurl, so both behave alike to their
// callers (see HttpClient.h). Bodies are
// read through the response's stream reader, which also carries server-sent events as they
// come.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>

#include "platform/net/HttpClientParts.h"

// The page's side: Module.lanesmithHttp holds the transfers by number.
EM_JS(int, lanesmith_http_start,
      (const char* method, const char* url, const char* headerLines, const char* body,
       int bodyLength, double timeoutMs, double idleMs, double maxBytes, int streaming),
      {
          var http = Module.lanesmithHttp || (Module.lanesmithHttp = {next : 1, transfers : {}});
          var id = http.next++;
          var t = {
              controller : new AbortController(),
              status : 0,
              chunks : [],
              pending : 0,
              done : false,
              error : "",
              timer : 0
          };
          http.transfers[id] = t;
          var finish = function(error) {
              // The first outcome wins. An abort makes the pending fetch or read fail, and the
              // catch below then calls this again, which must not replace the recorded reason.
              if (t.done) return;
              t.done = true;
              t.error = error;
              clearTimeout(t.timer);
          };
          var abortWith = function(error) {
              finish(error);
              t.controller.abort();
          };
          var seconds = function(ms) {
              // Rounds to tenths of a second: 30000 gives "30 s", 1250 gives "1.3 s".
              return Math.round(ms / 100) / 10 + " s";
          };
          var arm = function(ms, error) {
              // A transfer has one timer, so arming it again replaces the previous limit. A stream
              // relies on this: each part that arrives restarts its silence limit.
              clearTimeout(t.timer);
              t.timer = setTimeout(
                  function() { abortWith(error); }, ms);
          };
          var init = {
              method : UTF8ToString(method),
              headers : {},
              signal : t.controller.signal,
              cache : "no-store",
              redirect : "manual"
          };
          var lines = UTF8ToString(headerLines).split("\n");
          for (var i = 0; i + 1 < lines.length; i += 2) init.headers[lines[i]] = lines[i + 1];
          if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
          var address;
          try {
              // A relative address is resolved against the page's own, so the protocol is checked
              // on the result. Text that cannot be parsed throws.
              address = new URL(UTF8ToString(url), location.href);
          } catch (e) {
              // The transfer ends before any fetch, yet its number is still returned, so the
              // caller learns of the error at a later poll like any other.
              finish("the address is not valid");
              return id;
          }
          if (address.protocol != "http:" && address.protocol != "https:") {
              finish("only http and https addresses are fetched");
              return id;
          }
          if (streaming)
              arm(timeoutMs, "no answer within " + seconds(timeoutMs));
          else
              arm(timeoutMs, "the request timed out after " + seconds(timeoutMs));
          fetch(address.href, init)
              .then(function(response) {
                  // With redirect "manual" the browser hides the redirect's status and headers
                  // from the page, so there is nothing to hand on but an error.
                  if (response.type == "opaqueredirect") {
                      finish("the server redirected the request, which is not followed");
                      return;
                  }
                  t.status = response.status;
                  // The answer has begun, so the silence limit replaces the limit on connecting. A
                  // plain request keeps its first timer, which covers the body too.
                  if (streaming) arm(idleMs, "the stream was silent for " + seconds(idleMs));
                  // Some replies, such as a 204, have no body at all; they succeed with no bytes.
                  if (!response.body) {
                      finish("");
                      return;
                  }
                  var reader = response.body.getReader();
                  var pump = function() {
                      return reader.read().then(function(part) {
                          // A read can still complete after a time-out or after the transfer was
                          // forgotten; its bytes are dropped.
                          if (t.done) return;
                          if (part.done) {
                              finish("");
                              return;
                          }
                          // What the game has not taken yet is capped: the whole reply of a
                          // plain request, the bytes between two polls of a stream.
                          if (t.pending + part.value.length > maxBytes) {
                              abortWith("the reply is larger than " + maxBytes + " bytes");
                              return;
                          }
                          // Parts are kept as they came, and `pending` is the sum of their
                          // lengths. lanesmith_http_take lowers it again, so both must change
                          // together.
                          t.chunks.push(part.value);
                          t.pending += part.value.length;
                          if (streaming)
                              arm(idleMs, "the stream was silent for " + seconds(idleMs));
                          // Returning the promise chains each read to the one before, so a failure
                          // in a late read still reaches the catch at the end.
                          return pump();
                      });
                  };
                  return pump();
              })
              .catch(function(e) {
                  finish("the server could not be reached (" + (e && e.message ? e.message : e) +
                         ")");
              });
          return id;
      });

// The transfer's state: its HTTP status, whether it ended, and the bytes it holds.
EM_JS(void, lanesmith_http_state, (int id, int* status, int* done, int* pending), {
    var t = Module.lanesmithHttp.transfers[id];
    HEAP32[status >> 2] = t ? t.status : 0;
    HEAP32[done >> 2] = t ? (t.done ? 1 : 0) : 1;
    HEAP32[pending >> 2] = t ? t.pending : 0;
});

// Moves the bytes the transfer holds into `buffer` (room for `size`, at least `pending`).
EM_JS(void, lanesmith_http_take, (int id, char* buffer, int size), {
    var t = Module.lanesmithHttp.transfers[id];
    var at = 0;
    while (t.chunks.length && at + t.chunks[0].length <= size) {
        // Only whole parts are copied. With parts of 1000 and 500 bytes and a size of 1500 both go
        // out and `pending` falls to 0; with a size of 1200 the second would stay for the next
        // call.
        HEAPU8.set(t.chunks[0], buffer + at);
        at += t.chunks.shift().length;
    }
    t.pending -= at;
});

// The transfer's error into `buffer`; its length in bytes (0: none).
EM_JS(int, lanesmith_http_error, (int id, char* buffer, int size), {
    var t = Module.lanesmithHttp.transfers[id];
    var text = t ? t.error : "the transfer is gone";
    if (!text) return 0;
    stringToUTF8(text, buffer, size);
    return Math.min(lengthBytesUTF8(text), size - 1);
});

// Ends the transfer if it runs, and forgets it.
EM_JS(void, lanesmith_http_forget, (int id), {
    var t = Module.lanesmithHttp.transfers[id];
    if (!t) return;
    clearTimeout(t.timer);
    if (!t.done) {
        // Set before the abort, so that whatever the page's callbacks still do finds the transfer
        // ended and records nothing.
        t.done = true;
        t.controller.abort();
    }
    delete Module.lanesmithHttp.transfers[id];
});

namespace lanesmith::engine {

struct HttpClient::Transfer::Transport {
    int id = 0;  // the page's number for it; 0: it could not start

    Transport() = default;
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;
    ~Transport() {
        // Destroying the Transport is what stops a running transfer and lets the page drop its
        // bytes.
        if (id) lanesmith_http_forget(id);
    }

    struct State {
        long status = 0;
        bool done = false;
        std::size_t pending = 0;
    };
    State Read() const {
        // These values stand when there is no number: a transfer that could not start reads as
        // done with status 0, so the next poll reports it and Error() supplies the reason.
        int status = 0, done = 1, pending = 0;
        if (id) lanesmith_http_state(id, &status, &done, &pending);
        return {status, done != 0, static_cast<std::size_t>(pending)};
    }
    // `pending` should come from a Read() just before. The page's callbacks run on this same
    // thread, so no part can arrive between the two calls and the buffer is filled exactly.
    std::string TakeBytes(std::size_t pending) const {
        std::string bytes(pending, '\0');
        if (id && pending) lanesmith_http_take(id, bytes.data(), static_cast<int>(pending));
        return bytes;
    }
    std::string Error() const {
        if (!id) return "the request could not be made (a header with a line break?)";
        char buffer[512];
        // The text is cut to fit the buffer, its closing zero included, and the length returned
        // leaves that zero out.
        const int length = lanesmith_http_error(id, buffer, sizeof buffer);
        return std::string(buffer, static_cast<std::size_t>(std::max(length, 0)));
    }
};

HttpClient::Transfer::Transfer() : transport(std::make_unique<Transport>()) {}
HttpClient::Transfer::~Transfer() = default;

std::string HttpClient::Transfer::TakeChunk() {
    const Transport::State state = transport->Read();
    if (state.pending == 0) return {};
    // The bytes stay with the page, where TakeReply collects them as the error reply's body.
    if (state.status >= 300) return {};
    return transport->TakeBytes(state.pending);
}

HttpReply HttpClient::Transfer::TakeReply() {
    const Transport::State state = transport->Read();
    HttpReply reply{state.status, {}, transport->Error()};
    // A transport error takes precedence over the status: a 500 whose body timed out reports the
    // time-out. The body is taken in either case, so a failed transfer keeps what had arrived.
    if (reply.error.empty() && state.status >= 400)
        reply.error = "HTTP error " + std::to_string(state.status);
    reply.body = transport->TakeBytes(state.pending);
    return reply;
}

// The page keeps the transfers itself.
struct HttpClient::Impl::Transports {};

HttpClient::Impl::Impl() : transports(std::make_unique<Transports>()) {}
HttpClient::Impl::~Impl() = default;

void HttpClient::Impl::Begin(Transfer& transfer, Outgoing outgoing, const Options& options) {
    bool ok = true;
    std::string lines;
    const auto add = [&lines](const std::string& name, const std::string& value) {
        // Names and values alternate, each closed by a line break. "A\n1\n" splits into "A", "1"
        // and an empty last piece, which the page's loop skips because it needs a pair.
        lines += name + '\n' + value + '\n';
    };
    if (!outgoing.contentType.empty()) add("Content-Type", outgoing.contentType);
    for (const HttpHeader& header : outgoing.headers) {
        // A line break inside a name or value would also shift every pair after it. The loop runs
        // on, but with `ok` false nothing is started and the id stays 0.
        if (!IsSafeHeader(header)) ok = false;
        add(header.name, header.value);
    }
    const char* method = outgoing.method == Outgoing::Method::Post  ? "POST"
                         : outgoing.method == Outgoing::Method::Put ? "PUT"
                                                                    : "GET";
    if (ok)
        transfer.transport->id = lanesmith_http_start(
            method, outgoing.url.c_str(), lines.c_str(), outgoing.body.data(),
            static_cast<int>(outgoing.body.size()), options.timeoutSeconds * 1000.0,
            options.streamIdleSeconds * 1000.0, static_cast<double>(options.maxBodyBytes),
            transfer.onChunk ? 1 : 0);
}

std::vector<HttpClient::Transfer*> HttpClient::Impl::StepAndListFinished() {
    std::vector<Transfer*> finished;
    // The browser moves the bytes between polls, so there is no step to run here. A finished
    // transfer is listed again at each call until it is removed from `transfers`.
    for (auto& t : transfers)
        if (t->transport->Read().done) finished.push_back(t.get());
    return finished;
}

}  // namespace lanesmith::engine
#endif
