#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorovi::updates::test
{
// One request as the fake service received it.
struct RecordedRequest
{
    std::string requestLine;                                  // "GET /path?query HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers; // in arrival order

    // The value of the first header of that name (case-insensitive), or nothing.
    std::string header (const std::string& name) const;
};

// How the fake service answers.
struct Reply
{
    int status = 200;
    std::string body;
    int redirects = 0;            // answer this many requests with a redirect to the next hop first
    int delayMs = 0;              // wait before answering
    bool stall = false;           // read the request, then never answer (until the client or the test leaves)
    int stallAfterBodyBytes = -1; // when 0 or more: send the head and that much body, then stall
};

// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port, one connection at a time on its own
// thread. It records every request, answers each as told and closes the connection. It stops by
// itself after a minute at the latest.
class FakeUpdateService
{
public:
    explicit FakeUpdateService (Reply replyToGive);
    ~FakeUpdateService();

    FakeUpdateService (const FakeUpdateService&) = delete;
    FakeUpdateService& operator= (const FakeUpdateService&) = delete;

    // "http://127.0.0.1:<port>/api/updates"
    juce::String address() const;

    std::vector<RecordedRequest> requests() const;
    bool waitForRequests (size_t count, int timeoutMs) const;

    // True once a stalled client has closed its connection.
    bool waitForClientToLeave (int timeoutMs) const;

    // A local address on which nothing listens.
    static juce::String refusedAddress();

private:
    void serve();
    void handle (int connection);
    bool sendAll (int connection, const std::string& data) const;
    void holdOpenUntilClientLeaves (int connection);
    bool shouldStop() const;

    const Reply reply;
    int listener = -1;
    int port = 0;
    int redirectsGiven = 0;
    const std::chrono::steady_clock::time_point stopBy;
    std::atomic<bool> stopping { false };

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<RecordedRequest> recorded;
    bool clientLeft = false;

    std::thread thread;
};
} // namespace vorovi::updates::test
