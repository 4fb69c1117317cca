// Typed access to an object's properties and to a server's metrics, and the table of a machine's metrics.
//
// An accessor that fails answers nothing or false. It has then reported the failure, and left its text for the
// caller's error page.
#pragma once

#include "api/Administration.h"
#include "api/Repository.h"
#include "api/WebRequest.h"
#include "vklib/Inserts.h"

/// Where the accessors of one caller report.
struct AccessorReport {
    /// The accessor's own name is appended to it.
    std::string_view caller;
    IWASErrorLog* log = nullptr;
    SWCharString errorText;
};

// A getter fails on a value of another type.

std::optional<SWCharString> GetPropString(ISInfoObject* object, std::wstring_view name, AccessorReport& report);
std::optional<LONG> GetPropLong(ISInfoObject* object, std::wstring_view name, AccessorReport& report);
std::optional<bool> GetPropBool(ISInfoObject* object, std::wstring_view name, AccessorReport& report);
/// A text that is no number is not reported.
std::optional<LONG> GetPropStringAsLong(ISInfoObject* object, std::wstring_view name, AccessorReport& report);

bool SetPropString(ISInfoObject* object, std::wstring_view name, std::wstring_view value, AccessorReport& report);
/// Stores the number that the text converts to.
bool SetPropLong(ISInfoObject* object, std::wstring_view name, std::wstring_view value, AccessorReport& report);
bool SetPropBool(ISInfoObject* object, std::wstring_view name, bool value, AccessorReport& report);
bool SetPropLongAsString(ISInfoObject* object, std::wstring_view name, LONG value, AccessorReport& report);

/// The metric converted to a SWCharString, a LONG, a double or a bool.
template <class T>
std::optional<T> GetMetric(ISServerAdmin* server, std::wstring_view name, AccessorReport& report);

// These read the metric's text as a number. A text that is none is not reported.

std::optional<LONG> GetMetricTextAsLong(ISServerAdmin* server, std::wstring_view name, AccessorReport& report);
std::optional<double> GetMetricTextAsDouble(ISServerAdmin* server, std::wstring_view name, AccessorReport& report);

/// The machine that the named server runs on, in the session's locale.
std::optional<Markup> GetMachineMetricsHTML(ISLogonSession* session, std::wstring_view serverName,
                                            AccessorReport& report);
