// What both HttpClients share: the encodings and the requests as they are asked for.
#include "platform/net/HttpClient.h"

#include "platform/net/HttpClientParts.h"

namespace lanesmith::engine {
namespace {

// Turns each kind of request into an Outgoing and passes it to Start, and holds the encoding and
// header check that requests need. Post builds its body with FormEncode, which shares
// AppendEncoded with PercentEncode. Addresses go through unchanged, so a caller encodes their
// parts beforehand, and headers are not checked here but by IsSafeHeader when the platform's Begin
// runs.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void AppendEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Works on bytes, not characters: a space (0x20) becomes "%20" and a two-byte "é" becomes
    // "%C3%A9". The byte must be unsigned, as a negative one would index outside kHex.
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

}  // namespace

bool IsSafeHeader(const HttpHeader& header) {
    return header.value.find_first_of("\r\n") == std::string::npos &&
           header.name.find_first_of("\r\n:") == std::string::npos && !header.name.empty();
}

std::string HttpClient::FormEncode(const std::vector<FormField>& fields) {
    std::string out;
    for (const FormField& field : fields) {
        // Every field writes at least its "=", so only the first finds `out` empty. Two fields
        // with empty names and values give "=&=".
        if (!out.empty()) out += '&';
        AppendEncoded(out, field.name);
        out += '=';
        AppendEncoded(out, field.value);
    }
    return out;
}

std::string HttpClient::PercentEncode(std::string_view text) {
    std::string out;
    AppendEncoded(out, text);
    return out;
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, Callback onDone,
                                             HttpHeaders headers) {
    Outgoing outgoing;
    outgoing.url = url;
    outgoing.headers = std::move(headers);
    outgoing.onDone = std::move(onDone);
    return Start(std::move(outgoing));
}

std::shared_ptr<HttpRequest> HttpClient::Post(const std::string& url,
                                              const std::vector<FormField>& fields,
                                              Callback onDone) {
    Outgoing outgoing;
    outgoing.method = Outgoing::Method::Post;
    outgoing.url = url;
    outgoing.body = FormEncode(fields);
    outgoing.contentType = "application/x-www-form-urlencoded";
    outgoing.onDone = std::move(onDone);
    return Start(std::move(outgoing));
}

std::shared_ptr<HttpRequest> HttpClient::PutJson(const std::string& url, std::string body,
                                                 HttpHeaders headers, Callback onDone) {
    Outgoing outgoing;
    outgoing.method = Outgoing::Method::Put;
    outgoing.url = url;
    outgoing.body = std::move(body);
    outgoing.contentType = "application/json";
    outgoing.headers = std::move(headers);
    outgoing.onDone = std::move(onDone);
    return Start(std::move(outgoing));
}

std::shared_ptr<HttpRequest> HttpClient::Stream(const std::string& url, HttpHeaders headers,
                                                ChunkCallback onChunk, Callback onDone) {
    Outgoing outgoing;
    outgoing.url = url;
    outgoing.headers = std::move(headers);
    outgoing.onDone = std::move(onDone);
    outgoing.onChunk = onChunk ? std::move(onChunk) : [](std::string_view) {};
    return Start(std::move(outgoing));
}

}  // namespace lanesmith::engine
