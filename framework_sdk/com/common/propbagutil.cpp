#include "common/propbagutil.h"

#include "api/Access.h"
#include "vklib/Trace.h"

#include <algorithm>

namespace {

constexpr const wchar_t* CREDENTIAL_NAMES[] = {WP_PX_CRED_KEY_W, WP_PX_CUSTOM_CRED_KEY_W};

/// A property that has been read, and no longer depends on its bag.
struct Property {
    SWCharString name;
    CComVariant value;
    QvPropFlags flags;
    std::vector<Property> nested;
};
using Properties = std::vector<Property>;

HRESULT Asserted(HRESULT hr, const char* condition, SourceLocation where = SourceLocation::Current()) noexcept
{
    SVerify(SUCCEEDED(hr), condition, where);
    return hr;
}

HRESULT ReadCredentials(ISPropertyCollection* bag, Properties& properties)
{
    for (const wchar_t* name : CREDENTIAL_NAMES) {
        const auto item = GetItem(bag, name);
        if (item.hr == E_ITEM_NOT_FOUND)
            continue;
        RETURN_IF_FAILED(item.hr);
        auto value = Get(item.Value(), &ISPropertyItem::get_Value);
        RETURN_IF_FAILED(Asserted(value.hr, "SUCCEEDED(propSrc->get_Value(&orgValue))"));
        const auto flags = Get(item.Value(), &ISPropertyItem::get_Flags);
        RETURN_IF_FAILED(Asserted(flags.hr, "SUCCEEDED(propSrc->get_Flags(&orgFlags))"));
        if (!IsPropBitSet(flags.Value(), qvPropFlagEncrypted))
            continue;

        if (!IsPropBitSet(flags.Value(), CWireObject::ePropHidden))
            SAssertFailed("IsPropBitSet(orgFlags, CWireObject::ePropHidden)",
                          L"Encrypted property should be hidden too.");
        properties.push_back({name, std::move(value.Value()), CredentialFlags(flags.Value())});
    }
    return S_OK;
}

bool IsCredential(const Property& property) noexcept
{
    return IsPropBitSet(property.flags, qvPropFlagEncrypted) &&
           std::ranges::any_of(CREDENTIAL_NAMES,
                               [&](const wchar_t* name) { return EqualsNoCase(property.name, name); });
}

HRESULT ReadProperty(ISPropertyItem* item, Property& property)
{
    auto name = Get(item, &ISPropertyItem::get_Name);
    RETURN_IF_FAILED(Asserted(name.hr, "SUCCEEDED(propSrc->get_Name(&bstrProp))"));
    auto value = Get(item, &ISPropertyItem::get_Value);
    RETURN_IF_FAILED(Asserted(value.hr, "SUCCEEDED(propSrc->get_Value(&vtVal))"));
    const auto flags = Get(item, &ISPropertyItem::get_Flags);
    RETURN_IF_FAILED(Asserted(flags.hr, "SUCCEEDED(propSrc->get_Flags(&flags))"));
    property = {std::move(name.Value()), std::move(value.Value()), flags.Value()};
    return S_OK;
}

HRESULT ReadBag(ISPropertyCollection* bag, bool withTransient, Properties& properties)
{
    RETURN_IF_FAILED(ReadCredentials(bag, properties));
    RETURN_IF_FAILED(Asserted(bag->Reset(), "SUCCEEDED(pSrc->Reset())"));
    for (;;) {
        CComPtr<ISPropertyItem> item;
        const HRESULT hr = bag->Next(1, item.Out(), nullptr);
        RETURN_IF_FAILED(hr);
        if (hr == S_FALSE || !item)
            return S_OK;

        Property property{};
        RETURN_IF_FAILED(ReadProperty(item, property));
        if (IsPropBitSet(property.flags, qvPropFlagBag)) {
            const BagResult nested = Get(item, &ISPropertyItem::get_Properties);
            RETURN_IF_FAILED(Asserted(nested.hr, "SUCCEEDED(propSrc->get_Properties(&pSrcBag))"));
            RETURN_IF_FAILED(ReadBag(nested.Value(), withTransient, property.nested));
        } else if (IsCredential(property) || (IsPropBitSet(property.flags, qvPropFlagTransient) && !withTransient)) {
            continue;
        }
        properties.push_back(std::move(property));
    }
}

/// Adds a property with an empty nested bag, in place of any of that name, and answers the bag. Only a copy, which
/// fills the bag at once, may put a bag over what was there.
BagResult AddNestedBag(ISPropertyCollection* bag, std::wstring_view name, QvPropFlags flags)
{
    const auto item = Get(bag, &ISPropertyCollection::Add, CComBSTR(name), CComVariant(L""), flags);
    return Then(item, &ISPropertyItem::get_Properties);
}

HRESULT WriteBag(ISPropertyCollection* bag, const Properties& properties)
{
    for (const Property& property : properties) {
        if (!IsPropBitSet(property.flags, qvPropFlagBag)) {
            RETURN_IF_FAILED(bag->Add(CComBSTR(property.name), property.value, property.flags, nullptr));
            continue;
        }
        const BagResult nested = AddNestedBag(bag, property.name, property.flags);
        RETURN_IF_FAILED(Asserted(nested.hr, "SUCCEEDED(propDest->get_Properties(&pDestBag))"));
        RETURN_IF_FAILED(WriteBag(nested.Value(), property.nested));
    }
    return S_OK;
}

/// Goes on after a failure, and answers the last one.
HRESULT EmptyBag(ISPropertyCollection* bag) noexcept
{
    const Result<LONG> count = GetCount(bag);
    HRESULT answer = Asserted(count.hr, "SUCCEEDED(pPropBag->get_Count(&lCount))");
    for (LONG position = count.Or({}); position >= 1; --position) {
        const HRESULT hr = Asserted(bag->Delete(CComVariant(position)), "SUCCEEDED(pPropBag->Delete(CComVariant(i)))");
        if (FAILED(hr))
            answer = hr;
    }
    return answer;
}

} // namespace

BagResult OpenNestedBag(ISPropertyCollection* bag, std::wstring_view name, bool create, QvPropFlags flags)
{
    const auto item = GetItem(bag, name);
    if (item.hr == E_ITEM_NOT_FOUND && create)
        return AddNestedBag(bag, name, flags);
    return Then(item, &ISPropertyItem::get_Properties);
}

bool DeleteAllProperties(ISPropertyCollection* bag) noexcept
{
    if (bag)
        EmptyBag(bag);
    return bag != nullptr;
}

HRESULT CopyCredentialProperties(ISPropertyCollection* destination, ISPropertyCollection* source)
{
    if (!destination)
        return E_POINTER;
    Properties credentials;
    RETURN_IF_FAILED(ReadCredentials(source, credentials));
    return WriteBag(destination, credentials);
}

HRESULT CopyPropertyBag(ISPropertyCollection* destination, ISPropertyCollection* source, bool copyTransient,
                        CopyInto into)
{
    if (!destination || !source)
        return S_OK;
    Properties properties;
    RETURN_IF_FAILED(ReadBag(source, copyTransient, properties));
    if (into == CopyInto::Emptied)
        RETURN_IF_FAILED(EmptyBag(destination));
    return WriteBag(destination, properties);
}
