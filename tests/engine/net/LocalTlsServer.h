// A real HTTPS server on 127.0.0.1 for tests: `openssl s_server -WWW` serving a
// folder with a self-signed certificate made for the test. Skips the test when
// the openssl tool is missing (scripts/setup installs it).
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace testsupport {

// A port nobody listens on right now (the kernel's pick).
inline int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

inline bool CanConnect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}

class LocalTlsServer {
public:
    // Serves the files of `folder`; the certificate lands in `folder`/cert.pem.
    explicit LocalTlsServer(const std::filesystem::path& folder) : _folder(folder) {
        if (std::system("command -v openssl > /dev/null 2>&1") != 0)
            return;
        const std::string make =
            "cd '" + folder.string() +
            "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem "
            "-days 1 -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1,DNS:localhost "
            "> /dev/null 2>&1";
        if (std::system(make.c_str()) != 0)
            return;
        // The free port is the kernel's pick of a moment ago: another program may take it before
        // the server binds it, so a server that could not listen is tried again on another one.
        for (int attempt = 0; attempt < 5 && !_running; ++attempt) {
            _port = FreePort();
            _pid = fork();
            if (_pid == 0) {
                if (chdir(folder.c_str()) != 0)
                    _exit(127);
                const std::string port = std::to_string(_port);
                execlp("openssl", "openssl", "s_server", "-accept", port.c_str(), "-cert",
                       "cert.pem", "-key", "key.pem", "-WWW", "-quiet",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            bool exited = false;
            for (int i = 0; i < 500 && !exited && !CanConnect(_port); ++i) {
                exited = waitpid(_pid, nullptr, WNOHANG) == _pid;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            exited = exited || waitpid(_pid, nullptr, WNOHANG) == _pid;
            if (!exited && CanConnect(_port)) {
                _running = true;
                break;
            }
            if (!exited) {
                kill(_pid, SIGTERM);
                waitpid(_pid, nullptr, 0);
            }
            _pid = -1;
        }
    }
    ~LocalTlsServer() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    LocalTlsServer(const LocalTlsServer&) = delete;
    LocalTlsServer& operator=(const LocalTlsServer&) = delete;

    [[nodiscard]] bool Running() const { return _running; }
    [[nodiscard]] std::string Url(const std::string& file) const { return Origin() + "/" + file; }
    // Scheme, address and port, as a server host setting names it.
    [[nodiscard]] std::string Origin() const {
        return "https://127.0.0.1:" + std::to_string(_port);
    }
    [[nodiscard]] std::filesystem::path Certificate() const { return _folder / "cert.pem"; }

private:
    std::filesystem::path _folder;
    int _port = 0;
    pid_t _pid = -1;
    bool _running = false;
};

}  // namespace testsupport
