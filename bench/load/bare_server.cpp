// The yardstick for the server's reads: a bare HTTP/1.1 server on the same libraries and
// build flags that answers every request with the same fixed JSON body (read from a file),
// with keep-alive. One event loop per thread, each with its own listening socket on the
// same port, so nothing is shared between threads. bench/load/run starts it; not a test.
#include <utility>  // before asio: its awaitable.hpp uses std::exchange without including it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

auto WithError(error_code& ec) {
    return asio::redirect_error(asio::use_awaitable, ec);
}

asio::awaitable<void> Serve(tcp::socket socket, const std::string& body) {
    beast::tcp_stream stream(std::move(socket));
    beast::flat_buffer buffer;
    error_code ec;
    for (;;) {
        http::request<http::string_body> request;
        co_await http::async_read(stream, buffer, request, WithError(ec));
        if (ec) break;
        http::response<http::string_body> response{http::status::ok, request.version()};
        response.set(http::field::server, "bare");
        response.set(http::field::content_type, "application/json");
        response.set(http::field::cache_control, "no-store");
        response.keep_alive(request.keep_alive());
        response.body() = body;
        response.prepare_payload();
        co_await http::async_write(stream, response, WithError(ec));
        if (ec || !request.keep_alive()) break;
    }
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
}

asio::awaitable<void> Accept(tcp::acceptor& acceptor, const std::string& body) {
    for (;;) {
        error_code ec;
        tcp::socket socket = co_await acceptor.async_accept(WithError(ec));
        if (ec) continue;
        asio::co_spawn(acceptor.get_executor(), Serve(std::move(socket), body), asio::detached);
    }
}

}  // namespace

int main(int argc, char** argv) {
    unsigned short port = 0;
    int threads = 1;
    std::string bodyFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--port") port = static_cast<unsigned short>(std::atoi(argv[i + 1]));
        if (arg == "--threads") threads = std::max(1, std::atoi(argv[i + 1]));
        if (arg == "--body") bodyFile = argv[i + 1];
    }
    std::ifstream in(bodyFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    if (!in || port == 0) {
        std::cerr << "usage: bare_server --port N --body FILE [--threads N]\n";
        return 2;
    }
    std::vector<std::thread> loops;
    for (int t = 0; t < threads; ++t) {
        loops.emplace_back([&] {
            asio::io_context io(1);
            tcp::acceptor acceptor(io);
            const tcp::endpoint where(asio::ip::make_address("127.0.0.1"), port);
            acceptor.open(where.protocol());
            acceptor.set_option(asio::socket_base::reuse_address(true));
            acceptor.set_option(asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>(true));
            acceptor.bind(where);
            acceptor.listen(asio::socket_base::max_listen_connections);
            asio::co_spawn(io, Accept(acceptor, body), asio::detached);
            io.run();
        });
    }
    std::printf("bare server on 127.0.0.1:%u, %zu-byte body, %d threads\n", port, body.size(),
                threads);
    std::fflush(stdout);
    for (auto& loop : loops) loop.join();
}
