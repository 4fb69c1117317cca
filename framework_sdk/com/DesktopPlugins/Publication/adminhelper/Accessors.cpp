#include "adminhelper/Accessors.h"

#include "adminhelper/AdminBasics.h"
#include "vklib/ErrorReporter.h"
#include "vklib/Locale.h"

namespace {

/// How a C++ type travels in a VARIANT.
template <class T>
struct Carried;

template <>
struct Carried<SWCharString> {
    static constexpr VARTYPE type = VT_BSTR;
    static constexpr auto read = AsText;
};

template <>
struct Carried<LONG> {
    static constexpr VARTYPE type = VT_I4;
    static constexpr auto read = AsLong;
};

template <>
struct Carried<double> {
    static constexpr VARTYPE type = VT_R8;
    static constexpr auto read = AsDouble;
};

template <>
struct Carried<bool> {
    static constexpr VARTYPE type = VT_BOOL;
    static constexpr auto read = AsBool;
};

void Report(AccessorReport& report, const char* accessor, SWCharString text,
            SourceLocation where = SourceLocation::Current())
{
    report.errorText = std::move(text);
    ReportAdminError(report.log, std::string(report.caller) + accessor, report.errorText, where);
}

bool Succeeded(HRESULT hr, AccessorReport& report, const char* accessor,
               SourceLocation where = SourceLocation::Current())
{
    if (FAILED(hr))
        Report(report, accessor, GetCOMError(hr), where);
    return SUCCEEDED(hr);
}

template <class T>
std::optional<T> GetTyped(ISInfoObject* object, std::wstring_view name, AccessorReport& report, const char* accessor)
{
    const auto property = GetProperty(object, name);
    if (!Succeeded(property.hr, report, accessor))
        return std::nullopt;
    if (!SVerify(property.Value().vt == Carried<T>::type, "FALSE")) {
        Report(report, accessor, LoadMessage(MSG_WRONG_PROPERTY_TYPE, name));
        return std::nullopt;
    }
    return Carried<T>::read(property.Value());
}

bool Set(ISInfoObject* object, std::wstring_view name, const VARIANT& value, AccessorReport& report,
         const char* accessor)
{
    return Succeeded(object->put_Property(CComBSTR(name), value), report, accessor);
}

template <class Number>
std::optional<Number> Parse(const std::optional<SWCharString>& text)
{
    return text ? SWCharStringConv::FromString<Number>(*text) : std::nullopt;
}

std::optional<CComVariant> GetMetricAs(VARTYPE type, ISServerAdmin* server, std::wstring_view name,
                                       AccessorReport& report, const char* accessor)
{
    auto metric = Get(server, &ISServerAdmin::get_Metric, CComBSTR(name));
    if (!Succeeded(metric ? metric.Value().ChangeType(type) : metric.hr, report, accessor))
        return std::nullopt;
    return std::move(metric.Value());
}

constexpr char MACHINE_METRICS[] = "::GetMachineMetricsHTML";

struct MachineMetrics {
    SWCharString machine;
    SWCharString system;
    double memoryKilobytes = 0;
    LONG processors = 0;
    SWCharString diskTotal;
    SWCharString diskUsed;
    SWCharString version;
    DATE now = 0;
    DATE started = 0;
};

std::optional<MachineMetrics> ReadMachineMetrics(ISServerAdmin* server, AccessorReport& report)
{
    const auto read = [&]<class T>(std::wstring_view name, T& target) {
        std::optional<T> value = GetMetric<T>(server, name, report);
        if (value)
            target = std::move(*value);
        return value.has_value();
    };
    const auto readDate = [&](std::wstring_view name, DATE& target) {
        const auto value = GetMetricAs(VT_DATE, server, name, report, MACHINE_METRICS);
        if (value)
            target = value->date;
        return value.has_value();
    };

    MachineMetrics metrics;
    const bool complete =
        read(L"ISPROP_GEN_MACHINENAME", metrics.machine) && read(L"ISPROP_GEN_MACH_OSNAME", metrics.system) &&
        read(L"ISPROP_GEN_MACH_MEMORYSIZE", metrics.memoryKilobytes) &&
        read(L"ISPROP_GEN_MACH_CUPQUANTITY", metrics.processors) &&
        read(L"ISPROP_GEN_DISKSPACE_TOTAL", metrics.diskTotal) &&
        read(L"ISPROP_GEN_DISKSPACE_USED", metrics.diskUsed) && read(L"ISPROP_GEN_VERSION", metrics.version) &&
        readDate(L"ISPROP_GEN_CURTIME", metrics.now) && readDate(L"ISPROP_GEN_STARTTIME", metrics.started);
    return complete ? std::optional(std::move(metrics)) : std::nullopt;
}

} // namespace

std::optional<SWCharString> GetPropString(ISInfoObject* object, std::wstring_view name, AccessorReport& report)
{
    return GetTyped<SWCharString>(object, name, report, "::GetPropString");
}

std::optional<LONG> GetPropLong(ISInfoObject* object, std::wstring_view name, AccessorReport& report)
{
    return GetTyped<LONG>(object, name, report, "::GetPropLong");
}

std::optional<bool> GetPropBool(ISInfoObject* object, std::wstring_view name, AccessorReport& report)
{
    return GetTyped<bool>(object, name, report, "::GetPropBool");
}

std::optional<LONG> GetPropStringAsLong(ISInfoObject* object, std::wstring_view name, AccessorReport& report)
{
    return Parse<LONG>(GetPropString(object, name, report));
}

bool SetPropString(ISInfoObject* object, std::wstring_view name, std::wstring_view value, AccessorReport& report)
{
    return Set(object, name, CComVariant(value), report, "::SetPropString");
}

bool SetPropLong(ISInfoObject* object, std::wstring_view name, std::wstring_view value, AccessorReport& report)
{
    constexpr char accessor[] = "::SetPropLong";
    CComVariant number(value);
    return Succeeded(number.ChangeType(VT_I4), report, accessor) && Set(object, name, number, report, accessor);
}

bool SetPropBool(ISInfoObject* object, std::wstring_view name, bool value, AccessorReport& report)
{
    return Set(object, name, CComVariant(value), report, "::SetPropBool");
}

bool SetPropLongAsString(ISInfoObject* object, std::wstring_view name, LONG value, AccessorReport& report)
{
    return SetPropString(object, name, SWCharStringConv::ToString(value), report);
}

template <class T>
std::optional<T> GetMetric(ISServerAdmin* server, std::wstring_view name, AccessorReport& report)
{
    const auto value = GetMetricAs(Carried<T>::type, server, name, report, "::GetMetric");
    return value ? Carried<T>::read(*value) : std::nullopt;
}

template std::optional<SWCharString> GetMetric(ISServerAdmin*, std::wstring_view, AccessorReport&);
template std::optional<LONG> GetMetric(ISServerAdmin*, std::wstring_view, AccessorReport&);
template std::optional<double> GetMetric(ISServerAdmin*, std::wstring_view, AccessorReport&);
template std::optional<bool> GetMetric(ISServerAdmin*, std::wstring_view, AccessorReport&);

std::optional<LONG> GetMetricTextAsLong(ISServerAdmin* server, std::wstring_view name, AccessorReport& report)
{
    return Parse<LONG>(GetMetric<SWCharString>(server, name, report));
}

std::optional<double> GetMetricTextAsDouble(ISServerAdmin* server, std::wstring_view name, AccessorReport& report)
{
    return Parse<double>(GetMetric<SWCharString>(server, name, report));
}

std::optional<Markup> GetMachineMetricsHTML(ISLogonSession* session, std::wstring_view serverName,
                                            AccessorReport& report)
{
    const auto server =
        GetService<ISServerAdmin>(session, serverName, NativeChar_Services::ZRMa_InfoServerGeneralAdmin);
    if (!Succeeded(server.hr, report, MACHINE_METRICS))
        return std::nullopt;
    const std::optional<MachineMetrics> metrics = ReadMachineMetrics(server.Value(), report);
    if (!metrics)
        return std::nullopt;

    const LCID locale = Get(session, &ISLogonSession::get_Locale).Or(LOCALE_USER_DEFAULT);
    const SDateTime now = sicDATEToSDateTime(metrics->now, STimeZone::TZ_UTC);
    const SDateTime started = sicDATEToSDateTime(metrics->started, STimeZone::TZ_UTC);
    const SWCharString memoryBytes = SWCharStringConv::ToString(metrics->memoryKilobytes * 1024, 6);
    return FillTemplate(
        HTML_MACHINE_METRICS, Html(metrics->machine), Html(metrics->system),
        Html(FormatByteSize(metrics->diskTotal, locale)), Html(FormatLocaleInteger(metrics->processors, locale)),
        Html(FormatByteSize(metrics->diskUsed, locale)), Html(SLocale::FormatTime(now, locale, STimeZone::TZ_Local)),
        Html(FormatByteSize(memoryBytes, locale)), Html(metrics->version),
        Html(SLocale::FormatDateTime(started, locale, STimeZone::TZ_Local)));
}
