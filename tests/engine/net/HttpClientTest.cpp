// The HTTPS client against a real TLS server on 127.0.0.1: a reply through the
// frame's polling, certificates always checked, only https, time-outs.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/net/HttpClient.h"
#include "tests/engine/net/LocalTlsServer.h"
#include "tests/support/TempDir.h"

namespace {

using engine::HttpClient;
using engine::HttpClientConfig;
using engine::HttpResponse;

// Polls as the frame would until the reply came (at most 10 s).
HttpResponse Await(HttpClient& client, std::optional<HttpResponse>& reply) {
    // Ten seconds is above the longest time-out given to a request here (5000 ms), so a stuck
    // request should end with the client's own time-out error, not with this loop giving up.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!reply && std::chrono::steady_clock::now() < end) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(reply.has_value());
    return reply.value_or(HttpResponse{});
}

class HttpClientTls : public ::testing::Test {
protected:
    void SetUp() override {
        // The unnamed stream closes at the end of the statement, so the whole file is written out
        // before the server starts.
        std::ofstream(dir / "remote.json") << R"({"interstitial_interval": 45})";
        server.emplace(dir.Path());
        if (!server->Running())
            GTEST_SKIP() << "no openssl tool to run a local TLS server";
    }

    // The callback writes to a local by reference, so this must not return while the request is
    // still running; a time-out longer than Await's ten seconds would break that.
    HttpResponse Get(HttpClient& client, const std::string& url, std::int64_t timeoutMs = 5000) {
        std::optional<HttpResponse> reply;
        client.Get(url, timeoutMs, [&](const HttpResponse& r) { reply = r; });
        return Await(client, reply);
    }

    // Declared before the server so that it is destroyed after it: the server process runs inside
    // this folder and must be stopped first.
    testsupport::TempDir dir;
    std::optional<testsupport::LocalTlsServer> server;
};

TEST_F(HttpClientTls, TrustedServerAnswersThroughPolling) {
    HttpClient client(HttpClientConfig{server->Certificate().string()});
    std::optional<HttpResponse> reply;
    client.Get(server->Url("remote.json"), 5000, [&](const HttpResponse& r) { reply = r; });
    EXPECT_FALSE(reply.has_value());  // never inside the call
    EXPECT_EQ(client.ActiveCount(), 1u);
    const HttpResponse response = Await(client, reply);
    EXPECT_TRUE(response.Ok()) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_NE(response.body.find("\"interstitial_interval\": 45"), std::string::npos);
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpClientTls, UntrustedCertificateIsRefused) {
    // The system bundle does not know the test's self-signed certificate.
    HttpClient client(HttpClientConfig{"/etc/ssl/certs/ca-certificates.crt"});
    const HttpResponse response = Get(client, server->Url("remote.json"));
    EXPECT_FALSE(response.Ok());
    EXPECT_NE(response.error.find("certificate"), std::string::npos) << response.error;
    EXPECT_TRUE(response.body.empty());
}

TEST_F(HttpClientTls, ReplyLargerThanTheLimitIsAnError) {
    HttpClientConfig config{server->Certificate().string()};
    // The served body is 29 bytes long, well over the limit of 8.
    config.maximumBodyBytes = 8;
    HttpClient client(config);
    const HttpResponse response = Get(client, server->Url("remote.json"));
    EXPECT_NE(response.error.find("larger than 8 bytes"), std::string::npos) << response.error;
}

TEST(HttpClient, RefusedRequestsAnswerAtTheNextPoll) {
    struct Case {
        const char* url;
        std::int64_t timeoutMs;
        const char* error;
    };
    // The expected text tells the client's own refusal from a failed connection, so no server has
    // to run for these.
    const Case cases[] = {{"http://127.0.0.1/remote.json", 1000, "only https"},
                          {"file:///etc/passwd", 1000, "only https"},
                          {"https://127.0.0.1/remote.json", 0, "positive time-out"}};
    for (const Case& c : cases) {
        HttpClient client(HttpClientConfig{});
        std::optional<HttpResponse> reply;
        client.Get(c.url, c.timeoutMs, [&](const HttpResponse& r) { reply = r; });
        EXPECT_FALSE(reply.has_value()) << c.url;
        // A single Poll() without any waiting must deliver the refusal, and Get itself must not
        // run the callback.
        client.Poll();
        ASSERT_TRUE(reply.has_value()) << c.url;
        EXPECT_NE(reply->error.find(c.error), std::string::npos) << c.url << ": " << reply->error;
    }
}

TEST(HttpClient, SilentServerTimesOut) {
    // Accepts connections (the kernel's backlog) and never says a word.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    // Port 0 in the bind let the kernel choose; the port has to be read back before the URL can
    // name it.
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

    HttpClient client(HttpClientConfig{});
    std::optional<HttpResponse> reply;
    client.Get(url, 200, [&](const HttpResponse& r) { reply = r; });
    const HttpResponse response = Await(client, reply);
    // Leaving out the first letter accepts both "Timed out" and "timed out".
    EXPECT_NE(response.error.find("imed out"), std::string::npos) << response.error;
    // The listener stays open until the reply is in; closing it earlier would end the connection
    // and could give another error than a time-out.
    close(listener);
}

}  // namespace
