// Asynchronous HTTPS requests over libcurl's multi interface: started from the
// main thread, advanced once a frame without blocking, finished with a callback
// on the main thread. Only https is spoken, certificates and host names are
// always checked (against the CA bundle of the [net] ca_bundle setting), and
// every request has a time-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {

struct HttpResponse {
    long status = 0;  // HTTP status; 0 when no answer came
    std::string body;
    std::string error;  // empty when an answer came, whatever its status

    [[nodiscard]] bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

struct HttpClientConfig {
    std::string caBundle;  // empty: libcurl's built-in default bundle
    // 4 MiB: far above any reply the game expects; a larger one is cut off as an error.
    std::size_t maximumBodyBytes = 4u << 20;
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    explicit HttpClient(HttpClientConfig config);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client of this process (default settings until Configure).
    static HttpClient& Current();
    static void Configure(const HttpClientConfig& config);
    [[nodiscard]] static bool IsConfigured();
    static void ResetState();
    // Makes sure a surviving object polls the current client once a frame.
    static void EnsurePolled();

    void Get(const std::string& url, std::int64_t timeoutMs, Callback done);
    void Post(const std::string& url, std::string body, const std::string& contentType,
              std::int64_t timeoutMs, Callback done);

    // Advances every transfer without waiting and runs the callbacks of those
    // that ended (a refused URL's too). Main thread only.
    void Poll();
    [[nodiscard]] std::size_t ActiveCount() const;

private:
    struct Transfer;
    struct State;
    static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* context);
    void Start(const std::string& url, std::string* postBody, const std::string& contentType,
               std::int64_t timeoutMs, Callback done);

    HttpClientConfig _config;
    std::unique_ptr<State> _state;
};

// Polls HttpClient::Current() from its Update.
class HttpClientPump : public Behaviour {
protected:
    void Update() override { HttpClient::Current().Poll(); }
};

}  // namespace engine
