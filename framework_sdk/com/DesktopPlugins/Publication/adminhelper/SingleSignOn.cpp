/*
 * Shows and stores the expiry time of the single sign-on cache. WriteSSOPage renders a form whose
 * target carries "cmd=updatesso", and UpdateSSO stores the posted value and then calls
 * WriteSSOPage, so that the answer shows the value read back. Both return E_POINTER without
 * writing a page when an argument they need is null. The edit right governs both sides: it makes
 * the form editable and lets a post be stored.
 */
#include "adminhelper/SingleSignOn.h"

#include "BasicPage/Rights.h"
#include "adminhelper/AdminBasics.h"
#include "adminhelper/Servers.h"
#include "vklib/ErrorReporter.h"
#include "vklib/Paths.h"

namespace {

constexpr wchar_t EXPIRY_FIELD[] = L"maxcacheexpiredtime";

bool HasRequest(const SSOPageArguments& given)
{
    return SVerify(given.request, "!( pRequest == NULL)") && SVerify(given.writer, "!( pWrite == NULL)") &&
           SVerify(given.urlData, "!( pUrlData == NULL)");
}

bool HasObjects(const SSOPageArguments& given)
{
    return SVerify(given.repository, "!( pInfoStore == NULL)") && SVerify(given.object, "!( pInfoObj == NULL)") &&
           SVerify(given.admin, "!( pSSOAdmin == NULL)");
}

} // namespace

Result<OwnUrl> GetUrlDataDirectory(IWASUrlData* urlData)
{
    const auto path = Get(urlData, &IWASUrlData::GetPathInfo);
    if (!SVerify(SUCCEEDED(path.hr), "FALSE"))
        return {path.hr};
    return OwnUrl::Checked(SplitPath(path.Value()).directory);
}

HRESULT WriteSSOPage(const SSOPageArguments& arguments)
{
    if (!HasRequest(arguments) || !HasObjects(arguments))
        return E_POINTER;
    const std::string function = std::string(arguments.caller) + "::WriteSSOPage";

    const auto directory = GetUrlDataDirectory(arguments.urlData);
    const UrlQuery update = UrlQuery().With(L"cmd", L"updatesso").With(L"id", arguments.objectId);
    // A failed directory is passed on as the target, so the one test below covers both.
    const auto target =
        directory ? BuildServerAdminURL(arguments.request, arguments.urlData, L"ssotab", update) : directory;
    if (!target) {
        const SWCharString text = LoadMessage(MSG_MISSING_VARIABLE);
        ReportAdminError(arguments.log, function, text);
        // Only a failed target gets a page. When the directory could not be built, nothing is
        // written and the caller receives the code.
        return directory ? WriteMissingParameterPage(arguments.writer, text) : directory.hr;
    }

    const auto expiry = Get(arguments.admin, &ISSOAdmin::get_MaxCacheExpiryTime);
    if (!expiry)
        return ReportAndWriteErrorPage(arguments.log, expiry.hr, function, arguments.writer);

    // Without the edit right the value is still shown, but read-only.
    const bool editable = CheckObjectRight(arguments.object, RIGHT_EDIT, false);
    const Markup html =
        FillTemplate(HTML_SINGLE_SIGN_ON, Html(directory.Value().Text()), Flag(editable), Url(target.Value()),
                     expiry.Value(), Mark(!editable, L"READONLY"), Mark(!editable, L"d"));
    return WritePage(arguments.writer, html, arguments.log, function);
}

HRESULT UpdateSSO(const SSOPageArguments& arguments, IWASClientData* clientData)
{
    if (!HasRequest(arguments) || !SVerify(clientData, "!( pclient_data == NULL)") || !HasObjects(arguments))
        return E_POINTER;
    // The right is checked again here, because a read-only form does not stop a request from being
    // posted. Without it the page comes back and nothing is stored.
    if (!CheckObjectRight(arguments.object, RIGHT_EDIT, false))
        return WriteSSOPage(arguments);

    const auto posted = Get(clientData, &IWASClientData::GetPostValue, CComBSTR(EXPIRY_FIELD));
    if (!posted)
        return WriteMissingPostValuePage(arguments.writer, EXPIRY_FIELD);
    // Only the syntax is checked here; a range is left to the setter and Save.
    const std::optional<LONG> expiry = SWCharStringConv::FromString(posted.Value());
    if (!expiry)
        return WriteInvalidValuePage(arguments.writer, LoadMessage(MSG_INVALID_EXPIRY_TIME));

    // The setter comes first and Save after it, so a refused value returns before anything is
    // saved.
    if (const HRESULT hr = arguments.admin->put_MaxCacheExpiryTime(*expiry); FAILED(hr)) {
        ReportPageError(arguments.log, std::string(arguments.caller) + "::UpdateSSO", GetCOMError(hr));
        return WriteGenericErrorPage(arguments.writer);
    }
    const HRESULT saved = arguments.admin->Save();
    // This one code has its own page; other failures of Save show the general COM error page.
    if (saved == E_COMMIT_SPECIAL)
        return WriteSaveRejectedPage(arguments.writer);
    return SUCCEEDED(saved) ? WriteSSOPage(arguments) : WriteCOMErrorPage(arguments.writer, GetCOMError(saved));
}
