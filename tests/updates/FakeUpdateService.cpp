#include "FakeUpdateService.h"

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace vorovi::updates::test
{
namespace
{
// Bounds how long any loop runs before checking shouldStop, so a stop takes effect within about
// one step.
constexpr int pollStepMs = 20;

// The few socket calls the service makes, with the Windows spellings beside the POSIX ones.
#if defined(_WIN32)
using socklen_t = int;
constexpr int SHUT_WR = SD_SEND;

SOCKET native (int fd)
{
    return static_cast<SOCKET> (fd);
}
int newSocket()
{
    // Winsock starts once per process. If that fails, every socket is -1 and openLocalSocket
    // throws.
    static const bool started = []
    {
        WSADATA data;
        return ::WSAStartup (MAKEWORD (2, 2), &data) == 0;
    }();
    return started ? static_cast<int> (::socket (AF_INET, SOCK_STREAM, 0)) : -1;
}
int acceptConnection (int listener)
{
    return static_cast<int> (::accept (native (listener), nullptr, nullptr));
}
void closeSocket (int fd)
{
    ::closesocket (native (fd));
}
int waitFor (int fd, short events, int timeoutMs)
{
    WSAPOLLFD entry { native (fd), events, 0 };
    return ::WSAPoll (&entry, 1, timeoutMs);
}
long long receive (int fd, char* buffer, size_t size)
{
    return ::recv (native (fd), buffer, static_cast<int> (size), 0);
}
long long sendSome (int fd, const char* data, size_t size)
{
    return ::send (native (fd), data, static_cast<int> (size), 0);
}
// bind with port 0 lets the system choose, and getsockname writes the chosen port back into
// address.
int bindAndName (int fd, sockaddr_in& address, socklen_t& length)
{
    if (::bind (native (fd), reinterpret_cast<sockaddr*> (&address), length) != 0)
        return -1;
    return ::getsockname (native (fd), reinterpret_cast<sockaddr*> (&address), &length);
}
int startListening (int fd)
{
    return ::listen (native (fd), 8);
}
void shutdownWrites (int fd)
{
    ::shutdown (native (fd), SHUT_WR);
}
#else
int newSocket()
{
    // SOCK_CLOEXEC keeps child processes from inheriting the test's sockets.
    return ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}
int acceptConnection (int listener)
{
    return ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);
}
void closeSocket (int fd)
{
    ::close (fd);
}
int waitFor (int fd, short events, int timeoutMs)
{
    pollfd entry { fd, events, 0 };
    return ::poll (&entry, 1, timeoutMs);
}
long long receive (int fd, char* buffer, size_t size)
{
    return ::recv (fd, buffer, size, 0);
}
long long sendSome (int fd, const char* data, size_t size)
{
    // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE, which
    // sendAll relies on.
    return ::send (fd, data, size, MSG_NOSIGNAL);
}
int bindAndName (int fd, sockaddr_in& address, socklen_t& length)
{
    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), length) != 0)
        return -1;
    return ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length);
}
int startListening (int fd)
{
    return ::listen (fd, 8);
}
void shutdownWrites (int fd)
{
    ::shutdown (fd, SHUT_WR);
}
#endif

std::string lowerCase (std::string text)
{
    std::transform (text.begin(), text.end(), text.begin(),
                    [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
    return text;
}

std::string trimmed (const std::string& text)
{
    // Strips spaces and tabs in front, and also \r at the end: "  json \r" gives "json". A blank
    // line gives an empty string.
    const auto first = text.find_first_not_of (" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of (" \t\r");
    return text.substr (first, last - first + 1);
}

// A listening socket on 127.0.0.1 with an ephemeral port; listen == false leaves it bound only.
int openLocalSocket (bool listen, int& portOut)
{
    const int fd = newSocket();
    if (fd < 0)
        throw std::runtime_error ("socket");

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof (address);
    if (bindAndName (fd, address, length) != 0 || (listen && startListening (fd) != 0))
    {
        closeSocket (fd);
        throw std::runtime_error ("bind/listen");
    }
    // The port the system chose, in host byte order.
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
        // Statuses not listed get the placeholder phrase "Status".
        default: return "Status";
    }
}

// Lines are split on CRLF. The first is the request line, and later lines holding a colon become
// trimmed name and value pairs. Lines without a colon are dropped, and parsing stops at the first
// empty line. "GET / HTTP/1.1\r\nAccept: a\r\n\r\n" gives the request line and one header
// ("Accept", "a").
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
        // Without a final CRLF, start passes the end, and the loop condition ends parsing.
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
    // Names match without regard to case, and the first match wins. An absent header and an empty
    // one both give "".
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
    // Set before join: serve and every wait loop see it within a poll step. The listener closes
    // only after the thread is gone.
    stopping.store (true);
    thread.join();
    closeSocket (listener);
}

juce::String FakeUpdateService::address() const
{
    return "http://127.0.0.1:" + juce::String (port) + "/api/updates";
}

juce::String FakeUpdateService::refusedAddress()
{
    int freePort = 0;
    // Bound but not listening, then closed: connecting to that port is refused unless something
    // else takes it in between.
    const int fd = openLocalSocket (false, freePort);
    closeSocket (fd);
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
        // A timeout returns 0 and an error returns less than 0; both just loop and check
        // shouldStop again.
        if (waitFor (listener, POLLIN, pollStepMs) <= 0)
            continue;
        const int connection = acceptConnection (listener);
        if (connection < 0)
            continue;
        // Connections are handled one at a time, and the next is accepted only after this one is
        // closed.
        handle (connection);
        closeSocket (connection);
    }
}

void FakeUpdateService::handle (int connection)
{
    // The request head, up to the blank line.
    std::string head;
    // Reading stops at the blank line, at 64 KiB, or on stop. A client that closes before that
    // returns early and is never recorded.
    while (head.find ("\r\n\r\n") == std::string::npos && head.size() < 65536 && ! shouldStop())
    {
        if (waitFor (connection, POLLIN, pollStepMs) <= 0)
            continue;
        char chunk[4096];
        const auto count = receive (connection, chunk, sizeof (chunk));
        if (count <= 0)
            return;
        head.append (chunk, static_cast<size_t> (count));
    }
    {
        const std::lock_guard lock (mutex);
        recorded.push_back (parseRequest (head));
    }
    // Waiters are woken after the lock is released, so they can take it at once.
    changed.notify_all();

    if (reply.stall)
    {
        holdOpenUntilClientLeaves (connection);
        return;
    }

    // The delay is slept in 20 ms steps and rounds up: 50 ms sleeps three steps, 60 ms.
    for (int waited = 0; waited < reply.delayMs && ! shouldStop(); waited += pollStepMs)
        std::this_thread::sleep_for (std::chrono::milliseconds (pollStepMs));

    if (redirectsGiven < reply.redirects)
    {
        // redirectsGiven counts over the service's life. With two redirects, the first two
        // connections go to hop1 and hop2, and the third gets the reply.
        ++redirectsGiven;
        sendAll (connection, "HTTP/1.1 302 Found\r\nLocation: /api/updates/hop" + std::to_string (redirectsGiven)
                                 + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        // Shutting writes ends the stream for the client at once; serve closes the socket after
        // handle returns.
        shutdownWrites (connection);
        return;
    }

    const auto replyHead = "HTTP/1.1 " + std::to_string (reply.status) + " " + reasonFor (reply.status)
                           + "\r\nContent-Type: application/json\r\nContent-Length: "
                           + std::to_string (reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    // Content-Length still announces the whole body, so a client that wants all of it waits for
    // bytes that never come.
    if (reply.stallAfterBodyBytes >= 0)
    {
        if (sendAll (connection, replyHead + reply.body.substr (0, static_cast<size_t> (reply.stallAfterBodyBytes))))
            holdOpenUntilClientLeaves (connection);
        return;
    }
    if (sendAll (connection, replyHead + reply.body))
        shutdownWrites (connection);
}

// A client that stops reading (a capped reply) ends the write with an error, not a hang.
bool FakeUpdateService::sendAll (int connection, const std::string& data) const
{
    // Partial sends are resumed from the offset. This returns false on a send error, or on a stop
    // before everything went out.
    size_t sent = 0;
    while (sent < data.size() && ! shouldStop())
    {
        if (waitFor (connection, POLLOUT, pollStepMs) <= 0)
            continue;
        const auto count = sendSome (connection, data.data() + sent, data.size() - sent);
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
        if (waitFor (connection, POLLIN, pollStepMs) <= 0)
            continue;
        char chunk[256];
        // Anything the client sends is discarded; only a close or an error ends the hold and sets
        // clientLeft for waitForClientToLeave.
        if (receive (connection, chunk, sizeof (chunk)) <= 0)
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
