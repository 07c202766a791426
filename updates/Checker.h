#pragma once

#include "ui-kit/ui/SharedSettingsFile.h"
#include "updates/AbandonableRequest.h"
#include "updates/UpdateInfo.h"
#include "updates/WorkerThread.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace vorovi::updates
{
// The process-wide update checker: asks the maker's service in the background whether a newer
// version exists, at most once a day after a success and after a growing, randomised pause after
// failures, and keeps the answer in memory and in the shared settings file. Listeners hear of
// every successful check through a change message on the message thread.
class Checker : public juce::ChangeBroadcaster
{
public:
    // Replaces the web request: gets the request address, writes the outcome, returns the body.
    using FetchFunction = std::function<juce::String (const juce::URL&, bool& outcome)>;
    // Replaces the steady clock (milliseconds).
    using ClockFunction = std::function<juce::int64()>;

    static constexpr juce::int64 checkIntervalMs = 86'400'000;
    static constexpr int connectionTimeoutMs = 5000;
    static constexpr int maxRedirects = 2;
    static constexpr int requestDeadlineMs = 12000;
    static constexpr int abandonedRequestGraceMs = 250; // how long destruction waits for a cancelled request to close
    // How long a plug-in's shutdown waits for requests given up on: the transport's time-outs end a
    // stalled connect and then a stalled receive within this.
    static constexpr int abandonedRequestShutdownLimitMs = 2 * connectionTimeoutMs;
    static constexpr int replyLimitBytes = 16384;
    static constexpr int maxFailureCount = 16;

    // The live checker, or a new one. Message thread.
    static std::shared_ptr<Checker> getShared();

    ~Checker() override;

    // Starts a check when it is enabled, none is running, the product is configured, the daily
    // interval and any failure pause have passed. True when a worker was started. Message thread.
    bool startCheckIfDue();

    // A copy of the last known answer.
    UpdateInfo getInfo() const;

    // Fills the answer from the settings file. Call with stateLock held, after configuring.
    void loadCachedInfo();

    // "updates.<product>.<name>".
    juce::String settingsKey (const juce::String& name) const;

    // Stops the request in flight.
    void cancel();

    // True from the start of a check until its worker is done.
    bool isCheckRunning() const noexcept { return running.load(); }

    // The worker's body and its steps.
    void runCheck (WorkerThread& self);
    bool performRequest (WorkerThread& self);
    void recordResult (bool succeeded);

    // Steady-clock milliseconds (or the replacement's).
    juce::int64 nowMs() const;

    // Guards the configuration below, the answer and the back-off state. The owner takes it to
    // configure the checker.
    juce::CriticalSection stateLock;
    juce::String product;        // product code sent to the service and used in settings keys
    juce::String currentVersion; // version sent to the service
    juce::String url;            // service address, ending in "/api/updates"
    const juce::String settingsPrefix { "updates." };

    // Optional replacements of the web request and the clock; set before the first check.
    FetchFunction fetchOverride;
    ClockFunction clockOverride;

    // -1 follows the environment and the setting; 0 or 1 force the check off or on.
    std::atomic<int> enabledOverride { -1 };

private:
    Checker();

    class ExitListener;
    class ChangeRelay;

    bool isEnabled() const;
    bool fetchBody (const juce::URL& address, const FetchFunction& fetch, WorkerThread& self, juce::String& body);
    static bool readReply (juce::WebInputStream& stream, const std::atomic<bool>& stop, juce::String& body);
    void storeAnswer (const UpdateInfo& answer) const;
    juce::String keyFor (const juce::String& productCode, const juce::String& name) const;

    juce::CriticalSection streamLock; // guards the two below and the worker's stop flag
    juce::WebInputStream* activeStream = nullptr;
    AbandonableRequest* activeRequest = nullptr; // what the worker waits for; cancelling gives up on it

    juce::int64 nextAllowedMs = 0; // steady-clock time before which no check may start; 0 = none
    int failureCount = 0;          // consecutive failed checks
    UpdateInfo info;

    std::shared_ptr<rarozed::ui::detail::SharedSettingsFile> settings;
    std::atomic<bool> running { false };
    std::unique_ptr<WorkerThread> worker; // the worker of the last check
    std::unique_ptr<ChangeRelay> changeRelay;
};
} // namespace vorovi::updates
