#include "console/StoredTexts.h"

#include "api/Access.h"
#include "api/Constants.h"
#include "vklib/Strings.h"

#include <algorithm>

namespace console {
namespace {

struct EditedText {
    std::wstring_view field;
    HRESULT (ISInfoObject::*read)(BSTR*) noexcept;
};

/// The fields of the console's forms and of the plug-in's that edit an object's own texts.
constexpr EditedText EDITED_TEXTS[] = {
    {L"title", &ISInfoObject::get_Title},
    {L"desc", &ISInfoObject::get_Description},
    {L"description", &ISInfoObject::get_Description},
    {L"keywords", &ISInfoObject::get_Keyword},
};

/// A text area sends its line ends as CR LF, whatever the object holds.
std::wstring AsStored(std::wstring_view posted)
{
    return ReplaceAll(posted, L"\r\n", L"\n");
}

} // namespace

Values WithoutStoredTexts(const Visit& visit, const Values& form)
{
    const Values& query = visit.request.query;
    const std::optional<LONG> id = SWCharStringConv::FromString(query.Text(L"id"));
    if (!id || query.Text(L"action") == SWCharStringConv::ToString(ACTION_NEW_OBJECT))
        return form;

    CComPtr<ISInfoObject> object;
    if (FAILED(CatchAll([&] { object = visit.Open(*id); })))
        return form;
    Values changed = form;
    for (const auto& [name, value] : form) {
        const auto* edited = std::ranges::find(EDITED_TEXTS, name, &EditedText::field);
        const Result<std::wstring> text =
            edited == std::end(EDITED_TEXTS) ? Result<std::wstring>{} : Get(object, edited->read);
        if (text && (text.Value() == value || text.Value() == AsStored(value)))
            changed.Remove(name);
    }
    return changed;
}

} // namespace console
