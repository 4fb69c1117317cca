// Short forms that the repository's tests share. What cannot be done throws.
#pragma once

#include "com/ErrorInfo.h"
#include "support/Probes.h"
#include "support/TestPlatform.h"

#include <gmock/gmock.h>

using IdVector = std::vector<LONG>;

inline CComPtr<ISPropertyCollection> PropertiesOf(ISInfoObject* object)
{
    return Get(object, &ISInfoObject::get_Properties).OrThrow();
}

inline CComPtr<ISObjectCollection> CollectionOf(ISInfoObject* object)
{
    return Get(object, &ISInfoObject::get_ParentInfoObjects).OrThrow();
}

inline LONG IdOf(ISInfoObject* object)
{
    return Get(object, &ISInfoObject::get_ID).OrThrow();
}

inline std::wstring TitleOf(ISInfoObject* object)
{
    return Get(object, &ISInfoObject::get_Title).OrThrow();
}

inline bool IsDirty(ISInfoObject* object)
{
    return Get(object, &ISInfoObject::get_IsDirty).OrThrow() != VARIANT_FALSE;
}

template <class Value>
void SetProperty(ISInfoObject* object, std::wstring_view name, const Value& value)
{
    ThrowIfFailed(object->put_Property(CComBSTR(name), CComVariant(value)));
}

/// Adds an empty nested bag.
inline CComPtr<ISPropertyCollection> AddBag(ISPropertyCollection* bag, std::wstring_view name)
{
    const auto item = Get(bag, &ISPropertyCollection::Add, CComBSTR(name), CComVariant(), qvPropFlagBag);
    return Then(item, &ISPropertyItem::get_Properties).OrThrow();
}

/// What a getter of the object's `Interface` gives.
template <class Interface, class Out>
auto Read(IUnknown* object, HRESULT (Interface::*getter)(Out*) noexcept)
{
    // The publication's members are declared in bases that have no identifier of their own.
    constexpr bool ofPublication = std::derived_from<Interface, ISCategorizedObject>;
    using Asked = std::conditional_t<ofPublication, ISPublication, Interface>;
    return Get(GetInterface<Asked>(object).OrThrow(), getter).OrThrow();
}

/// The elements of the list that a getter gives.
template <class Getter>
auto ReadList(IUnknown* object, Getter getter)
{
    return GetItems(Read(object, getter)).OrThrow();
}

inline CComPtr<ISInfoObject> FirstOf(const TestPlatform& platform, std::wstring_view query)
{
    return GetItemAt(RunQuery(platform.InfoStore(), query).OrThrow(), 1).OrThrow();
}

inline HRESULT CommitCollectionOf(ISInfoObject* object)
{
    return GetRepository(object).OrThrow()->Commit(CollectionOf(object));
}

inline HRESULT ScheduleCollectionOf(ISInfoObject* object)
{
    return GetRepository(object).OrThrow()->Schedule(CollectionOf(object));
}

inline std::string LastError()
{
    return ToUtf8(GetErrorInfo().value_or(ErrorInfo()).description);
}
