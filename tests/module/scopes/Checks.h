// Checks that the tests of all the collections share.
#pragma once

#include "api/Access.h"
#include "api/Messages.h"
#include "com/EnumVariant.h"
#include "com/ErrorInfo.h"
#include "support/Probes.h"

/// Takes the thread's error info and checks who reported what.
inline void ExpectReport(ULONG message, REFCLSID classId, REFIID interfaceId)
{
    const std::optional<ErrorInfo> report = GetErrorInfo();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->message, message);
    EXPECT_EQ(report->classId, classId);
    EXPECT_EQ(report->interfaceId, interfaceId);
}

template <class Collection>
auto EnumeratorOf(const CComPtr<Collection>& collection)
{
    return GetInterface<IEnumVARIANT>(Get(collection, &Collection::_NewEnum).OrThrow()).OrThrow();
}

inline std::vector<CComVariant> Drain(IEnumVARIANT* enumerator)
{
    std::vector<CComVariant> values;
    for (CComVariant value; enumerator->Next(1, value.Out(), nullptr) == S_OK;)
        values.push_back(value);
    return values;
}
