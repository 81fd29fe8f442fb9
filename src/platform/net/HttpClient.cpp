// The desktop's HttpClient, over libcurl; the web build has its own (HttpClientFetch.cpp).
#ifndef __EMSCRIPTEN__
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/net/HttpOutgoing.h"

namespace lanesmith::engine {
namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        // Without the threaded resolver a name lookup would stall the frame.
        if (!(info->features & CURL_VERSION_ASYNCHDNS))
            Log::Warning(
                "HTTP: this libcurl resolves names synchronously; a slow lookup can "
                "stall a frame");
    });
}

}  // namespace

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::shared_ptr<HttpRequest> request;
    Callback onDone;
    ChunkCallback onChunk;
    std::string body;  // a stream's bytes since the last Poll, or an error reply
    std::size_t maxBody = 0;
    bool tooLarge = false;
    bool startFailed = false;
    bool cancelled = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        if (self->body.size() + bytes > self->maxBody) {
            self->tooLarge = true;
            return 0;  // makes libcurl end the transfer with a write error
        }
        self->body.append(data, bytes);
        return bytes;
    }
};

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
    // Finished transfers whose callbacks Poll() is running: Cancel reaches them too.
    std::vector<Transfer*> completing;

    Impl() {
        GlobalInit();
        multi = curl_multi_init();
    }
    ~Impl() {
        for (auto& t : transfers)
            if (t->easy && multi && !t->startFailed) curl_multi_remove_handle(multi, t->easy);
        transfers.clear();
        if (multi) curl_multi_cleanup(multi);
    }
    std::unique_ptr<Transfer> Take(Transfer* t) {
        auto it = std::find_if(transfers.begin(), transfers.end(),
                               [t](auto& owned) { return owned.get() == t; });
        if (it == transfers.end()) return nullptr;
        std::unique_ptr<Transfer> owned = std::move(*it);
        transfers.erase(it);
        if (owned->easy && !owned->startFailed) curl_multi_remove_handle(multi, owned->easy);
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
        // A transfer already read keeps its result; only its callback is dropped.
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
    transfer->maxBody = options_.maxBodyBytes;
    std::shared_ptr<HttpRequest> request = transfer->request;
    const bool streaming = static_cast<bool>(transfer->onChunk);

    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    auto millis = [](double seconds) {
        return std::max(1L, static_cast<long>(std::lround(seconds * 1000.0)));
    };
    bool ok = easy != nullptr && impl_->multi != nullptr;
    auto set = [&](CURLoption option, auto value) {
        if (ok && curl_easy_setopt(easy, option, value) != CURLE_OK) ok = false;
    };
    set(CURLOPT_URL, outgoing.url.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    if (streaming) {
        set(CURLOPT_CONNECTTIMEOUT_MS, millis(options_.timeoutSeconds));
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(options_.streamIdleSeconds)));
    } else {
        set(CURLOPT_TIMEOUT_MS, millis(options_.timeoutSeconds));
    }
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // Certificates are checked against the system's authorities, or against the bundle
    // named by SSL_CERT_FILE as other OpenSSL programs do (a host's own authority).
    if (const char* bundle = std::getenv("SSL_CERT_FILE"); bundle && *bundle)
        set(CURLOPT_CAINFO, bundle);
    set(CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    set(CURLOPT_WRITEFUNCTION, &Transfer::Write);
    set(CURLOPT_WRITEDATA, static_cast<void*>(transfer.get()));
    set(CURLOPT_PRIVATE, static_cast<void*>(transfer.get()));

    // Without "Expect:" libcurl may hold a larger body back for a second, waiting for a
    // "100 Continue" that small servers never send.
    std::vector<std::string> lines{"Expect:"};
    if (!outgoing.contentType.empty()) lines.push_back("Content-Type: " + outgoing.contentType);
    for (const HttpHeader& header : outgoing.headers) {
        if (!IsSafeHeader(header)) ok = false;
        lines.push_back(header.name + ": " + header.value);
    }
    for (const std::string& line : lines) {
        curl_slist* grown = curl_slist_append(transfer->headers, line.c_str());
        if (!grown) ok = false;
        if (grown) transfer->headers = grown;
    }
    set(CURLOPT_HTTPHEADER, transfer->headers);
    if (outgoing.method != Outgoing::Method::Get) {
        if (outgoing.method == Outgoing::Method::Put) set(CURLOPT_CUSTOMREQUEST, "PUT");
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(outgoing.body.size()));
        set(CURLOPT_COPYPOSTFIELDS, outgoing.body.c_str());
    }
    if (ok && curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) ok = false;
    // A transfer that cannot start still completes inside Poll(), like every other.
    transfer->startFailed = !ok;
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
    if (!transfer.onChunk || transfer.body.empty() || transfer.cancelled) return;
    long code = 0;
    if (transfer.easy) curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 300) return;  // an error reply: kept whole, for the completion
    const std::string chunk = std::move(transfer.body);
    transfer.body.clear();
    // A copy: the callback may cancel this very transfer.
    const ChunkCallback onChunk = transfer.onChunk;
    onChunk(chunk);
}

void HttpClient::Poll() {
    Impl& impl = *impl_;
    std::erase_if(impl.transfers, [&impl](const std::unique_ptr<Transfer>& t) {
        if (t->cancelled && t->easy && !t->startFailed)
            curl_multi_remove_handle(impl.multi, t->easy);
        return t->cancelled;
    });
    if (impl.transfers.empty()) return;
    int running = 0;
    curl_multi_perform(impl.multi, &running);

    std::vector<std::pair<std::unique_ptr<Transfer>, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(impl.multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &priv);
        const CURLcode result = message->data.result;
        if (auto owned = impl.Take(static_cast<Transfer*>(priv)))
            finished.emplace_back(std::move(owned), result);
    }
    // Transfers that could not start, and released ones nobody waits for.
    for (std::size_t i = 0; i < impl.transfers.size();) {
        Transfer* t = impl.transfers[i].get();
        if (t->startFailed) {
            finished.emplace_back(impl.Take(t), CURLE_FAILED_INIT);
        } else if (!t->onDone && t->request.use_count() == 1) {
            impl.Take(t);
        } else {
            ++i;
        }
    }

    // Streams first, the finished ones' last bytes included. Callbacks may start or cancel
    // transfers: new ones are appended (and have nothing yet), cancelled ones only flagged.
    impl.completing.clear();
    for (auto& [transfer, result] : finished) impl.completing.push_back(transfer.get());
    for (std::size_t i = 0; i < impl.transfers.size(); ++i) DeliverChunks(*impl.transfers[i]);
    for (auto& [transfer, result] : finished) DeliverChunks(*transfer);

    for (auto& [transfer, result] : finished) {
        if (transfer->cancelled) continue;
        long code = 0;
        if (transfer->easy) curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &code);
        std::string error;
        if (transfer->tooLarge) {
            error = "the reply is larger than " + std::to_string(transfer->maxBody) + " bytes";
        } else if (result != CURLE_OK) {
            error = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(result);
        } else if (code >= 400) {
            error = "HTTP error " + std::to_string(code);
        }
        Complete(*transfer->request, code, std::move(transfer->body), std::move(error));
    }
    // Callbacks last: they may start new transfers, which wait for the next Poll().
    for (auto& [transfer, result] : finished)
        if (transfer->onDone && !transfer->cancelled) transfer->onDone(*transfer->request);
    impl.completing.clear();
}

std::size_t HttpClient::pendingCount() const {
    return impl_->transfers.size();
}

}  // namespace lanesmith::engine
#endif
