#include "common/EnumImplBase.h"

#include "api/Constants.h"
#include "api/Messages.h"
#include "vklib/ErrorReporter.h"

SWCharString MakeIDName(LONG id)
{
    return L'#' + SWCharStringConv::ToString(id);
}

HRESULT EnumImplBase::ReportError(HRESULT hr, ULONG message, const std::optional<SWCharString>& insert) const
{
    PXArray<SWCharString> inserts;
    if (insert)
        inserts.Add(*insert);
    return ReportBrenlowError(m_classId, m_interfaceId, message, inserts, hr);
}

HRESULT EnumImplBase::ReportNotFound(const VARIANT& index, SourceLocation where) const
{
    const std::optional<SWCharString> text = AsText(index);
    SVerify(text.has_value(), "SUCCEEDED(varIndex.ChangeType(VT_BSTR))", where);
    return ReportError(E_ITEM_NOT_FOUND, MSG_ITEM_NOT_FOUND, text);
}

CComVariant EnumImplBase::PlainIndex(const VARIANT& index)
{
    CComVariant plain;
    ThrowIfFailed(VariantCopyInd(&plain, &index));
    if (plain.vt == VT_EMPTY || plain.vt == VT_ERROR)
        return CComVariant(LONG{1});
    return plain;
}

std::optional<std::size_t> EnumImplBase::IndexOfOrdinal(std::optional<LONG> ordinal, std::size_t count) noexcept
{
    if (!ordinal || *ordinal < 1 || static_cast<std::size_t>(*ordinal) > count)
        return std::nullopt;
    return static_cast<std::size_t>(*ordinal) - 1;
}

void EnumImplBase::AddIDName(std::size_t index, LONG id)
{
    AddTextName(index, MakeIDName(id));
}

void EnumImplBase::AddTextName(std::size_t index, std::wstring_view name)
{
    m_names.SetAt(SWCharMapStringCI(name), index);
}

std::optional<std::size_t> EnumImplBase::LookupName(std::wstring_view name) const
{
    const std::size_t* index = m_names.Find(SWCharMapStringCI(name));
    return index ? std::optional(*index) : std::nullopt;
}

void EnumImplBase::ShiftNameIndexes(std::size_t removed) noexcept
{
    for (auto next = m_names.begin(); next != m_names.end();) {
        auto& [name, index] = *next++;
        if (index == removed)
            m_names.Remove(name);
        else if (index > removed)
            --index;
    }
}
