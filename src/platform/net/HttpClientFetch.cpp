// The web build's HttpClient, over the browser's fetch. The page runs each transfer and
// keeps what arrives; Poll() reads it from there on the main thread, as the desktop's
// client reads libcurl, so both behave alike to their callers (see HttpClient.h). Bodies are
// read through the response's stream reader, which also carries server-sent events as they
// come.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpOutgoing.h"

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
              if (t.done) return;
              t.done = true;
              t.error = error;
              clearTimeout(t.timer);
          };
          var abortWith = function(error) {
              finish(error);
              t.controller.abort();
          };
          var seconds = function(ms) { return Math.round(ms / 100) / 10 + " s"; };
          var arm = function(ms, error) {
              clearTimeout(t.timer);
              t.timer = setTimeout(function() { abortWith(error); }, ms);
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
              address = new URL(UTF8ToString(url), location.href);
          } catch (e) {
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
                  if (response.type == "opaqueredirect") {
                      finish("the server redirected the request, which is not followed");
                      return;
                  }
                  t.status = response.status;
                  if (streaming) arm(idleMs, "the stream was silent for " + seconds(idleMs));
                  if (!response.body) {
                      finish("");
                      return;
                  }
                  var reader = response.body.getReader();
                  var pump = function() {
                      return reader.read().then(function(part) {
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
                          t.chunks.push(part.value);
                          t.pending += part.value.length;
                          if (streaming)
                              arm(idleMs, "the stream was silent for " + seconds(idleMs));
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
        t.done = true;
        t.controller.abort();
    }
    delete Module.lanesmithHttp.transfers[id];
});

namespace lanesmith::engine {

struct HttpClient::Transfer {
    int id = 0;  // the page's number for it; 0: it could not start
    std::shared_ptr<HttpRequest> request;
    Callback onDone;
    ChunkCallback onChunk;
    bool cancelled = false;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (id) lanesmith_http_forget(id);
    }

    struct State {
        long status = 0;
        bool done = false;
        std::size_t pending = 0;
    };
    State Read() const {
        int status = 0, done = 1, pending = 0;
        if (id) lanesmith_http_state(id, &status, &done, &pending);
        return {status, done != 0, static_cast<std::size_t>(pending)};
    }
    std::string TakeBytes(std::size_t pending) const {
        std::string bytes(pending, '\0');
        if (id && pending) lanesmith_http_take(id, bytes.data(), static_cast<int>(pending));
        return bytes;
    }
    std::string Error() const {
        if (!id) return "the request could not be made (a header with a line break?)";
        char buffer[512];
        const int length = lanesmith_http_error(id, buffer, sizeof buffer);
        return std::string(buffer, static_cast<std::size_t>(std::max(length, 0)));
    }
};

struct HttpClient::Impl {
    std::vector<std::unique_ptr<Transfer>> transfers;
    // Finished transfers whose callbacks Poll() is running: Cancel reaches them too.
    std::vector<Transfer*> completing;

    std::unique_ptr<Transfer> Take(Transfer* t) {
        auto it = std::find_if(transfers.begin(), transfers.end(),
                               [t](auto& owned) { return owned.get() == t; });
        if (it == transfers.end()) return nullptr;
        std::unique_ptr<Transfer> owned = std::move(*it);
        transfers.erase(it);
        return owned;
    }
};

HttpClient::HttpClient() : HttpClient(Options{}) {}
HttpClient::HttpClient(Options options) : options_(options), impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

void HttpClient::Cancel(const std::shared_ptr<HttpRequest>& request) {
    if (!request) return;
    auto cancel = [&](Transfer& t) {
        if (t.request != request || t.cancelled) return;
        t.cancelled = true;
        if (!request->isDone()) Complete(*request, 0, {}, "cancelled");
    };
    for (auto& t : impl_->transfers) cancel(*t);
    for (Transfer* t : impl_->completing) cancel(*t);
}

std::shared_ptr<HttpRequest> HttpClient::Start(Outgoing outgoing) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::make_shared<HttpRequest>();
    transfer->onDone = std::move(outgoing.onDone);
    transfer->onChunk = std::move(outgoing.onChunk);
    std::shared_ptr<HttpRequest> request = transfer->request;

    bool ok = true;
    std::string lines;
    const auto add = [&lines](const std::string& name, const std::string& value) {
        lines += name + '\n' + value + '\n';
    };
    if (!outgoing.contentType.empty()) add("Content-Type", outgoing.contentType);
    for (const HttpHeader& header : outgoing.headers) {
        if (!IsSafeHeader(header)) ok = false;
        add(header.name, header.value);
    }
    const char* method = outgoing.method == Outgoing::Method::Post  ? "POST"
                         : outgoing.method == Outgoing::Method::Put ? "PUT"
                                                                    : "GET";
    // A transfer that cannot start still completes inside Poll(), like every other.
    if (ok)
        transfer->id = lanesmith_http_start(
            method, outgoing.url.c_str(), lines.c_str(), outgoing.body.data(),
            static_cast<int>(outgoing.body.size()), options_.timeoutSeconds * 1000.0,
            options_.streamIdleSeconds * 1000.0, static_cast<double>(options_.maxBodyBytes),
            transfer->onChunk ? 1 : 0);
    impl_->transfers.push_back(std::move(transfer));
    return request;
}

void HttpClient::Complete(HttpRequest& request, long code, std::string text, std::string error) {
    request.responseCode_ = code;
    request.text_ = std::move(text);
    request.error_ = std::move(error);
    request.done_ = true;
}

void HttpClient::DeliverChunks(Transfer& transfer) {
    if (!transfer.onChunk || transfer.cancelled) return;
    const Transfer::State state = transfer.Read();
    if (state.pending == 0) return;
    if (state.status >= 300) return;  // an error reply: kept whole, for the completion
    const std::string chunk = transfer.TakeBytes(state.pending);
    // A copy: the callback may cancel this very transfer.
    const ChunkCallback onChunk = transfer.onChunk;
    onChunk(chunk);
}

void HttpClient::Poll() {
    Impl& impl = *impl_;
    std::erase_if(impl.transfers, [](const std::unique_ptr<Transfer>& t) { return t->cancelled; });
    if (impl.transfers.empty()) return;

    std::vector<std::unique_ptr<Transfer>> finished;
    for (std::size_t i = 0; i < impl.transfers.size();) {
        Transfer* t = impl.transfers[i].get();
        if (t->Read().done) {
            finished.push_back(impl.Take(t));
        } else if (!t->onDone && t->request.use_count() == 1) {
            impl.Take(t);  // released, and nobody waits for it
        } else {
            ++i;
        }
    }

    // Streams first, the finished ones' last bytes included. Callbacks may start or cancel
    // transfers: new ones are appended (and have nothing yet), cancelled ones only flagged.
    impl.completing.clear();
    for (auto& transfer : finished) impl.completing.push_back(transfer.get());
    for (std::size_t i = 0; i < impl.transfers.size(); ++i) DeliverChunks(*impl.transfers[i]);
    for (auto& transfer : finished) DeliverChunks(*transfer);

    for (auto& transfer : finished) {
        if (transfer->cancelled) continue;
        const Transfer::State state = transfer->Read();
        std::string error = transfer->Error();
        if (error.empty() && state.status >= 400)
            error = "HTTP error " + std::to_string(state.status);
        Complete(*transfer->request, state.status, transfer->TakeBytes(state.pending),
                 std::move(error));
    }
    // Callbacks last: they may start new transfers, which wait for the next Poll().
    for (auto& transfer : finished)
        if (transfer->onDone && !transfer->cancelled) transfer->onDone(*transfer->request);
    impl.completing.clear();
}

std::size_t HttpClient::pendingCount() const {
    return impl_->transfers.size();
}

}  // namespace lanesmith::engine
#endif
