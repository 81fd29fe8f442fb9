// The desktop's transfers, over libcurl (HttpClientParts.h says what is shared).
#ifndef __EMSCRIPTEN__

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/net/HttpClientParts.h"

namespace lanesmith::engine {
namespace {

// Drives HTTP transfers as libcurl easy handles that share one multi handle, owned by the client's
// Impl. Begin configures a handle and adds it; StepAndListFinished advances them all, and
// meanwhile libcurl calls Write, which gathers the received bytes in the Transport's body.
// TakeChunk empties that body while a stream runs, and TakeReply turns what is left into the
// result. A handle carries its Transfer's address as private data, so a finished message leads
// back to its Transfer, which must stay at that address until it is destroyed.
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

struct HttpClient::Transfer::Transport {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;  // set while the handle is in libcurl's multi handle
    curl_slist* headers = nullptr;
    std::string body;  // a stream's bytes since the last poll, or an error reply
    std::size_t maxBody = 0;
    bool tooLarge = false;
    bool startFailed = false;
    CURLcode result = CURLE_OK;
    // libcurl writes here while the transfer runs, and Write gets this object's address too, so a
    // Transport must neither move nor die before its handle.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transport() = default;
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;
    ~Transport() {
        // The handle leaves the multi handle before it is cleaned up, and the header list goes
        // last, because libcurl uses the list without copying it.
        if (multi) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    long ResponseCode() const {
        long code = 0;
        if (easy) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transport*>(user);
        const std::size_t bytes = size * count;
        // A body of exactly maxBody bytes still passes. With a limit of 1000 and 900 held, 100
        // more are kept, while 101 end the transfer. TakeChunk empties the body, so for a stream
        // the limit covers only the bytes not yet taken.
        if (self->body.size() + bytes > self->maxBody) {
            self->tooLarge = true;
            return 0;  // makes libcurl end the transfer with a write error
        }
        self->body.append(data, bytes);
        return bytes;
    }
};

HttpClient::Transfer::Transfer() : transport(std::make_unique<Transport>()) {}
HttpClient::Transfer::~Transfer() = default;

std::string HttpClient::Transfer::TakeChunk() {
    if (transport->body.empty()) return {};
    // The body stays in place for TakeReply, which returns it with the error status.
    if (transport->ResponseCode() >= 300) return {};
    std::string chunk = std::move(transport->body);
    // A moved-from string has no specified content, and Write appends to this one again.
    transport->body.clear();
    return chunk;
}

HttpReply HttpClient::Transfer::TakeReply() {
    Transport& t = *transport;
    HttpReply reply{t.ResponseCode(), std::move(t.body), {}};
    // This comes first because Write's refusal also sets a write error in `result`, whose text
    // would hide the real reason. An HTTP status is looked at last: libcurl counts a 404 that
    // arrived whole as CURLE_OK.
    if (t.tooLarge) {
        reply.error = "the reply is larger than " + std::to_string(t.maxBody) + " bytes";
    } else if (t.result != CURLE_OK) {
        reply.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(t.result);
    } else if (reply.code >= 400) {
        reply.error = "HTTP error " + std::to_string(reply.code);
    }
    return reply;
}

struct HttpClient::Impl::Transports {
    CURLM* multi = nullptr;

    Transports() {
        // libcurl's global set-up has to precede its other calls, and this constructor runs before
        // any transfer exists.
        GlobalInit();
        multi = curl_multi_init();
    }
    ~Transports() {
        if (multi) curl_multi_cleanup(multi);
    }
};

HttpClient::Impl::Impl() : transports(std::make_unique<Transports>()) {}
HttpClient::Impl::~Impl() = default;

void HttpClient::Impl::Begin(Transfer& transfer, Outgoing outgoing, const Options& options) {
    Transfer::Transport& t = *transfer.transport;
    t.maxBody = options.maxBodyBytes;
    const bool streaming = static_cast<bool>(transfer.onChunk);

    CURL* easy = curl_easy_init();
    // Stored before anything can fail, so the Transport's destructor frees the handle on every
    // path.
    t.easy = easy;
    auto millis = [](double seconds) {
        // At least 1, since libcurl takes 0 as "use the default", not as "at once": 0.0002 s
        // rounds to 0 and becomes 1 ms, 30 s becomes 30000.
        return std::max(1L, static_cast<long>(std::lround(seconds * 1000.0)));
    };
    bool ok = easy != nullptr && transports->multi != nullptr;
    // After the first failure the remaining options are skipped and `ok` stays false.
    // curl_easy_setopt is variadic and reads the type the option expects, hence the long literals
    // such as 1L below.
    auto set = [&](CURLoption option, auto value) {
        if (ok && curl_easy_setopt(easy, option, value) != CURLE_OK) ok = false;
    };
    set(CURLOPT_URL, outgoing.url.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    if (streaming) {
        set(CURLOPT_CONNECTTIMEOUT_MS, millis(options.timeoutSeconds));
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(options.streamIdleSeconds)));
    } else {
        set(CURLOPT_TIMEOUT_MS, millis(options.timeoutSeconds));
    }
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // Certificates are checked against the system's authorities, or against the bundle
    // named by SSL_CERT_FILE as other OpenSSL programs do (a host's own authority).
    if (const char* bundle = std::getenv("SSL_CERT_FILE"); bundle && *bundle)
        set(CURLOPT_CAINFO, bundle);
    set(CURLOPT_ERRORBUFFER, t.errorBuffer);
    set(CURLOPT_WRITEFUNCTION, &Transfer::Transport::Write);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));

    // Without "Expect:" libcurl may hold a larger body back for a second, waiting for a
    // "100 Continue" that small servers never send.
    std::vector<std::string> lines{"Expect:"};
    if (!outgoing.contentType.empty()) lines.push_back("Content-Type: " + outgoing.contentType);
    for (const HttpHeader& header : outgoing.headers) {
        if (!IsSafeHeader(header)) ok = false;
        lines.push_back(header.name + ": " + header.value);
    }
    for (const std::string& line : lines) {
        // On failure the append returns null and leaves the old list intact, so the old head is
        // kept for the destructor to free.
        curl_slist* grown = curl_slist_append(t.headers, line.c_str());
        if (!grown) ok = false;
        if (grown) t.headers = grown;
    }
    set(CURLOPT_HTTPHEADER, t.headers);
    if (outgoing.method != Outgoing::Method::Get) {
        // A PUT is sent as a POST with its verb replaced. The size is set before the body because
        // libcurl copies that many bytes, zero bytes included; the copy is needed as `outgoing`
        // ends with this call.
        if (outgoing.method == Outgoing::Method::Put) set(CURLOPT_CUSTOMREQUEST, "PUT");
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(outgoing.body.size()));
        set(CURLOPT_COPYPOSTFIELDS, outgoing.body.c_str());
    }
    if (ok && curl_multi_add_handle(transports->multi, easy) != CURLM_OK) ok = false;
    // Set only after the handle was added, as the destructor removes the handle whenever this is
    // set.
    if (ok) t.multi = transports->multi;
    t.startFailed = !ok;
}

std::vector<HttpClient::Transfer*> HttpClient::Impl::StepAndListFinished() {
    int running = 0;
    curl_multi_perform(transports->multi, &running);

    std::vector<Transfer*> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(transports->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &priv);
        auto* transfer = static_cast<Transfer*>(priv);
        transfer->transport->result = message->data.result;
        finished.push_back(transfer);
    }
    // Transfers that could not start.
    for (auto& t : transfers) {
        // These never entered the multi handle, so no message reports them. The result set here
        // makes TakeReply return an error.
        if (!t->transport->startFailed) continue;
        t->transport->result = CURLE_FAILED_INIT;
        finished.push_back(t.get());
    }
    return finished;
}

}  // namespace lanesmith::engine
#endif
