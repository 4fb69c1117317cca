/*
 * Gives clients the administrative objects of the platform: the console application, plug-in
 * descriptions, the server's admin services and the details of the last error. The first two are
 * facets that read an existing object, while the server object is looked up by a query and then
 * read and edited through its property bag. Error details come from a copy of the error
 * information, made when the helper is asked. Getters mostly run inside Answer, which stands
 * between the code that may throw and the HRESULT that a caller gets.
 */
#include "repository/objects/Administration.h"

#include "api/Access.h"
#include "com/Activation.h"
#include "com/ErrorInfo.h"
#include "repository/bag/BagView.h"
#include "repository/objects/Facet.h"
#include "vklib/QueryString.h"

namespace repository {
namespace {

constexpr wchar_t SERVICES[] = L"PX_SERVICES";
constexpr wchar_t SEARCH_THRESHOLD[] = L"PX_SEARCH_THRESHOLD";
constexpr wchar_t CACHE_EXPIRY[] = L"PX_SSO_MAX_CACHE_EXPIRY";
// One day, 86400 seconds; it answers for a server whose object has no stored setting.
constexpr LONG DEFAULT_CACHE_EXPIRY = 24 * 60 * 60;

class ConsoleApplication final : public Facet<ISConsoleAppObject> {
public:
    using Facet::Facet;

    HRESULT get_SearchThreshold(LONG* threshold) noexcept override
    {
        return Answer(threshold, [&] { return Object().Content()->Long(SEARCH_THRESHOLD); });
    }
};

class PluginDescription final : public Facet<IDispatchImpl<ISDesktopPluginInfo>> {
public:
    using Facet::Facet;

    // This and get_FileTypes leave the caller's variable unwritten; get_HasFileTypes answers
    // false, so there are no patterns to ask for.
    HRESULT get_Category(LONG* /*category*/) noexcept override { return E_NOTIMPL; }
    HRESULT get_FileTypes(ISStringList** /*patterns*/) noexcept override { return E_NOTIMPL; }

    HRESULT get_HasFileTypes(VARIANT_BOOL* has) noexcept override
    {
        return Answer(has, [] { return VARIANT_FALSE; });
    }

    HRESULT get_LocalizedName(BSTR* name) noexcept override
    {
        return Answer(name, [&] { return Object().FullContent()->Text(WP_PX_DESCRIPTION_W); });
    }
};

// One object serves both interfaces, so ServerService can return it for either service name.
class ServerAdmin : public Implements<ISServerAdmin, ISSOAdmin> {
public:
    explicit ServerAdmin(CComPtr<InfoObject> server) noexcept : m_server(std::move(server)) {}

    HRESULT get_Metric(BSTR name, VARIANT* value) noexcept override { return m_server->get_Property(name, value); }

    HRESULT get_MaxCacheExpiryTime(LONG* seconds) noexcept override
    {
        return Answer(seconds, [&] { return m_server->Content()->Long(CACHE_EXPIRY).value_or(DEFAULT_CACHE_EXPIRY); });
    }

    // Edits only the content of the object held here, which the getter reads too, so the new value
    // shows at once but needs Save to be stored.
    HRESULT put_MaxCacheExpiryTime(LONG seconds) noexcept override
    {
        return PlatformCall([&] { m_server->Content()->Set(CACHE_EXPIRY, CComVariant(seconds)); });
    }

    HRESULT Save() noexcept override { return m_server->Save(); }

private:
    const CComPtr<InfoObject> m_server;
};

CComPtr<InfoObject> FindServer(Session& session, std::wstring_view name)
{
    std::wstring value(name);
    // The name ends up between quotes in the query text, so it has to pass validation before
    // Concat, and the validated copy is what goes in.
    SInfoQueryString::ValidateAStringValue(value);
    const auto servers = RunQuery(&session, Concat({L"SELECT * FROM DX_SYSTEMOBJECTS WHERE PX_PROGID = '",
                                                    PROGID_SERVER_W, L"' AND PX_NAME = '", value, L"'"}));
    // Collection items count from 1, so this takes the first match, and an empty result ends in an
    // exception.
    return InfoObject::Behind(Then(servers, &ISObjectCollection::get_Item, CComVariant(1)).OrThrow());
}

class LastError : public Implements<VantorError, ISSupplementaryErrorInfo> {
public:
    explicit LastError(ErrorInfo info) noexcept : m_info(std::move(info)) {}

    HRESULT get_Discriminant(QvErrorDiscriminant* discriminant) noexcept override
    {
        // Item 0 means that the error names no object: item 0 gives qvErrorMessage, item 512 gives
        // qvErrorFailedItems.
        return Answer(discriminant, [&] { return m_info.item == 0 ? qvErrorMessage : qvErrorFailedItems; });
    }

    HRESULT get_Message(BSTR* message) noexcept override
    {
        return Answer(message, [&] { return m_info.description; });
    }

    HRESULT get_SupplErrInfo(IUnknown** supplement) noexcept override
    {
        return Answer(supplement, [&] { return CComPtr<ISSupplementaryErrorInfo>(this); });
    }

    HRESULT get_FailureCodes(VARIANT* codes) noexcept override { return ListOf(m_info.result, codes); }
    HRESULT get_FailedItems(VARIANT* ids) noexcept override { return ListOf(m_info.item, ids); }

    HRESULT get_FailureMessage(LONG code, BSTR* message) noexcept override
    {
        // There is a single failure, so its own code is the only one with a message.
        return code == m_info.result ? get_Message(message) : E_ITEM_NOT_FOUND;
    }

private:
    static HRESULT ListOf(LONG value, VARIANT* list) noexcept
    {
        return Answer(list, [&] { return CComVariant::Array(std::array{CComVariant(value)}); });
    }

    const ErrorInfo m_info;
};

class ExtendedErrorHelper : public Implements<ISExtendedErrorHelper> {
public:
    HRESULT get_Error(VantorError** error) noexcept override
    {
        return Answer(error, [] { return MakeObject<LastError>(Required(GetErrorInfo())); });
    }
};

} // namespace

// A const at namespace scope is local to its file by default; the extern declarations in the
// header are what let other files use these two.
const FacetMaker CONSOLE_APPLICATION_FACET = MakerOf<ConsoleApplication>();
const FacetMaker PLUGIN_FACET = MakerOf<PluginDescription>();

CComPtr<IUnknown> ServerService(Session& session, std::wstring_view server, std::wstring_view service)
{
    // Tested before the query, so an unknown service fails without a search for the server.
    if (service != NativeChar_Services::ZRMa_InfoServerGeneralAdmin && service != NativeChar_Services::ZRMa_SSOAdmin)
        throw ComError(E_ITEM_NOT_FOUND);
    // The object has two COM bases and thus two ways to IUnknown; naming ISServerAdmin picks one.
    return CComPtr<ISServerAdmin>(MakeObject<ServerAdmin>(FindServer(session, server)));
}

CComPtr<ISPropertyList> ServerServiceNames(Session& session, std::wstring_view server)
{
    return MakeBoundList(FindServer(session, server)->PathOf(SERVICES).Make());
}

void RegisterExtendedErrorHelper()
{
    ThrowIfFailed(
        CoRegisterClassObject(CLSID_ExtendedErrorHelper, MakeObject<SimpleClassFactory<ExtendedErrorHelper>>()));
}

} // namespace repository
