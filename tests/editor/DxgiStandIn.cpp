#include "DxgiStandIn.h"

#include <windows.h>

#include <dxgi.h>

// JUCE's helper for COM objects (reference counting, the interface query).
#define JUCE_CORE_INCLUDE_COM_SMART_PTR 1
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace dxgistandin
{
namespace
{
std::atomic<Lack> lacking { Lack::nothing };
// One counter per Call value, indexed by the enum's underlying value, so the array's size of 4
// must match the enum's entries.
std::array<std::atomic<int>, 4> calls {};

void count (Call call)
{
    ++calls[static_cast<size_t> (call)];
}

// The parts of a DXGI object that the window code never asks for.
template<typename Interface>
class StandInObject : public juce::ComBaseClassHelper<Interface>
{
public:
    HRESULT STDMETHODCALLTYPE SetPrivateData (REFGUID, UINT, const void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPrivateDataInterface (REFGUID, const IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPrivateData (REFGUID, UINT*, void*) override { return E_NOTIMPL; }
    // The out pointer is cleared so that a caller reading it after the failure sees null.
    HRESULT STDMETHODCALLTYPE GetParent (REFIID, void** parent) override
    {
        *parent = nullptr;
        return E_NOTIMPL;
    }
};

// Lists a single item, or fails to, or has none, as the stand-in is told.
template<typename Item, typename Interface>
HRESULT listOne (Call call, Lack failingList, Lack noItem, UINT index, Interface** item)
{
    count (call);
    *item = nullptr;
    // A failing list is checked first, so it wins over an empty one.
    if (lacking == failingList)
        return E_FAIL;
    // Any index above 0 is not found, which ends a caller's listing loop after one item: index 0
    // gives an item, index 1 gives DXGI_ERROR_NOT_FOUND.
    if (lacking == noItem || index > 0)
        return DXGI_ERROR_NOT_FOUND;
    *item = new Item();
    return S_OK;
}

// The main monitor, whose blanks can never be waited for.
class Output final : public StandInObject<IDXGIOutput>
{
public:
    HRESULT STDMETHODCALLTYPE GetDesc (DXGI_OUTPUT_DESC* desc) override
    {
        *desc = {};
        // The primary monitor is reported whatever window asks, taken as the monitor holding point
        // (0, 0) or the primary by default.
        desc->Monitor = MonitorFromPoint ({ 0, 0 }, MONITOR_DEFAULTTOPRIMARY);
        desc->AttachedToDesktop = TRUE;
        MONITORINFO info {};
        info.cbSize = sizeof (info);
        // If the monitor info cannot be read, DesktopCoordinates stays zeroed.
        if (GetMonitorInfoW (desc->Monitor, &info))
            desc->DesktopCoordinates = info.rcMonitor;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE WaitForVBlank() override
    {
        // Counted before failing, so a test can see that the window code tried to wait.
        count (Call::waitForBlank);
        return DXGI_ERROR_UNSUPPORTED;
    }

    HRESULT STDMETHODCALLTYPE GetDisplayModeList (DXGI_FORMAT, UINT, UINT*, DXGI_MODE_DESC*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindClosestMatchingMode (const DXGI_MODE_DESC*, DXGI_MODE_DESC*, IUnknown*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE TakeOwnership (IUnknown*, WINBOOL) override { return E_NOTIMPL; }
    void STDMETHODCALLTYPE ReleaseOwnership() override { }
    HRESULT STDMETHODCALLTYPE GetGammaControlCapabilities (DXGI_GAMMA_CONTROL_CAPABILITIES*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetGammaControl (const DXGI_GAMMA_CONTROL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGammaControl (DXGI_GAMMA_CONTROL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetDisplaySurface (IDXGISurface*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDisplaySurfaceData (IDXGISurface*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFrameStatistics (DXGI_FRAME_STATISTICS*) override { return E_NOTIMPL; }
};

class Adapter final : public StandInObject<IDXGIAdapter>
{
public:
    HRESULT STDMETHODCALLTYPE EnumOutputs (UINT index, IDXGIOutput** output) override
    {
        return listOne<Output> (Call::listOutput, Lack::outputList, Lack::outputs, index, output);
    }

    HRESULT STDMETHODCALLTYPE GetDesc (DXGI_ADAPTER_DESC* desc) override
    {
        *desc = {};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CheckInterfaceSupport (REFGUID, LARGE_INTEGER*) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }
};

class Factory final : public StandInObject<IDXGIFactory>
{
public:
    HRESULT STDMETHODCALLTYPE EnumAdapters (UINT index, IDXGIAdapter** adapter) override
    {
        return listOne<Adapter> (Call::listAdapter, Lack::adapterList, Lack::adapters, index, adapter);
    }

    HRESULT STDMETHODCALLTYPE MakeWindowAssociation (HWND, UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetWindowAssociation (HWND*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateSwapChain (IUnknown*, DXGI_SWAP_CHAIN_DESC*, IDXGISwapChain**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateSoftwareAdapter (HMODULE, IDXGIAdapter**) override { return E_NOTIMPL; }
};
} // namespace

void setLack (Lack lack)
{
    lacking = lack;
}

int timesCalled (Call call)
{
    return calls[static_cast<size_t> (call)];
}
} // namespace dxgistandin

// The linker sends the window code's calls here (--wrap); __real_ is the system's function.
extern "C" HRESULT WINAPI __real_CreateDXGIFactory (REFIID iid, void** factory);

extern "C" HRESULT WINAPI __wrap_CreateDXGIFactory (REFIID iid, void** factory)
{
    using namespace dxgistandin;
    count (Call::makeFactory);
    // With nothing lacking, the call is still counted but goes to the system untouched.
    if (lacking == Lack::nothing)
        return __real_CreateDXGIFactory (iid, factory);
    if (lacking == Lack::factory)
    {
        *factory = nullptr;
        return DXGI_ERROR_UNSUPPORTED;
    }
    *factory = static_cast<IDXGIFactory*> (new Factory());
    return S_OK;
}
