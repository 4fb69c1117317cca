#include "BasicPage/BasicPage.h"
#include "com/Activation.h"

namespace {

/// The first element of an array of VARIANTs, when that is a 32-bit integer.
std::optional<LONG> FirstNumber(const VARIANT& array)
{
    const auto elements = ElementsOf(array);
    if (!elements || elements->empty() || elements->front().vt != VT_I4)
        return std::nullopt;
    return elements->front().lVal;
}

ExtendedErrorInfo Unexpected(const wchar_t* what, SourceLocation where = SourceLocation::Current())
{
    SAssertFailed("false", {what, where});
    return {};
}

ExtendedErrorInfo DescribeFailedItem(ISSupplementaryErrorInfo* supplement)
{
    const auto code = FirstNumber(Get(supplement, &ISSupplementaryErrorInfo::get_FailureCodes).Or({}));
    if (!code)
        return Unexpected(L"Failure codes in unexpected format");
    auto message = Get(supplement, &ISSupplementaryErrorInfo::get_FailureMessage, *code);
    if (!message)
        return Unexpected(L"Unable to get message for error code");
    const auto item = FirstNumber(Get(supplement, &ISSupplementaryErrorInfo::get_FailedItems).Or({}));
    if (!item)
        return Unexpected(L"Failed items in unexpected format");
    return {std::move(message.Value()), ExtendedErrorInfo::Failure{*code, *item}};
}

} // namespace

ExtendedErrorInfo CBasicPage::GetExtendedErrorInfo()
{
    if (!m_pErrorHelper && !SVERIFY(SUCCEEDED(CoCreateInstance(CLSID_ExtendedErrorHelper, m_pErrorHelper.Out()))))
        return {};
    const auto error = Get(m_pErrorHelper, &ISExtendedErrorHelper::get_Error);
    if (!error)
        return Unexpected(L"Failed to get VantorError interface");

    switch (Get(error.Value(), &VantorError::get_Discriminant).Or({})) {
    case qvErrorMessage:
        return {Get(error.Value(), &VantorError::get_Message).Or({})};
    case qvErrorFailedItems:
        return DescribeFailedItem(
            InterfaceOf<ISSupplementaryErrorInfo>(Get(error.Value(), &VantorError::get_SupplErrInfo).Or({})));
    }
    return Unexpected(L"Unknown error message discriminant type");
}
