// A new publication of the built module, in a repository with something for each of its lists.
#pragma once

#include "com/Activation.h"
#include "support/Bags.h"
#include "support/Probes.h"
#include "support/Reports.h"
#include "support/TestPlatform.h"

#include <gmock/gmock.h>

inline constexpr LONG REGION = 1000;
inline constexpr LONG SALES = 1100, NORTH = 1101, INTERNS = 1102;
/// Ingrid is in North, which is in Sales, and is an intern. Tomas is in no group.
inline constexpr LONG INGRID = 1200, TOMAS = 1201;
inline constexpr LONG WEEKLY = 1400, MONTHLY = 1401;
inline constexpr LONG FINANCE = 1500, MINE = 1501;
/// Everyone in Sales may view it.
inline constexpr LONG STORED = 1900;

inline constexpr Report NULL_POINTER{E_POINTER, 42505, CLSID_Publication, GUID_NULL};

constexpr Report PublicationReport(HRESULT hr, ULONG message)
{
    return {hr, message, CLSID_Publication, IID_ISPublication};
}

class PublicationFixture : public testing::Test {
protected:
    /// A publication that wraps no object.
    static CComPtr<ISPublication> Uninitialized()
    {
        CComPtr<ISPublication> publication;
        ThrowIfFailed(CoCreateInstance(CLSID_Publication, publication.Out()));
        return publication;
    }

    static BagRef ProcessingOf(ISInfoObject* object)
    {
        return Then(Get(object, &ISInfoObject::get_ProcessingInfo), &ISProcessingSettings::get_Properties).OrThrow();
    }

    TestPlatform m_platform{R"({
        "profiles": [{"id": 1000, "name": "Region"}],
        "groups": [{"id": 1100, "name": "Sales"}, {"id": 1101, "name": "North", "groups": [1100]},
                   {"id": 1102, "name": "Interns"}],
        "users": [{"id": 1200, "name": "ingrid", "groups": [1101, 1102]}, {"id": 1201, "name": "tomas"}],
        "documents": [{"id": 1400, "name": "Weekly"}, {"id": 1401, "name": "Monthly"}],
        "categories": [{"id": 1500, "name": "Finance"}, {"id": 1501, "name": "Mine", "parent": 47}],
        "publications": [{"id": 1900, "name": "Stored", "documents": [1400], "principals": [1102]}],
        "rights": [{"principal": 1100, "object": 1900, "rights": [3]}]
    })"};
    CComPtr<ISPublication> m_publication = InterfaceOf<ISPublication>(m_platform.New(PROGID_PUBLICATION_T));
    CComPtr<ISDesktopPluginEx> m_plugin = InterfaceOf<ISDesktopPluginEx>(m_publication);
    BagRef m_bag = PropertiesOf(m_publication);
};
