/*
 * Passes failures through the calling thread's error info, so that an HRESULT can carry a readable
 * message. ReportBrenlowError fills a catalogue message with its inserts and stores it beside the
 * result. GetCOMError takes the info back and uses its description only when it is about the same
 * HRESULT, else it looks the code up in a fixed table. A report must therefore be read on the
 * thread that made it, before another error replaces it.
 */
#include "vklib/ErrorReporter.h"

#include "com/Boundary.h"
#include "com/ErrorInfo.h"
#include "vklib/Resources.h"

#include <cwchar>

namespace {

struct ErrorText {
    HRESULT result;
    std::wstring_view text;
};

// Searched from the top, so a second row for the same code would never be reached.
constexpr ErrorText ERROR_TEXTS[] = {
    {E_NOTIMPL, L"The operation is not available."},
    {E_NOINTERFACE, L"The object does not offer the interface that is needed."},
    {E_POINTER, L"A required object or argument is missing."},
    {E_ABORT, L"The operation was stopped."},
    {E_UNEXPECTED, L"Something unexpected went wrong."},
    {E_ACCESSDENIED, L"Access is denied."},
    {E_OUTOFMEMORY, L"There is not enough memory."},
    {E_INVALIDARG, L"An argument is not valid."},
    {DISP_E_MEMBERNOTFOUND, L"The object has no such member."},
    {DISP_E_PARAMNOTFOUND, L"A required argument was left out."},
    {DISP_E_TYPEMISMATCH, L"A value has the wrong type."},
    {DISP_E_UNKNOWNNAME, L"The object has no member of that name."},
    {DISP_E_BADVARTYPE, L"A value has an unknown type."},
    {DISP_E_EXCEPTION, L"The member raised an error."},
    {DISP_E_OVERFLOW, L"A value is out of range."},
    {DISP_E_BADINDEX, L"The index is not valid."},
    {DISP_E_BADPARAMCOUNT, L"The number of arguments is wrong."},
    {TYPE_E_LIBNOTREGISTERED, L"The type library is not registered."},
    {CLASS_E_NOAGGREGATION, L"The class cannot be aggregated in that way."},
    {CLASS_E_CLASSNOTAVAILABLE, L"The module does not provide the class."},
    {REGDB_E_CLASSNOTREG, L"The class is not registered."},
    {CO_E_CLASSSTRING, L"No class is registered under that name."},
    {CO_E_DLLNOTFOUND, L"The module could not be loaded."},
    // The platform's own codes, which api/Constants.h names.
    {MakeResult(0x80041E01), L"You do not have the right to make this change."},
    {MakeResult(0x80042A2F), L"The object could not be created."},
    {MakeResult(0x80042A37), L"The item was not found."},
    {MakeResult(0x80042A3A), L"The ID is not in the list."},
    {MakeResult(0x80042A5A), L"The item is already present."},
    {MakeResult(0x80042AA6), L"The property is read-only."},
    {MakeResult(0x80042AA8), L"The publication holds too many documents."},
    {MakeResult(0x80042AA9), L"The publication holds too many files."},
};

} // namespace

HRESULT Zrmlibhelper301::ReportBrenlowError(REFCLSID classId, REFIID interfaceId, ULONG message,
                                            const PXArray<SWCharString>& inserts, HRESULT hr) noexcept
{
    ErrorInfo info{hr, {}, message, classId, interfaceId};
    // When there is no memory for the description, the report goes out without one.
    CatchAll([&] {
        SResString text(SResManager::LoadStringW(message));
        for (const SWCharString& insert : inserts)
            text << insert;
        // Assigned last: an exception while the text is built leaves the description empty, and
        // GetCOMError then falls back to its table.
        info.description = text.Text();
    });
    SetErrorInfo(std::move(info));
    return hr;
}

SWCharString VKLib301::GetCOMError(HRESULT hr)
{
    // Info that an earlier failure left under another code must not explain this one, hence the
    // comparison of results.
    if (std::optional<ErrorInfo> info = GetErrorInfo(); info && info->result == hr && !info->description.empty())
        return std::move(info->description);

    const auto* known = std::ranges::find(ERROR_TEXTS, hr, &ErrorText::result);
    wchar_t code[16];
    // "0x", eight digits and the terminator take 11 of the 16 places. E_INVALIDARG gives "An
    // argument is not valid. Error code 0x80070057".
    std::swprintf(code, std::size(code), L"0x%08X", static_cast<ULONG>(hr));
    return Concat({known != std::end(ERROR_TEXTS) ? known->text : L"The operation failed.", L" Error code ", code});
}
