// The web build's files: which paths name a file that may be served, their types, the
// compressed and cached replies, and the whole through a real server beside the API.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ServerTestSupport.h"
#include "StaticFiles.h"

namespace lanesmith::testing {
namespace {

namespace fs = std::filesystem;
using server::StaticFiles;

// Creates missing parent folders first, so a test can name a nested file directly. The stream is a
// temporary, destroyed at the end of the statement, so the text is flushed and the file closed
// before the caller goes on to read it.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Unpacks a whole gzip body in one call into a buffer of 1 MiB; a body that is cut short or
// unpacks to more than that never reaches Z_STREAM_END. Failures come back as readable text, so a
// comparison with the expected body fails and shows why.
std::string Gunzip(const std::string& data) {
    z_stream z{};
    // 15 is the largest window size; adding 16 makes zlib expect a gzip header and trailer instead
    // of its own format.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return "(no inflate)";
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    // Cut to the bytes really produced, or the unused zeros of the buffer would break the
    // comparison with the original.
    out.resize(z.total_out);
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : "(broken gzip)";
}

// Compares names exactly, case included, and returns the first match. A missing header gives "",
// which the tests use to check that a header was not sent.
std::string Header(const server::Reply& reply, const std::string& name) {
    for (const auto& [key, value] : reply.headers)
        if (key == name) return value;
    return "";
}

// A web folder inside a temporary folder that also holds a secret beside it.
class WebFolder {
public:
    WebFolder() {
        Write(web() / "index.html", "<!doctype html><title>page</title>");
        // 4000 equal bytes shrink a great deal under gzip, while the single byte of sub/a.txt can
        // only grow: the two sides of the choice whether to compress.
        Write(web() / "lanesmith.js", std::string(4000, 'a'));
        Write(web() / "sub" / "a.txt", "a");
        Write(web() / ".hidden", "hidden");
        Write(dir_.path() / "secret.txt", "secret");
        // One link leads out of the web folder and the other stays inside it, so a link has to be
        // judged by where it ends, not refused for being a link.
        fs::create_symlink(dir_.path() / "secret.txt", web() / "outside-link");
        fs::create_symlink(web() / "sub" / "a.txt", web() / "inside-link");
    }
    fs::path web() const { return dir_.path() / "web"; }

private:
    TempDir dir_;
};

TEST(StaticFiles, ServesOnlyFilesInsideTheFolder) {
    const WebFolder folder;
    // Resolve follows links, as "/inside-link" giving sub/a.txt shows, so the expected paths need
    // a root with its links followed too. Otherwise a temporary folder that is itself reached
    // through a link would fail the comparison.
    const fs::path root = fs::canonical(folder.web());
    struct Case {
        const char* path;
        const char* file;  // under the folder; null: refused
    };
    // The escaped paths must be judged after decoding: %61 is "a" and is served, while %2e%2e is
    // "..", %2f a slash and %5c a backslash. %00 would end the name early in calls that take C
    // strings, and "/%zz" and "/%2" are not complete escapes. The last two paths lack the leading
    // slash.
    const Case cases[] = {
        {"/", "index.html"},
        {"/index.html", "index.html"},
        {"/lanesmith.js", "lanesmith.js"},
        {"/sub/a.txt", "sub/a.txt"},
        {"/sub/%61.txt", "sub/a.txt"},
        {"/inside-link", "sub/a.txt"},
        {"/sub", nullptr},  // a folder
        {"/sub/", nullptr},
        {"//sub/a.txt", nullptr},
        {"/missing.js", nullptr},
        {"/.hidden", nullptr},
        {"/outside-link", nullptr},
        {"/../secret.txt", nullptr},
        {"/sub/../../secret.txt", nullptr},
        {"/sub/./a.txt", nullptr},
        {"/%2e%2e/secret.txt", nullptr},
        {"/sub%2f..%2f..%2fsecret.txt", nullptr},
        {"/..%5csecret.txt", nullptr},
        {"/index.html%00.png", nullptr},
        {"/%zz", nullptr},
        {"/%2", nullptr},
        {"index.html", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto resolved = StaticFiles::Resolve(folder.web(), c.path);
        if (!c.file) {
            // The streamed text is evaluated only when the expectation fails, that is, when there
            // is a path to print, so an empty optional is not dereferenced here.
            EXPECT_FALSE(resolved.has_value()) << resolved->string();
            continue;
        }
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(*resolved, root / c.file);
    }
}

TEST(StaticFiles, NamesTheMediaTypeByExtension) {
    // Upper-case extensions count like lower-case ones, and a dot in a folder's name, as in
    // "dir.d/README", does not start an extension. A name without an extension falls back to plain
    // bytes.
    const std::pair<const char*, const char*> cases[] = {
        {"index.html", "text/html; charset=utf-8"},
        {"lanesmith.js", "text/javascript; charset=utf-8"},
        {"lanesmith.wasm", "application/wasm"},
        {"LANESMITH.WASM", "application/wasm"},
        {"lanesmith.data", "application/octet-stream"},
        {"manifest.webmanifest", "application/manifest+json"},
        {"icon.png", "image/png"},
        {"art.svg", "image/svg+xml"},
        {"README", "application/octet-stream"},
        {"dir.d/README", "application/octet-stream"},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(StaticFiles::MediaType(name), type) << name;
}

TEST(StaticFiles, CompressesForClientsThatTakeGzipAndRevalidatesByTag) {
    const WebFolder folder;
    // One object serves the whole test, so the rebuilt file further down has to be noticed by an
    // instance that has already served the old one. The request is reused as well, and later steps
    // rely on fields set by earlier ones.
    StaticFiles files(folder.web());
    const std::string original(4000, 'a');
    server::Request request;
    request.method = "GET";
    request.path = "/lanesmith.js";

    const server::Reply plain = files.Serve(request);
    EXPECT_EQ(plain.status, 200);
    EXPECT_EQ(plain.contentType, "text/javascript; charset=utf-8");
    EXPECT_EQ(plain.body, original);
    EXPECT_EQ(Header(plain, "Content-Encoding"), "");
    EXPECT_EQ(Header(plain, "Cache-Control"), "no-cache");
    // Sent with the uncompressed reply too: a cache must know that another client may get a
    // different form of the same path.
    EXPECT_EQ(Header(plain, "Vary"), "Accept-Encoding");

    // "gzip;q=0" names gzip in order to refuse it, so finding the word in the header is not
    // enough.
    for (const char* refused : {"gzip;q=0", "identity", "br, deflate"}) {
        request.acceptEncoding = refused;
        EXPECT_EQ(Header(files.Serve(request), "Content-Encoding"), "") << refused;
    }
    request.acceptEncoding = "br, gzip;q=0.8, deflate";
    const server::Reply packed = files.Serve(request);
    EXPECT_EQ(Header(packed, "Content-Encoding"), "gzip");
    EXPECT_LT(packed.body.size(), original.size() / 10);
    EXPECT_EQ(Gunzip(packed.body), original);
    // Each form has its own tag: a cache may not hand the one for the other.
    EXPECT_NE(Header(packed, "ETag"), Header(plain, "ETag"));

    // The request still accepts gzip, so this tag is compared with that of the compressed form.
    request.ifNoneMatch = Header(packed, "ETag");
    const server::Reply unchanged = files.Serve(request);
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_TRUE(unchanged.body.empty());

    // A rebuilt file is read again: a new tag, and the old one no longer matches.
    Write(folder.web() / "lanesmith.js", std::string(5000, 'b'));
    // The length changes from 4000 to 5000 along with the content, so the two versions differ in
    // size even where file times are too coarse to tell the writes apart.
    const server::Reply rebuilt = files.Serve(request);
    EXPECT_EQ(rebuilt.status, 200);
    EXPECT_EQ(Gunzip(rebuilt.body), std::string(5000, 'b'));
    EXPECT_NE(Header(rebuilt, "ETag"), request.ifNoneMatch);

    // A reply gzip would not shrink goes out as it is.
    request = {};
    // The reset also drops the tag of the previous file, which would otherwise go along with this
    // request.
    request.path = "/sub/a.txt";
    request.acceptEncoding = "gzip";
    const server::Reply tiny = files.Serve(request);
    EXPECT_EQ(tiny.body, "a");
    EXPECT_EQ(Header(tiny, "Content-Encoding"), "");

    request.path = "/../secret.txt";
    EXPECT_EQ(files.Serve(request).status, 404);
}

TEST(StaticFiles, TheServerServesThePageBesideItsApi) {
    const WebFolder folder;
    const TempDir data;
    const std::string store = "sqlite:" + (data.path() / "server.db").string();
    ServerProcess withPage(store, {"--web", folder.web().string()});
    httplib::Client client(withPage.url());
    // Otherwise the client would unpack the body itself and Gunzip would be given plain text.
    client.set_decompress(false);  // the bytes as they came
    const auto page = client.Get("/", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
    const auto script = client.Get("/lanesmith.js", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(script);
    EXPECT_EQ(script->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(Gunzip(script->body), std::string(4000, 'a'));
    const auto ping = client.Get("/orvo/ping");
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->body, "1");
    const auto escape = client.Get("/%2e%2e/secret.txt");
    ASSERT_TRUE(escape);
    EXPECT_EQ(escape->status, 404);
    // The file exists and a GET would be answered, so the 404 comes from the method.
    const auto posted = client.Post("/index.html", "x", "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 404);

    // Without --web the page is not there, as before.
    ServerProcess withoutPage(store);
    // The first server is still running here, so both processes have the same database open.
    httplib::Client plain(withoutPage.url());
    const auto none = plain.Get("/");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 404);
}

TEST(StaticFiles, AFolderWithoutAPageStopsTheStart) {
    const TempDir empty;
    // Port 0 lets the system choose a free port, so a port in use cannot be the reason the start
    // fails.
    ChildProcess server(LANESMITH_SERVER_BINARY,
                        {"--listen", "127.0.0.1:0", "--web", empty.path().string()}, true);
    EXPECT_NE(server.WaitForLine("holds no index.html", 10), "");
    EXPECT_EQ(server.Stop(0), 2);
}

}  // namespace
}  // namespace lanesmith::testing
