#include "FakeUpdateService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace vorovi::updates::test
{
namespace
{
constexpr int pollStepMs = 20;

std::string lowerCase (std::string text)
{
    std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
    return text;
}

std::string trimmed (const std::string& text)
{
    const auto first = text.find_first_not_of (" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of (" \t\r");
    return text.substr (first, last - first + 1);
}

// A listening socket on 127.0.0.1 with an ephemeral port; listen == false leaves it bound only.
int openLocalSocket (bool listen, int& portOut)
{
    const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error ("socket");

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof (address);
    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), length) != 0
        || ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0
        || (listen && ::listen (fd, 8) != 0))
    {
        ::close (fd);
        throw std::runtime_error ("bind/listen");
    }
    portOut = ntohs (address.sin_port);
    return fd;
}

const char* reasonFor (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

RecordedRequest parseRequest (const std::string& head)
{
    RecordedRequest request;
    size_t start = 0;
    bool first = true;
    while (start < head.size())
    {
        auto end = head.find ("\r\n", start);
        if (end == std::string::npos)
            end = head.size();
        const auto line = head.substr (start, end - start);
        start = end + 2;
        if (line.empty())
            break;
        if (first)
        {
            request.requestLine = line;
            first = false;
            continue;
        }
        const auto colon = line.find (':');
        if (colon != std::string::npos)
            request.headers.emplace_back (trimmed (line.substr (0, colon)), trimmed (line.substr (colon + 1)));
    }
    return request;
}
} // namespace

std::string RecordedRequest::header (const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (lowerCase (key) == lowerCase (name))
            return value;
    return {};
}

FakeUpdateService::FakeUpdateService (Reply replyToGive)
    : reply (std::move (replyToGive)),
      stopBy (std::chrono::steady_clock::now() + std::chrono::minutes (1))
{
    listener = openLocalSocket (true, port);
    thread = std::thread ([this] { serve(); });
}

FakeUpdateService::~FakeUpdateService()
{
    stopping.store (true);
    thread.join();
    ::close (listener);
}

juce::String FakeUpdateService::address() const
{
    return "http://127.0.0.1:" + juce::String (port) + "/api/updates";
}

juce::String FakeUpdateService::refusedAddress()
{
    int freePort = 0;
    const int fd = openLocalSocket (false, freePort);
    ::close (fd);
    return "http://127.0.0.1:" + juce::String (freePort) + "/api/updates";
}

std::vector<RecordedRequest> FakeUpdateService::requests() const
{
    const std::lock_guard lock (mutex);
    return recorded;
}

bool FakeUpdateService::waitForRequests (size_t count, int timeoutMs) const
{
    std::unique_lock lock (mutex);
    return changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return recorded.size() >= count; });
}

bool FakeUpdateService::waitForClientToLeave (int timeoutMs) const
{
    std::unique_lock lock (mutex);
    return changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return clientLeft; });
}

bool FakeUpdateService::shouldStop() const
{
    return stopping.load() || std::chrono::steady_clock::now() > stopBy;
}

void FakeUpdateService::serve()
{
    while (! shouldStop())
    {
        pollfd waiting { listener, POLLIN, 0 };
        if (::poll (&waiting, 1, pollStepMs) <= 0)
            continue;
        const int connection = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        handle (connection);
        ::close (connection);
    }
}

void FakeUpdateService::handle (int connection)
{
    // The request head, up to the blank line.
    std::string head;
    while (head.find ("\r\n\r\n") == std::string::npos && head.size() < 65536 && ! shouldStop())
    {
        pollfd readable { connection, POLLIN, 0 };
        if (::poll (&readable, 1, pollStepMs) <= 0)
            continue;
        char chunk[4096];
        const auto count = ::recv (connection, chunk, sizeof (chunk), 0);
        if (count <= 0)
            return;
        head.append (chunk, static_cast<size_t> (count));
    }
    {
        const std::lock_guard lock (mutex);
        recorded.push_back (parseRequest (head));
    }
    changed.notify_all();

    if (reply.stall)
    {
        holdOpenUntilClientLeaves (connection);
        return;
    }

    for (int waited = 0; waited < reply.delayMs && ! shouldStop(); waited += pollStepMs)
        std::this_thread::sleep_for (std::chrono::milliseconds (pollStepMs));

    if (redirectsGiven < reply.redirects)
    {
        ++redirectsGiven;
        sendAll (connection, "HTTP/1.1 302 Found\r\nLocation: /api/updates/hop" + std::to_string (redirectsGiven)
                                 + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        ::shutdown (connection, SHUT_WR);
        return;
    }

    const auto replyHead = "HTTP/1.1 " + std::to_string (reply.status) + " " + reasonFor (reply.status)
                    + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string (reply.body.size())
                    + "\r\nConnection: close\r\n\r\n";
    if (reply.stallAfterBodyBytes >= 0)
    {
        if (sendAll (connection, replyHead + reply.body.substr (0, static_cast<size_t> (reply.stallAfterBodyBytes))))
            holdOpenUntilClientLeaves (connection);
        return;
    }
    if (sendAll (connection, replyHead + reply.body))
        ::shutdown (connection, SHUT_WR);
}

// A client that stops reading (a capped reply) ends the write with an error, not a hang.
bool FakeUpdateService::sendAll (int connection, const std::string& data) const
{
    size_t sent = 0;
    while (sent < data.size() && ! shouldStop())
    {
        pollfd writable { connection, POLLOUT, 0 };
        if (::poll (&writable, 1, pollStepMs) <= 0)
            continue;
        const auto count = ::send (connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += static_cast<size_t> (count);
    }
    return sent == data.size();
}

// Holds the connection open without another word until the client gives up.
void FakeUpdateService::holdOpenUntilClientLeaves (int connection)
{
    while (! shouldStop())
    {
        pollfd readable { connection, POLLIN, 0 };
        if (::poll (&readable, 1, pollStepMs) <= 0)
            continue;
        char chunk[256];
        if (::recv (connection, chunk, sizeof (chunk), 0) <= 0)
        {
            {
                const std::lock_guard lock (mutex);
                clientLeft = true;
            }
            changed.notify_all();
            return;
        }
    }
}
} // namespace vorovi::updates::test
