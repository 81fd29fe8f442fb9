#include "RedisAsyncClient.h"

#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include <boost/asio/posix/stream_descriptor.hpp>

namespace lanesmith::server {

namespace asio = boost::asio;

// One hiredis connection and the watch on its socket. hiredis asks for read and write
// readiness through the hooks below; each wait is armed once and re-armed while wanted.
struct RedisAsyncClient::Link : std::enable_shared_from_this<RedisAsyncClient::Link> {
    explicit Link(asio::any_io_executor loop) : socket(std::move(loop)) {}

    redisAsyncContext* context = nullptr;
    asio::posix::stream_descriptor socket;  // the descriptor stays hiredis's to close
    bool wantRead = false, wantWrite = false;
    bool readArmed = false, writeArmed = false;
    bool broken = false;  // a reply was lost: no new command goes here
    bool hung = false;    // dropped for giving no reply in time: its commands fail, unsent
    bool freed = false;   // hiredis has let go of the context
    std::shared_ptr<Link> self;  // held for hiredis, which refers to the link until Cleanup

    static Link& Of(void* privdata) { return *static_cast<Link*>(privdata); }

    void ArmRead() {
        if (readArmed || freed) return;
        readArmed = true;
        socket.async_wait(asio::posix::stream_descriptor::wait_read,
                          [self = shared_from_this()](boost::system::error_code ec) {
                              self->readArmed = false;
                              if (ec || self->freed || !self->wantRead) return;
                              redisAsyncHandleRead(self->context);  // may free the context
                              if (!self->freed && self->wantRead) self->ArmRead();
                          });
    }
    void ArmWrite() {
        if (writeArmed || freed) return;
        writeArmed = true;
        socket.async_wait(asio::posix::stream_descriptor::wait_write,
                          [self = shared_from_this()](boost::system::error_code ec) {
                              self->writeArmed = false;
                              if (ec || self->freed || !self->wantWrite) return;
                              redisAsyncHandleWrite(self->context);  // may free the context
                              if (!self->freed && self->wantWrite) self->ArmWrite();
                          });
    }

    static void AddRead(void* p) {
        Of(p).wantRead = true;
        Of(p).ArmRead();
    }
    static void DelRead(void* p) { Of(p).wantRead = false; }
    static void AddWrite(void* p) {
        Of(p).wantWrite = true;
        Of(p).ArmWrite();
    }
    static void DelWrite(void* p) { Of(p).wantWrite = false; }
    // The context is being freed: the waits end, the descriptor is hiredis's to close.
    static void Cleanup(void* p) {
        Link& link = Of(p);
        link.freed = true;
        link.broken = true;
        link.context = nullptr;
        boost::system::error_code ignored;
        link.socket.cancel(ignored);
        link.socket.release();
        const auto last = std::move(link.self);  // the link may end here
    }
};

struct RedisAsyncClient::Pending {
    RedisAsyncClient* client;
    std::vector<std::string> args;  // after EVALSHA and the digest, for a script
    Callback done;
    const LoadedScript* script = nullptr;
    bool byText = false;  // the script goes as its text (EVAL)
    int attempt = 0;
};

RedisAsyncClient::RedisAsyncClient(asio::any_io_executor loop, RedisAddress address,
                                   std::chrono::milliseconds timeout)
    : loop_(loop), address_(std::move(address)), timeout_(timeout), watch_(std::move(loop)) {}

RedisAsyncClient::~RedisAsyncClient() {
    closing_ = true;
    *alive_ = false;
    watch_.cancel();
    if (link_ && !link_->freed) redisAsyncFree(link_->context);  // waiting commands fail
}

std::shared_ptr<RedisAsyncClient::Link> RedisAsyncClient::Connect(std::string& error) {
    redisAsyncContext* context = redisAsyncConnect(address_.host.c_str(), address_.port);
    if (!context) {
        error = "redis: out of memory";
        return nullptr;
    }
    if (context->err) {
        error = "redis: cannot connect to " + address_.host + ":" + std::to_string(address_.port) +
                ": " + context->errstr;
        redisAsyncFree(context);
        return nullptr;
    }
    auto link = std::make_shared<Link>(loop_);
    link->context = context;
    boost::system::error_code ec;
    link->socket.assign(context->c.fd, ec);
    if (ec) {
        error = "redis: " + ec.message();
        link->socket.release();
        redisAsyncFree(context);
        return nullptr;
    }
    link->self = link;
    context->ev.data = link.get();
    context->ev.addRead = &Link::AddRead;
    context->ev.delRead = &Link::DelRead;
    context->ev.addWrite = &Link::AddWrite;
    context->ev.delWrite = &Link::DelWrite;
    context->ev.cleanup = &Link::Cleanup;
    // Ahead of every command on this connection; a refusal shows in the replies after it.
    auto send = [context](std::vector<std::string_view> args) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (auto arg : args) {
            argv.push_back(arg.data());
            lengths.push_back(arg.size());
        }
        redisAsyncCommandArgv(context, nullptr, nullptr, static_cast<int>(argv.size()),
                              argv.data(), lengths.data());
    };
    if (!address_.password.empty()) {
        if (address_.user.empty())
            send({"AUTH", address_.password});
        else
            send({"AUTH", address_.user, address_.password});
    }
    if (address_.database != 0) send({"SELECT", std::to_string(address_.database)});
    return link;
}

void RedisAsyncClient::Command(std::vector<std::string> args, Callback done) {
    Send(std::make_unique<Pending>(Pending{this, std::move(args), std::move(done)}));
}

void RedisAsyncClient::Script(const LoadedScript& script, std::vector<std::string> args,
                              Callback done) {
    Send(std::make_unique<Pending>(Pending{this, std::move(args), std::move(done), &script}));
}

void RedisAsyncClient::Send(std::unique_ptr<Pending> pending) {
    if (!link_ || link_->broken) {
        std::string error;
        link_ = Connect(error);
        if (!link_) {
            pending->done(nullptr, error);
            return;
        }
    }
    argv_.clear();
    lengths_.clear();
    auto add = [this](std::string_view arg) {
        argv_.push_back(arg.data());
        lengths_.push_back(arg.size());
    };
    if (const LoadedScript* script = pending->script) {
        add(pending->byText ? "EVAL" : "EVALSHA");
        add(pending->byText ? std::string_view(script->text) : std::string_view(script->sha));
    }
    for (const auto& arg : pending->args) add(arg);
    if (redisAsyncCommandArgv(link_->context, &RedisAsyncClient::OnReply, pending.get(),
                              static_cast<int>(argv_.size()), argv_.data(),
                              lengths_.data()) != REDIS_OK) {
        link_->broken = true;
        pending->done(nullptr, "redis: the connection is closing");
        return;
    }
    pending.release();  // OnReply owns it now
    if (waiting_++ == 0) heard_ = Clock::now();
    WatchReplies();
}

void RedisAsyncClient::WatchReplies() {
    if (watching_) return;
    watching_ = true;
    watch_.expires_at(heard_ + timeout_);
    watch_.async_wait([this, alive = std::weak_ptr<bool>(alive_)](boost::system::error_code) {
        const auto live = alive.lock();
        if (!live || !*live) return;  // the client is gone
        watching_ = false;
        if (waiting_ == 0) return;
        if (Clock::now() < heard_ + timeout_) {  // replies came meanwhile
            WatchReplies();
            return;
        }
        // Redis hangs (stopped, or its machine gone): the waiting commands fail now.
        if (link_ && !link_->freed) {
            link_->hung = true;
            redisAsyncFree(link_->context);
        }
    });
}

void RedisAsyncClient::OnReply(redisAsyncContext* context, void* reply, void* privdata) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(privdata));
    RedisAsyncClient& client = *pending->client;
    --client.waiting_;
    client.heard_ = Clock::now();
    const auto* answer = static_cast<const redisReply*>(reply);
    if (!answer) {
        // The connection broke (or is being closed) before the reply came.
        bool hung = false;
        if (context->ev.data) {
            Link::Of(context->ev.data).broken = true;
            hung = Link::Of(context->ev.data).hung;
        }
        if (hung) {
            pending->done(nullptr, "redis: no reply within " +
                                       std::to_string(client.timeout_.count()) + " ms");
            return;
        }
        const std::string why = context->errstr[0] ? context->errstr : "the connection was lost";
        if (pending->attempt == 0 && !client.closing_) {
            pending->attempt = 1;
            client.Send(std::move(pending));
            return;
        }
        pending->done(nullptr, "redis: " + why);
        return;
    }
    if (answer->type == REDIS_REPLY_ERROR) {
        const std::string_view error(answer->str, answer->len);
        // A Redis that has lost its script cache (it was restarted) gets the whole text once.
        if (pending->script && !pending->byText && error.starts_with("NOSCRIPT")) {
            pending->byText = true;
            client.Send(std::move(pending));
            return;
        }
        pending->done(nullptr, "redis: " + std::string(error));
        return;
    }
    pending->done(answer, std::string());
}

}  // namespace lanesmith::server
