// The profile editor's country lookup against a real HTTPS server on 127.0.0.1 (openssl s_server
// over a folder holding cmd/ip) whose self-signed certificate is trusted only through the CA
// bundle setting: the replies the server can give, the failures of the way there, and a reply
// that lands while the player is editing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "content/screens/SettingsScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/services/Settings.h"
#include "engine/ui/InputField.h"
#include "game/data/DataController.h"
#include "game/menus/CountrySelectBox.h"
#include "game/menus/ProfileEditorController.h"
#include "tests/engine/net/LocalTlsServer.h"
#include "tests/game/menus/ProfileFixture.h"
#include "tests/support/TempDir.h"

namespace {

using game::DataController;
using game::ProfileEditorController;

constexpr std::string_view NetworkFailure = "Failed to get country from IP: ";
constexpr std::string_view ParseFailure = "Failed to parse country data: ";
constexpr std::string_view EmptyCode = "Received empty country code from API";

// A socket on a port of 127.0.0.1 the kernel picked, held for the test so nobody else takes
// it: without listening it refuses every connection; listening but never accepting, it lets the
// connection in (the kernel completes it) and then stays silent.
class HeldPort {
public:
    explicit HeldPort(bool listening) : _fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        socklen_t length = sizeof(address);
        getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        if (listening) {
            EXPECT_EQ(listen(_fd, 8), 0);
        }
    }
    ~HeldPort() { close(_fd); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    [[nodiscard]] std::string Origin() const {
        return "https://127.0.0.1:" + std::to_string(_port);
    }

private:
    int _fd;
    int _port = 0;
};

class CountryLookup : public menutest::ProfileScene {
protected:
    CountryLookup() {
        std::filesystem::create_directories(served / "cmd");
        server = std::make_unique<testsupport::LocalTlsServer>(served);
    }

    void SetUp() override {
        if (!server->Running()) {
            GTEST_SKIP() << "no openssl tool to run a local HTTPS server";
        }
    }

    // A fresh process whose settings send the lookup to `host`, trusting only the test's
    // certificate (or the system's authorities, which never signed it).
    void Restart(const std::string& host, bool trustServer = true) {
        menutest::ProfileScene::Restart();
        AddCatalogues(menutest::ThreeCountries());
        Set("net.host=\"" + host + "\"");
        Set("net.ca_bundle=\"" +
            (trustServer ? server->Certificate().string()
                         : std::string("/etc/ssl/certs/ca-certificates.crt")) +
            "\"");
        // The game waits 10 s for a server that never answers; the test need not.
        ProfileEditorController::lookupTimeoutSeconds = 0.5;
    }

    static void Set(const std::string& assignment) {
        const auto set = engine::Settings::Current().Override(assignment);
        ASSERT_TRUE(set) << set.Error();
    }

    void Reply(const std::string& body) {
        std::ofstream(served / "cmd" / "ip", std::ios::binary | std::ios::trunc) << body;
    }

    // Steps frames, on the wall clock the server lives on, until the request has ended.
    static void StepUntilAnswered() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (engine::HttpClient::Current().ActiveCount() > 0 &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Step();
        }
        ASSERT_EQ(engine::HttpClient::Current().ActiveCount(), 0u) << "the lookup never ended";
        Step();  // the ended request's answer is read in the next poll
    }

    testsupport::TempDir dir;
    std::filesystem::path served = dir / "served";
    std::unique_ptr<testsupport::LocalTlsServer> server;
};

TEST_F(CountryLookup, TheServersRepliesEndInACountryOrOneWarning) {
    struct Case {
        const char* name;
        const char* body;
        const char* stored;   // the country afterwards
        std::string warning;  // the start of the one warning line; empty: none
    };
    const Case cases[] = {
        {"a code", R"({"country": "FR", "ip": "203.0.113.7"})", "FR", ""},
        {"a code the country list lacks", R"({"country": "ZZ"})", "ZZ", ""},
        {"an empty code", R"({"country": ""})", "", std::string(EmptyCode)},
        {"no code at all", R"({"ip": "203.0.113.7"})", "", std::string(EmptyCode)},
        {"a body that is not JSON", "<html>busy</html>", "",
         std::string(ParseFailure) + "is not valid JSON ([json.exception.parse_error"},
        {"JSON that is no object", R"(["FR"])", "",
         std::string(ParseFailure) + "the reply is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(server->Origin());
        Reply(c.body);
        engine::LogCapture log(engine::LogLevel::Warning);
        Build();
        StepUntilAnswered();
        EXPECT_EQ(DataController::PlayerCountry(), c.stored);
        std::size_t warnings = 0;
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level == engine::LogLevel::Warning &&
                line.text.find("country") != std::string::npos) {
                ++warnings;
                EXPECT_EQ(line.text.rfind(c.warning, 0), 0u) << line.text;
            }
        }
        EXPECT_EQ(warnings, c.warning.empty() ? 0u : 1u);
    }
}

TEST_F(CountryLookup, AFailedWayToTheServerIsOneWarningWithTheReason) {
    HeldPort closed(false);
    HeldPort silent(true);
    struct Case {
        const char* name;
        std::string host;
        bool trustServer;
    };
    const Case cases[] = {
        {"a closed port", closed.Origin(), true},
        {"a server that never answers", silent.Origin(), true},
        {"a certificate nobody trusted", server->Origin(), false},
    };
    Reply(R"({"country": "FR"})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(c.host, c.trustServer);
        engine::LogCapture log(engine::LogLevel::Warning);
        Build();
        StepUntilAnswered();
        EXPECT_EQ(DataController::PlayerCountry(), "");
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, NetworkFailure), 1u);
        for (const engine::LogLine& line : log.Lines()) {
            if (line.text.rfind(NetworkFailure, 0) == 0) {
                // The request's own error text follows.
                EXPECT_GT(line.text.size(), NetworkFailure.size() + 5) << line.text;
            }
        }
    }
}

TEST_F(CountryLookup, AStoredCountryAsksNothing) {
    Restart(server->Origin());
    Reply(R"({"country": "FR"})");
    DataController::SetPlayerCountry("DE");
    Build();
    EXPECT_EQ(engine::HttpClient::Current().ActiveCount(), 0u);
    EXPECT_EQ(DataController::PlayerCountry(), "DE");
}

TEST_F(CountryLookup, AReplyWhileTheEditorIsOpenShowsTheReceivedCountry) {
    struct Case {
        const char* name;
        const char* typed;  // nullptr: the generated name is left as it is
    };
    for (const Case& c : {Case{"the generated name", nullptr}, Case{"a typed name", "Zoe"}}) {
        SCOPED_TRACE(c.name);
        Restart(server->Origin());
        Reply(R"({"country": "FR"})");
        // Opened in the first frame, before the request can have been answered.
        editor = &content::ui::BuildProfileScreen(engine::GameObject::Create("Screens"));
        ProfileEditorController::Display();
        Step();
        ASSERT_TRUE(ProfileEditorController::IsOpen());
        ASSERT_EQ(engine::HttpClient::Current().ActiveCount(), 1u);
        const std::string generated = editor->nameInput->text();
        editor->countrySelectBox->setValue("DE");  // picked, not confirmed
        if (c.typed != nullptr) {
            editor->nameInput->SetText(c.typed);
        }

        StepUntilAnswered();
        EXPECT_EQ(DataController::PlayerCountry(), "FR");
        EXPECT_EQ(editor->countrySelectBox->value, "FR");
        const std::string shown = editor->nameInput->text();
        if (c.typed != nullptr) {
            EXPECT_EQ(shown, c.typed);
        } else {
            // A newly drawn one (the same number again is a 1 in 99000 chance).
            EXPECT_EQ(shown.rfind("Rider ", 0), 0u) << shown;
            EXPECT_NE(shown, generated);
        }
        EXPECT_EQ(DataController::PlayerName(), "");

        Press("okButton");
        EXPECT_EQ(DataController::PlayerName(), shown);
        EXPECT_EQ(PlayerRecord().avatar.flag, "Flags/FR");
    }
}

}  // namespace
