// What both platforms' HttpClients do alike: the book of transfers, Cancel, and the order
// in which Poll() hands out chunks, replies and callbacks. HttpClientParts.h says who does
// the rest.
#include "platform/net/HttpClient.h"

#include <algorithm>

#include "platform/net/HttpClientParts.h"

namespace lanesmith::engine {

std::unique_ptr<HttpClient::Transfer> HttpClient::Impl::Take(Transfer* t) {
    auto it = std::find_if(transfers.begin(), transfers.end(),
                           [t](auto& owned) { return owned.get() == t; });
    if (it == transfers.end()) return nullptr;
    std::unique_ptr<Transfer> owned = std::move(*it);
    transfers.erase(it);
    return owned;
}

HttpClient::HttpClient() : HttpClient(Options{}) {}
HttpClient::HttpClient(Options options) : options_(options), impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

// The transfer is only flagged here, since Poll may be walking the lists when a callback calls
// this. Finished transfers have left the first list, so both are searched.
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
    std::shared_ptr<HttpRequest> request = transfer->request;
    impl_->Begin(*transfer, std::move(outgoing), options_);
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
    const std::string chunk = transfer.TakeChunk();
    if (chunk.empty()) return;
    // A copy: the callback may cancel this very transfer.
    const ChunkCallback onChunk = transfer.onChunk;
    onChunk(chunk);
}

void HttpClient::Poll() {
    Impl& impl = *impl_;
    std::erase_if(impl.transfers, [](const std::unique_ptr<Transfer>& t) { return t->cancelled; });
    if (impl.transfers.empty()) return;

    std::vector<std::unique_ptr<Transfer>> finished;
    for (Transfer* t : impl.StepAndListFinished())
        if (auto owned = impl.Take(t)) finished.push_back(std::move(owned));
    // Released transfers nobody waits for.
    std::erase_if(impl.transfers, [](const std::unique_ptr<Transfer>& t) {
        return !t->onDone && t->request.use_count() == 1;
    });

    // Streams first, the finished ones' last bytes included. Callbacks may start or cancel
    // transfers: new ones are appended (and have nothing yet), cancelled ones only flagged.
    impl.completing.clear();
    for (auto& transfer : finished) impl.completing.push_back(transfer.get());
    for (std::size_t i = 0; i < impl.transfers.size(); ++i) DeliverChunks(*impl.transfers[i]);
    for (auto& transfer : finished) DeliverChunks(*transfer);

    for (auto& transfer : finished) {
        if (transfer->cancelled) continue;
        HttpReply reply = transfer->TakeReply();
        Complete(*transfer->request, reply.code, std::move(reply.body), std::move(reply.error));
    }
    // Callbacks last: they may start new transfers, which wait for the next Poll().
    for (auto& transfer : finished)
        if (transfer->onDone && !transfer->cancelled) transfer->onDone(*transfer->request);
    impl.completing.clear();
}

std::size_t HttpClient::pendingCount() const {
    // A cancelled transfer is counted until the next Poll; one whose completion callback is
    // running no longer is.
    return impl_->transfers.size();
}

}  // namespace lanesmith::engine
