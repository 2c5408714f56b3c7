// The HTTPS client: one libcurl multi handle, easy handles per request, polled
// from the frame so nothing ever blocks the game.
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"

namespace engine {

// Runs HTTPS requests on one libcurl multi handle without blocking. Start turns a request into an
// easy handle and a heap record that stays in the transfer list while libcurl works on it; Receive
// collects the reply, and Poll advances the transfers, frees those that ended and then runs their
// callbacks. A request refused up front waits in a second list, so its answer comes from Poll too.
// EnsurePolled makes the object whose update calls Poll; without Poll nothing advances. Destroying
// or replacing the client drops its open requests without calling them back.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string postBody;
    std::string body;
    bool tooLarge = false;
    std::size_t maximumBodyBytes = 0;
    char errorText[CURL_ERROR_SIZE] = {};
    Callback done;
};

// Each transfer sits behind its own pointer because libcurl keeps raw addresses into it (write
// target, error buffer, post body); growing the vector must not move them.
struct HttpClient::State {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
    // Requests refused before they started; answered at the next Poll, so a
    // callback never runs inside the call that asked.
    std::vector<std::pair<Callback, HttpResponse>> refused;
};

namespace {

std::unique_ptr<HttpClient> current;
// Set by Configure alone: a default client made by Current leaves it false.
bool configured = false;
Ref<HttpClientPump> pump;

}  // namespace

// Takes one chunk of the reply. The sum is tested before appending, so the body never passes the
// limit: with 4194304 allowed and 4190000 held, a chunk of 16384 ends the transfer, while landing
// exactly on the limit is accepted.
std::size_t HttpClient::Receive(char* data, std::size_t size, std::size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->maximumBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // makes libcurl end the transfer with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

HttpClient::HttpClient(HttpClientConfig config)
    : _config(std::move(config)), _state(std::make_unique<State>()) {
    static std::once_flag globalInit;
    // libcurl's global set-up runs once per process, though Configure and ResetState can lead to
    // several clients.
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _state->multi = curl_multi_init();
}

// Easy handles leave the multi handle before they are cleaned up, and the multi handle goes last,
// the order libcurl asks for.
HttpClient::~HttpClient() {
    for (auto& transfer : _state->transfers) {
        curl_multi_remove_handle(_state->multi, transfer->easy);
        curl_easy_cleanup(transfer->easy);
        curl_slist_free_all(transfer->headers);
    }
    curl_multi_cleanup(_state->multi);
}

HttpClient& HttpClient::Current() {
    if (!current) {
        current = std::make_unique<HttpClient>(HttpClientConfig{});
    }
    return *current;
}

void HttpClient::Configure(const HttpClientConfig& config) {
    current = std::make_unique<HttpClient>(config);
    configured = true;
}

bool HttpClient::IsConfigured() {
    return configured;
}

// Clearing the pump reference makes the next EnsurePolled create a new object.
void HttpClient::ResetState() {
    current.reset();
    configured = false;
    pump = {};
}

// The pump looks up Current() at each update, so it need not be remade when Configure replaces the
// client.
void HttpClient::EnsurePolled() {
    if (pump.Get() != nullptr)
        return;
    GameObject& object = GameObject::Create("HttpClient");
    SceneManager::DontDestroyOnLoad(object);
    pump = Ref<HttpClientPump>(&object.AddComponent<HttpClientPump>());
}

void HttpClient::Get(const std::string& url, std::int64_t timeoutMs, Callback done) {
    Start(url, nullptr, {}, timeoutMs, std::move(done));
}

// Passing the body by address marks the request as a POST, even when the body is empty; Get passes
// null.
void HttpClient::Post(const std::string& url, std::string body, const std::string& contentType,
                      std::int64_t timeoutMs, Callback done) {
    Start(url, &body, contentType, timeoutMs, std::move(done));
}

void HttpClient::Start(const std::string& url, std::string* postBody,
                       const std::string& contentType, std::int64_t timeoutMs, Callback done) {
    if (!url.starts_with("https://")) {
        _state->refused.emplace_back(std::move(done),
                                     HttpResponse{0, {}, "only https URLs are allowed: " + url});
        return;
    }
    // libcurl reads a time-out of 0 as no limit, which would let a request stay open indefinitely.
    if (timeoutMs <= 0) {
        _state->refused.emplace_back(std::move(done),
                                     HttpResponse{0, {}, "a request needs a positive time-out"});
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = curl_easy_init();
    transfer->done = std::move(done);
    transfer->maximumBodyBytes = _config.maximumBodyBytes;
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect is not followed: a 301 reaches the callback as status 301 with no error, and Ok()
    // is false.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Certificate and host name checks stay on whatever the build or setting.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_config.caBundle.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, _config.caBundle.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    // Keeps libcurl from using signals for time-outs, which do not mix with threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    if (postBody != nullptr) {
        // libcurl does not copy POSTFIELDS, so the body moves into the transfer and must stay
        // unchanged there until the transfer ends.
        transfer->postBody = std::move(*postBody);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postBody.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer->postBody.size()));
        if (!contentType.empty()) {
            transfer->headers =
                curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        }
    }
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_multi_add_handle(_state->multi, easy);
    _state->transfers.push_back(std::move(transfer));
}

void HttpClient::Poll() {
    std::vector<std::pair<Callback, HttpResponse>> finished;
    // Takes the refusals out first; one added by a callback below waits for the next Poll.
    finished.swap(_state->refused);
    if (!_state->transfers.empty()) {
        int running = 0;
        curl_multi_perform(_state->multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(_state->multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // Handle and result are copied now because the message is no longer valid once the
            // handle is removed from the multi handle.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            const auto found = std::find_if(
                _state->transfers.begin(), _state->transfers.end(),
                [easy](const std::unique_ptr<Transfer>& t) { return t->easy == easy; });
            if (found == _state->transfers.end())
                continue;
            std::unique_ptr<Transfer> transfer = std::move(*found);
            _state->transfers.erase(found);
            HttpResponse response;
            // Tested before the result code, since libcurl itself reports only a write error here.
            if (transfer->tooLarge) {
                response.error =
                    "reply larger than " + std::to_string(transfer->maximumBodyBytes) + " bytes";
            } else if (result != CURLE_OK) {
                // The error buffer can stay empty on failure; the general text for the code then
                // stands in.
                response.error = transfer->errorText[0] != '\0' ? transfer->errorText
                                                                : curl_easy_strerror(result);
            } else {
                // Any HTTP status counts as an answer, so a 404 keeps its body and leaves the
                // error empty. The status must be read before the handle is cleaned up.
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
                response.body = std::move(transfer->body);
            }
            curl_multi_remove_handle(_state->multi, easy);
            curl_easy_cleanup(easy);
            curl_slist_free_all(transfer->headers);
            finished.emplace_back(std::move(transfer->done), std::move(response));
        }
    }
    // Callbacks run after the transfer loop and from a local list, so one that starts another
    // request does not disturb the iteration.
    for (auto& [done, response] : finished) {
        if (done)
            done(response);
    }
}

// Counts started transfers only; refused requests awaiting their callback are not included.
std::size_t HttpClient::ActiveCount() const {
    return _state->transfers.size();
}

LANESPLIT_REGISTER_RESET(HttpClient, &HttpClient::ResetState);

}  // namespace engine
