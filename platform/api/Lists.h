// The platform's lists. Each getter of a list hands out a view with a position of its own; edits through a view
// change the object that the list belongs to.
#pragma once

#include "api/Constants.h"
#include "com/Dispatch.h"

/// The reading half of every list.
template <class Element, class Base = IUnknown>
struct ISEnumerable : Base {
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    /// `index` is a position from 1; in a list of IDs or of objects also "#" and an ID. E_ITEM_NOT_FOUND otherwise.
    virtual HRESULT get_Item(VARIANT index, Element* element) noexcept = 0;
    virtual HRESULT Reset() noexcept = 0;
    /// S_FALSE when fewer than `count` elements were left. `fetched` may be null only for a count of 1.
    virtual HRESULT Next(LONG count, Element* elements, LONG* fetched) noexcept = 0;
};

struct ISIdList : ISEnumerable<LONG> {
    static constexpr IID iid = Guid(L"{44634395-CC4F-44D6-A29A-978B845D6A64}");

    /// Appends the ID; S_FALSE, and no change, when the list holds it already.
    virtual HRESULT Add(LONG id) noexcept = 0;
    virtual HRESULT Delete(VARIANT index) noexcept = 0;
};

struct ISStringList : ISEnumerable<BSTR> {
    static constexpr IID iid = Guid(L"{B4CC7D9A-1879-44F4-B9D3-2EF49466A5C7}");

    virtual HRESULT Add(BSTR text) noexcept = 0;
    virtual HRESULT Delete(VARIANT index) noexcept = 0;
};

struct ISObjectRelatives : IDispatch {
    static constexpr IID iid = Guid(L"{8D644559-D1D4-4F56-B424-1AA1072251A7}");

    virtual HRESULT Reset() noexcept = 0;
    virtual HRESULT Skip(LONG count) noexcept = 0;
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    virtual HRESULT _NewEnum(IUnknown** enumerator) noexcept = 0;
    virtual HRESULT Delete(VARIANT index) noexcept = 0;
    virtual HRESULT Clear() noexcept = 0;
};

/// The IDs of the objects that an object is related to.
struct ISObjectRelativeIDs : ISObjectRelatives {
    static constexpr IID iid = Guid(L"{67D8F0B0-F9A5-41DA-BE3F-D23EEEF5D27B}");
    static constexpr GUID library = LIBID_QuarlinInfoStoreLib;

    virtual HRESULT Next(LONG count, LONG* ids, LONG* fetched) noexcept = 0;
    virtual HRESULT get_Item(VARIANT index, LONG* id) noexcept = 0;
    virtual HRESULT Clone(ISObjectRelativeIDs** copy) noexcept = 0;
    /// E_ITEM_ALREADY_PRESENT when the list holds the ID.
    virtual HRESULT Add(LONG id) noexcept = 0;
};

inline constexpr IID IID_ISObjectRelativeIDs = ISObjectRelativeIDs::iid;
inline constexpr CLSID CLSID_ObjectRelativeIDs = Guid(L"{7BD02233-D4D4-48C3-9EFF-92D4CEDED711}");
