// The output format and the resolution type, and the bags that they are kept in.
#include "PublicationPlg/PublicationPlg.h"

#include "api/Access.h"
#include "api/Scheduling.h"
#include "common/propbagutil.h"

#include <array>

namespace {

/// The stored name of each QvOutputFormat.
constexpr std::array<std::wstring_view, 4> FORMAT_NAMES = {L"FullClient", L"PDF", L"HTML", L"Excel"};

QvOutputFormat FormatNamed(std::wstring_view name) noexcept
{
    const auto* found = std::ranges::find_if(FORMAT_NAMES, [&](auto known) { return EqualsNoCase(name, known); });
    return found == FORMAT_NAMES.end() ? qvOutputFormatFullClient
                                       : static_cast<QvOutputFormat>(found - FORMAT_NAMES.begin());
}

constexpr auto TraceEnumPtr = [](const auto* value) { return LONG{*value}; };

} // namespace

HRESULT CPublicationPlg::get_OutputFormat(QvOutputFormat* format) noexcept
{
    return GuardedCall("CPublicationPlg::get_OutputFormat", Traced(Out(TraceEnumPtr, format)), [&](Call& call) {
        RETURN_IF_FAILED(CheckCall(call, format, L"Invalid pointer pVal"));
        *format = qvOutputFormatFullClient;
        const BagResult bag = GetPropertySubBag(WP_PX_FORMAT_INFO_W, eProcessingInfo, false);
        if (!bag)
            return UnlessMissing(bag.hr);
        const auto name = GetValue(bag.Value(), WP_PX_FORMAT_W);
        if (!name)
            return UnlessMissing(name.hr);
        *format = FormatNamed(AsText(name.Value()).value_or(L""));
        return S_OK;
    });
}

HRESULT CPublicationPlg::put_OutputFormat(QvOutputFormat format) noexcept
{
    return GuardedCall("CPublicationPlg::put_OutputFormat", Traced(format), [&](Call& call) {
        if (!HasInfoObject())
            return call.WithoutExitLine(E_FAIL);
        const auto index = static_cast<std::size_t>(format);
        if (index >= FORMAT_NAMES.size())
            return ReportError(call.Exit(E_INVALIDARG), MSG_VALUE_OUT_OF_RANGE, IID_ISPublication);
        const BagResult bag = GetPropertySubBag(WP_PX_FORMAT_INFO_W, eProcessingInfo, true);
        RETURN_IF_FAILED(bag.hr);
        return bag.Value()->Add(CComBSTR(WP_PX_FORMAT_W), CComVariant(FORMAT_NAMES[index]), qvPropFlagNone, nullptr);
    });
}

HRESULT CPublicationPlg::get_ProfileResolutionType(QvProfileResolutionType* type) noexcept
{
    return GuardedCall("CPublicationPlg::get_ProfileResolutionType", Traced(Out(TraceEnumPtr, type)), [&](Call& call) {
        RETURN_IF_FAILED(CheckCall(call, type, L"Invalid pointer pVal"));
        auto stored = GetProperty(m_pInfoObject, WP_PX_TYPE_W);
        RETURN_IF_FAILED(stored.hr);
        RETURN_IF_FAILED(stored.Value().ChangeType(VT_I4));
        *type = static_cast<QvProfileResolutionType>(stored.Value().lVal);
        return S_OK;
    });
}

HRESULT CPublicationPlg::put_ProfileResolutionType(QvProfileResolutionType type) noexcept
{
    return GuardedCall("CPublicationPlg::put_ProfileResolutionType", Traced(type), [&](Call& call) {
        if (!HasInfoObject())
            return call.WithoutExitLine(E_FAIL);
        if (type != qvTreeWalk && type != qvWalkMerge)
            return ReportError(call.Exit(E_INVALIDARG), MSG_VALUE_OUT_OF_RANGE, IID_ISPublication);
        return m_pInfoObject->put_Property(CComBSTR(WP_PX_TYPE_W), CComVariant(LONG{type}));
    });
}

BagResult CPublicationPlg::GetPropertySubBag(std::wstring_view name, PropertyBagKind kind, bool create) const
{
    const auto open = [&](const BagResult& root) { return root ? OpenNestedBag(root.Value(), name, create) : root; };
    switch (kind) {
    case eObjectProperties:
        return open(Get(m_pInfoObject, &ISInfoObject::get_Properties));
    case eSchedulingInfo:
        return open(GetSchedulingInfoProperties());
    case eProcessingInfo:
        return open(GetProcessingInfoProperties());
    }
    SAssertFailed("false", L"Not expected enum value: %1", LONG{kind});
    return {E_FAIL};
}

BagResult CPublicationPlg::GetProcessingInfoProperties() const
{
    const auto processing = Get(m_pInfoObject, &ISInfoObject::get_ProcessingInfo);
    SVerify(SUCCEEDED(processing.hr), "pProcessingInfo != NULL");
    return Then(processing, &ISProcessingSettings::get_Properties);
}

BagResult CPublicationPlg::GetSchedulingInfoProperties() const
{
    const auto schedule = Get(m_pInfoObject, &ISInfoObject::get_SchedulingInfo);
    SVerify(SUCCEEDED(schedule.hr), "pSchedulingInfo != NULL");
    return Then(schedule, &ISScheduleSettings::get_Properties);
}
