// The base of every component of the module, and the guard that its entry points open. Any thread may call an object.
#pragma once

#include "com/Object.h"
#include "common/EntryPoint.h"
#include "common/ModuleLock.h"
#include "vklib/Threads.h"

/// Keeps the module loaded, and carries the object's lock, its locale and its free-threaded marshaler.
class SComObjectBase : public CComObjectRoot {
public:
    /// Asserts when the object has not been given a locale yet, and answers 0 then.
    LCID GetObjectLocale() const noexcept;

protected:
    /// Aggregates the marshaler. A class that goes without one overrides this to do nothing.
    HRESULT FinalConstruct() noexcept override;
    /// Answers IMarshal with the marshaler.
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) noexcept override;

    /// Runs the body of an entry point inside the per-call guard and between its two trace lines. An exception
    /// becomes its HRESULT. `method` is the name in the trace, and the caller's source file decides whether it is on.
    HRESULT GuardedCall(const char* method, TraceArguments arguments, FunctionRef<HRESULT(Call&)> body,
                        SourceLocation where = SourceLocation::Current()) const noexcept;

    /// As GuardedCall, without the guard.
    HRESULT TracedCall(const char* method, TraceArguments arguments, FunctionRef<HRESULT(Call&)> body,
                       SourceLocation where = SourceLocation::Current()) const noexcept;

    /// Holds the object's lock, which its thread may take again, as long as the result lives.
    [[nodiscard]] std::unique_lock<CS_Wrapper> Lock() const { return std::unique_lock(m_lock); }

    /// Set before the object is handed out, and only read afterwards.
    LCID m_ObjectLocale = 0;

private:
    ModuleLock m_moduleLock;
    mutable CS_Wrapper m_lock;
    CComPtr<IUnknown> m_pUnkMarshaler;
};

/// For the length of one call, attaches the thread to the platform and has texts load in the object's locale.
class SComCallGuard {
public:
    explicit SComCallGuard(const SComObjectBase& object) noexcept;
    SComCallGuard(const SComCallGuard&) = delete;
    SComCallGuard& operator=(const SComCallGuard&) = delete;
    ~SComCallGuard();

private:
    JTCAdoptCurrentThread m_adoption;
    ULONG m_cookie = 0;
};
