// Property bags: the named values of a repository object. Threads may share a bag; each call on it is atomic.
#pragma once

#include "api/Lists.h"

using QvPropFlags = LONG;

inline constexpr QvPropFlags qvPropFlagNone = 0;
/// Stored encrypted.
inline constexpr QvPropFlags qvPropFlagEncrypted = 0x00800000;
/// Skipped by a commit.
inline constexpr QvPropFlags qvPropFlagTransient = 0x02000000;
/// The property holds a nested bag.
inline constexpr QvPropFlags qvPropFlagBag = 0x08000000;

namespace CWireObject {
inline constexpr QvPropFlags ePropHidden = 0x01000000;
} // namespace CWireObject

struct ISPropertyCollection;

/// One property, live: it shows and changes the property in its bag.
struct ISPropertyItem : IDispatch {
    static constexpr IID iid = Guid(L"{7A50A1AD-4F22-4168-A30E-C6674E70198E}");
    static constexpr GUID library = LIBID_QuarlinInfoStoreLib;

    virtual HRESULT get_Name(BSTR* name) noexcept = 0;
    /// A nested bag comes as VT_DISPATCH.
    virtual HRESULT get_Value(VARIANT* value) noexcept = 0;
    virtual HRESULT put_Value(VARIANT value) noexcept = 0;
    virtual HRESULT get_Flags(QvPropFlags* flags) noexcept = 0;
    /// The nested bag; E_NOINTERFACE when the property holds none.
    virtual HRESULT get_Properties(ISPropertyCollection** bag) noexcept = 0;
};

/// A bag, in the order in which its properties were added, hidden ones included. An index is a position or a name,
/// and names match without regard to case.
struct ISPropertyCollection : ISEnumerable<ISPropertyItem*, IDispatch> {
    static constexpr IID iid = Guid(L"{0BD458A2-D747-11D2-902F-00A0C9DAC8C2}");
    static constexpr GUID library = LIBID_QuarlinInfoStoreLib;

    /// Adds the property, or replaces the value and flags of the one of that name. A value that is a bag or a
    /// bag-valued item is copied deeply and sets qvPropFlagBag; that flag with any other value makes an empty nested
    /// bag. `item` may be null.
    virtual HRESULT Add(BSTR name, VARIANT value, QvPropFlags flags, ISPropertyItem** item) noexcept = 0;
    virtual HRESULT Delete(VARIANT index) noexcept = 0;
};

/// A bag seen as a list: a count property, and the items named "1", "2" and so on. Every bag answers it.
struct ISPropertyList : IUnknown {
    static constexpr IID iid = Guid(L"{94FA048B-08F1-4AD5-807E-C69FE4DE90E2}");

    /// 0 while the bag has no count property.
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    /// `index` is a position from 1; E_ITEM_NOT_FOUND outside the list. A nested bag comes as VT_DISPATCH.
    virtual HRESULT get_Item(VARIANT index, VARIANT* value) noexcept = 0;
    /// Names the count property and the prefix of the items' names. Call it before the list is used.
    virtual HRESULT Bind(BSTR countName, BSTR itemPrefix) noexcept = 0;
    /// Appends the value; E_ITEM_ALREADY_PRESENT for an integer that the list holds already.
    virtual HRESULT Add(VARIANT value) noexcept = 0;
    /// Appends an empty nested bag.
    virtual HRESULT Append(ISPropertyCollection** item) noexcept = 0;
    /// Removes the item at a position, or for a text the first item whose value reads as that text. Later items move
    /// up. E_ITEM_NOT_FOUND when there is none.
    virtual HRESULT Delete(VARIANT index) noexcept = 0;
    virtual HRESULT Empty() noexcept = 0;
    /// Change flags of a property of the bag. These two need no binding.
    virtual HRESULT SetFlags(BSTR name, QvPropFlags mask) noexcept = 0;
    virtual HRESULT ClearFlags(BSTR name, QvPropFlags mask) noexcept = 0;
};
