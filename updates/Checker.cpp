#include "updates/Checker.h"

#include "platform/Environment.h"
#include "platform/Threads.h"
#include "ui-kit/ui/SpinLock.h"
#include "updates/AbandonedRequestsAtShutdown.h"
#include "updates/RequestWatchdog.h"
#include "updates/ServicePlatform.h"

#include <chrono>
#include <exception>

namespace vorovi::updates
{
namespace
{
struct Holder
{
    rarozed::ui::SpinLockWord lockWord;
    std::weak_ptr<Checker> live;
};

Holder& holder()
{
    static Holder instance;
    return instance;
}

constexpr juce::int64 firstPauseMs = 60'000;
constexpr juce::int64 longestPauseMs = 21'600'000;

// The pause after a failure, before jitter, given how many failures came before it.
juce::int64 pauseAfterFailures (int previousFailures)
{
    return std::min (firstPauseMs << std::min (previousFailures, 9), longestPauseMs);
}
} // namespace

// Lets the stream give up between upload steps once nobody waits for the request any more.
class Checker::ExitListener : public juce::WebInputStream::Listener
{
public:
    explicit ExitListener (const std::atomic<bool>& stopFlag) : stop (stopFlag) { }

    bool postDataSendProgress (juce::WebInputStream&, int, int) override { return ! stop.load(); }

private:
    const std::atomic<bool>& stop;
};

// Carries the worker's news to the message thread, where the listeners are called. The listener
// list is only ever touched there.
class Checker::ChangeRelay : public juce::AsyncUpdater
{
public:
    explicit ChangeRelay (Checker& checkerToNotify) : checker (checkerToNotify) { }

    void handleAsyncUpdate() override { checker.sendSynchronousChangeMessage(); }

private:
    Checker& checker;
};

std::shared_ptr<Checker> Checker::getShared()
{
    auto& h = holder();
    const rarozed::ui::ScopedSpinLock lock (h.lockWord);

    if (auto existing = h.live.lock())
        return existing;

    std::shared_ptr<Checker> created (new Checker());
    h.live = created;
    return created;
}

Checker::Checker()
    : settings (rarozed::ui::detail::SharedSettingsFile::getShared()),
      changeRelay (std::make_unique<ChangeRelay> (*this))
{
    // Opened here, on the owner's thread, so the worker never opens the file lazily while an
    // editor reads it.
    settings->getUserSettings();

    // A plug-in's module may be unloaded once the framework has shut down; a program's end stops
    // what is left by itself.
    if (! juce::JUCEApplicationBase::isStandaloneApp())
        AbandonedRequestsAtShutdown::arrange (abandonedRequestShutdownLimitMs);
}

Checker::~Checker()
{
    cancel();

    std::unique_ptr<WorkerThread> last;
    {
        const juce::ScopedLock lock (streamLock);
        last = std::move (worker);
    }
    if (last != nullptr)
        last->join();

    // A transport that heeds the cancel lets go of its connection within moments: give it those,
    // so it is not still closing while the process tears down. One that does not is left to the
    // framework's shutdown, which waits longer for it (AbandonedRequestsAtShutdown).
    AbandonableRequest::waitUntilAllEnded (abandonedRequestGraceMs);

    changeRelay.reset();
}

bool Checker::isEnabled() const
{
    if (const int forced = enabledOverride.load(); forced >= 0)
        return forced != 0;
    if (platform::getEnvironmentVariable ("VOROVI_NO_UPDATE_CHECK").has_value())
        return false;
    return rarozed::ui::readSettingFlag (settings, rarozed::ui::checkForUpdatesKey);
}

bool Checker::startCheckIfDue()
{
    if (! isEnabled() || running.load())
        return false;

    {
        const juce::ScopedLock lock (stateLock);
        if (product.isEmpty() || currentVersion.isEmpty())
            return false;

        // A last check in the future (the clock was set back) says nothing about today.
        if (info.checkedAtMs > 0)
        {
            const auto sinceLastCheck = juce::Time::currentTimeMillis() - info.checkedAtMs;
            if (sinceLastCheck >= 0 && sinceLastCheck < checkIntervalMs)
                return false;
        }

        if (nextAllowedMs > 0 && nowMs() < nextAllowedMs)
            return false;
    }

    if (running.exchange (true))
        return false;

    std::unique_ptr<WorkerThread> previous;
    {
        const juce::ScopedLock lock (streamLock);
        previous = std::move (worker);
    }
    previous.reset(); // joins it; it has finished its check already

    try
    {
        auto next = std::make_unique<WorkerThread>();
        auto* starting = next.get();
        {
            const juce::ScopedLock lock (streamLock);
            worker = std::move (next);
        }
        if (starting->start (*this))
            return true;
    }
    catch (const std::exception&)
    {
    }

    running.store (false);
    recordResult (false);
    return false;
}

UpdateInfo Checker::getInfo() const
{
    const juce::ScopedLock lock (stateLock);
    return info;
}

juce::String Checker::keyFor (const juce::String& productCode, const juce::String& name) const
{
    return settingsPrefix + productCode + "." + name;
}

juce::String Checker::settingsKey (const juce::String& name) const
{
    const juce::ScopedLock lock (stateLock);
    return keyFor (product, name);
}

void Checker::loadCachedInfo()
{
    const juce::ScopedLock lock (stateLock);

    UpdateInfo cached;
    cached.product = product;
    cached.currentVersion = currentVersion;

    if (auto* file = settings->getUserSettings())
    {
        cached.latest = file->getValue (keyFor (product, "latest"));
        cached.page = file->getValue (keyFor (product, "page"));
        cached.download = file->getValue (keyFor (product, "download"));
        cached.checkedAtMs = file->getValue (keyFor (product, "checkedAt"), "0").getLargeIntValue();
    }
    info = cached;
}

void Checker::cancel()
{
    const juce::ScopedLock lock (streamLock);
    if (worker == nullptr || worker->stopRequested.load())
        return;
    worker->stopRequested.store (true);
    if (activeStream != nullptr)
        activeStream->cancel();
    // Whether or not the stream gives up, the worker stops waiting for it now.
    if (activeRequest != nullptr)
        activeRequest->abandon();
}

void Checker::runCheck (WorkerThread& self)
{
    platform::setCurrentThreadLowestPriority();
    juce::Thread::setCurrentThreadName (juce::String (self.name).substring (0, 15)); // the system keeps 15

    bool succeeded = false;
    try
    {
        succeeded = performRequest (self);
    }
    catch (...)
    {
        succeeded = false;
    }
    recordResult (succeeded);
    running.store (false);
}

bool Checker::performRequest (WorkerThread& self)
{
    juce::String productCode, version, address;
    FetchFunction fetch;
    {
        const juce::ScopedLock lock (stateLock);
        productCode = product;
        version = currentVersion;
        address = url;
        fetch = fetchOverride;
    }

    const auto request = juce::URL (address)
                             .withParameter ("product", productCode)
                             .withParameter ("platform", servicePlatform.queryValue)
                             .withParameter ("version", version);

    juce::String body;
    const bool outcome = fetchBody (request, fetch, self, body);

    if (self.stopRequested.load() || ! outcome)
        return false;

    auto answer = UpdateInfo::fromJson (body, productCode, version);
    if (answer.latest.isEmpty())
        return false;

    answer.checkedAtMs = juce::Time::currentTimeMillis();
    {
        const juce::ScopedLock lock (stateLock);
        info = answer;
    }
    storeAnswer (answer);

    changeRelay->triggerAsyncUpdate();
    return true;
}

bool Checker::fetchBody (const juce::URL& address, const FetchFunction& fetch, WorkerThread& self, juce::String& body)
{
    // The work owns everything it touches, so an abandoned request can finish after the checker is gone.
    std::shared_ptr<juce::WebInputStream> stream;
    AbandonableRequest::Work work;
    if (fetch)
    {
        work = [fetch, address] (const std::atomic<bool>&, juce::String& reply)
        {
            platform::setCurrentThreadLowestPriority();
            bool outcome = false;
            reply = fetch (address, outcome);
            return outcome;
        };
    }
    else
    {
        stream = std::make_shared<juce::WebInputStream> (address, false);
        stream->withExtraHeaders ("Accept: application/json")
            .withConnectionTimeout (connectionTimeoutMs)
            .withNumRedirectsToFollow (maxRedirects);
        work = [stream] (const std::atomic<bool>& stop, juce::String& reply)
        {
            platform::setCurrentThreadLowestPriority();
            return readReply (*stream, stop, reply);
        };
    }

    AbandonableRequest request;
    {
        const juce::ScopedLock lock (streamLock);
        activeStream = stream.get();
        activeRequest = &request;
    }
    const juce::ScopeGuard forgetRequest { [this]
                                           {
                                               const juce::ScopedLock lock (streamLock);
                                               activeStream = nullptr;
                                               activeRequest = nullptr;
                                           } };

    // The whole request, slow replies included, has to finish in time.
    RequestWatchdog deadline;
    deadline.start (requestDeadlineMs, [this] { cancel(); });

    if (self.stopRequested.load())
        return false;

    request.start (std::move (work));
    const bool outcome = request.wait (body) && ! self.stopRequested.load();
    deadline.stop();
    return outcome;
}

bool Checker::readReply (juce::WebInputStream& stream, const std::atomic<bool>& stop, juce::String& body)
{
    ExitListener listener (stop);
    if (stop.load() || ! stream.connect (&listener) || stream.getStatusCode() != 200)
        return false;

    juce::MemoryBlock received;
    char piece[1024];
    while (! stop.load() && received.getSize() < static_cast<size_t> (replyLimitBytes))
    {
        const int count = stream.read (piece, static_cast<int> (sizeof (piece)));
        if (count <= 0)
            break;
        received.append (piece, static_cast<size_t> (count));
    }

    // Byte-order marks are honoured (UTF-8 or UTF-16 of either order); plain UTF-8 otherwise.
    body = juce::String::createStringFromData (received.getData(), static_cast<int> (received.getSize()));
    return ! stop.load() && body.isNotEmpty();
}

void Checker::storeAnswer (const UpdateInfo& answer) const
{
    auto* file = settings->getUserSettings();
    if (file == nullptr)
        return;

    const auto store = [&] (const char* name, const juce::String& text)
    {
        file->setValue (keyFor (answer.product, name), text);
        file->saveIfNeeded();
    };
    store ("latest", answer.latest);
    store ("page", answer.page);
    store ("download", answer.download);
    store ("checkedAt", juce::String (answer.checkedAtMs));
}

void Checker::recordResult (bool succeeded)
{
    const juce::ScopedLock lock (stateLock);

    if (succeeded)
    {
        failureCount = 0;
        nextAllowedMs = 0;
        return;
    }

    const int previousFailures = failureCount;
    failureCount = std::min (previousFailures + 1, maxFailureCount);

    const auto pause = pauseAfterFailures (previousFailures);
    const auto jitter = juce::Random().nextInt (static_cast<int> (pause / 4 + 1));
    nextAllowedMs = nowMs() + pause + jitter;
}

juce::int64 Checker::nowMs() const
{
    if (clockOverride)
        return clockOverride();
    using namespace std::chrono;
    return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
}
} // namespace vorovi::updates
