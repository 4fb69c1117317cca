/*
 * GuardedCall opens an SComCallGuard, which reads the object's locale and stays open until
 * Call::Run, reached through TracedCall, has returned; a guarded call on an object without a
 * locale therefore also passes the assertion in GetObjectLocale.
 */
#include "common/scomobjectbase.h"

#include "vklib/Resources.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

SWCharString ClassName(const std::type_info& type)
{
    // The demangler allocates with malloc, hence std::free; when it fails it returns null, and the
    // raw type name is used.
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                           &std::free);
    return FromUtf8(name ? name.get() : type.name());
}

} // namespace

LCID SComObjectBase::GetObjectLocale() const noexcept
{
    // An exception from building the text must not leave this noexcept method, or the process
    // would terminate.
    if (m_ObjectLocale == 0 && ShouldAssert(__FILE__))
        CatchAll([&] { SAssert(SourceLocation::Current(), "m_ObjectLocale!=0", ClassName(typeid(*this))); });
    return m_ObjectLocale;
}

HRESULT SComObjectBase::FinalConstruct() noexcept
{
    return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), m_pUnkMarshaler.Out());
}

HRESULT SComObjectBase::QueryOtherInterface(REFIID riid, void** ppv) noexcept
{
    // Aggregation gives the marshaler's inner unknown, whose QueryInterface answers itself instead
    // of coming back to this object.
    return riid == IMarshal::iid && m_pUnkMarshaler ? m_pUnkMarshaler->QueryInterface(riid, ppv) : E_NOINTERFACE;
}

HRESULT SComObjectBase::GuardedCall(const char* method, TraceArguments arguments, FunctionRef<HRESULT(Call&)> body,
                                    SourceLocation where) const noexcept
{
    const SComCallGuard guard(*this);
    return TracedCall(method, arguments, body, where);
}

HRESULT SComObjectBase::TracedCall(const char* method, TraceArguments arguments, FunctionRef<HRESULT(Call&)> body,
                                   SourceLocation where) const noexcept
{
    // Casting to void yields the address of the most derived object, whichever base the call came
    // through.
    return Call::Run(dynamic_cast<const void*>(this), method, arguments, body, where);
}

SComCallGuard::SComCallGuard(const SComObjectBase& object) noexcept
{
    SResManager::ThreadInitialize(object.GetObjectLocale(), m_cookie);
}

SComCallGuard::~SComCallGuard()
{
    SResManager::ThreadUninitialize(m_cookie);
}
