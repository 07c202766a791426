#include "updates/AbandonedRequestsAtShutdown.h"

#include "updates/AbandonableRequest.h"

namespace vorovi::updates
{
namespace
{
AbandonedRequestsAtShutdown* arranged = nullptr; // message thread only
} // namespace

void AbandonedRequestsAtShutdown::arrange (int waitLimitMs)
{
    if (arranged == nullptr)
        arranged = new AbandonedRequestsAtShutdown (waitLimitMs); // deleted by the framework's shutdown
}

AbandonedRequestsAtShutdown::~AbandonedRequestsAtShutdown()
{
    arranged = nullptr;
    AbandonableRequest::finishAbandoned (limitMs);
}
} // namespace vorovi::updates
