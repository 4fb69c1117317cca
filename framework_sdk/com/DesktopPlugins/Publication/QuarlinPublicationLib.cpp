#include "QuarlinPublicationLib.h"

#include "api/Publication.h"

namespace {

using Members = std::vector<MemberInfo>;

Members operator+(Members first, const Members& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

template <class Face>
Members PublicationMembers()
{
    return {
        PropertyGet<&Face::get_ProfileTargets>(L"ProfileTargets", 100, L"The profile targets"),
        PropertyGet<&Face::get_Documents>(L"Documents", 101, L"The IDs of the documents"),
        PropertyGet<&Face::get_Profiles>(L"Profiles", 102, L"The IDs of the profiles"),
        PropertyGet<&Face::get_Principals>(L"Principals", 103, L"The IDs of the users and groups that receive it"),
        PropertyGet<&Face::get_ExcludedPrincipals>(L"ExcludedPrincipals", 104, L"The IDs of those that are left out"),
        PropertyGet<&Face::get_OutputFormat>(L"OutputFormat", 105, L"Output Format"),
        PropertyPut<&Face::put_OutputFormat>(L"OutputFormat", 105, L"Output Format"),
        PropertyGet<&Face::get_Scopes>(L"Scopes", 106, L"The recipients, grouped by their profile values"),
        Method<&Face::RefreshProcessingInfo>(L"RefreshProcessingInfo", 107,
                                             L"Refresh Document processing info into Publication"),
        Method<&Face::Subscribe>(L"Subscribe", 108, L"Makes a user a recipient"),
        Method<&Face::Unsubscribe>(L"Unsubscribe", 109, L"Leaves a user out"),
        Function<&Face::IsSubscribed>(L"IsSubscribed", 110, L"Whether a user is a recipient"),
        PropertyGet<&Face::get_ProfileResolutionType>(L"ProfileResolutionType", 111, L"The resolution type"),
        PropertyPut<&Face::put_ProfileResolutionType>(L"ProfileResolutionType", 111, L"The resolution type"),
        PropertyGet<&Face::get_NoProfileUsers>(L"NoProfileUsers", 112, L"The recipients without a profile value"),
    };
}

/// The generic members are those of the platform's ISInfoObject.
TypeInfo PublicationInterface()
{
    const Members common = {
        PropertyGet<&ISPublication::get_Files>(L"Files", 12, L"get info object's associated files"),
        PropertyGet<&ISPublication::get_CorporateCategories>(L"CorporateCategories", 350,
                                                             L"Parent corporate categories returned as IDs."),
        PropertyGet<&ISPublication::get_PersonalCategories>(L"PersonalCategories", 351,
                                                            L"Parent personal categories returned as IDs."),
    };
    return {ISPublication::iid, L"ISPublication", L"Interface ISPublication",
            common + PublicationMembers<ISPublication>(), TypeReference{ISInfoObject::library, ISInfoObject::iid}};
}

/// The help texts in which the collections differ.
struct CollectionHelp {
    std::wstring_view next;
    std::wstring_view item;
    std::wstring_view clone = L"Create a copy of the propertues collection";
};

constexpr CollectionHelp ID_HELP = {
    L"Get id of the next id in the collection. Multiple ids can be retrieved in the same call",
    L"Returns a id based on its ordinal position."};
constexpr std::wstring_view NEXT_ITEM_HELP =
    L"Get id of the next item in the collection. Multiple items can be retrieved in the same call";
constexpr std::wstring_view CLEAR_HELP = L"Clear all items from the collection.";

template <class Face>
Members CollectionMembers(const CollectionHelp& help)
{
    return {
        Method<&Face::Next>(L"Next", 0x60020000, help.next).Restricted(),
        Method<&Face::Reset>(L"Reset", 0x60020001, L"Reset collection enumerator to the beginning of the collection")
            .Restricted(),
        Method<&Face::Skip>(L"Skip", 0x60020002, L"Skip items in the collections").Restricted(),
        Function<&Face::Clone>(L"Clone", 0x60020003, help.clone).Restricted(),
        PropertyGet<&Face::get_Count>(L"Count", 0x60020004, L"Returns the size of the collection"),
        PropertyGet<&Face::get_Item>(L"Item", DISPID_VALUE, help.item).Optional(1),
        Function<&Face::_NewEnum>(L"_NewEnum", DISPID_NEWENUM, L"VB Enumerator for the collection").Restricted(),
    };
}

TypeInfo ProfileTargetInterface()
{
    using Face = ISPublicationProfileTarget;
    const Members members = {
        PropertyGet<&Face::get_ProfileID>(L"ProfileID", 1, L"Get the profile id"),
        PropertyPut<&Face::put_ProfileID>(L"ProfileID", 1, L"Set the profile id"),
        PropertyGet<&Face::get_TargetID>(L"TargetID", 2, L"Get the document id"),
        PropertyPut<&Face::put_TargetID>(L"TargetID", 2, L"Set the document id"),
        PropertyGet<&Face::get_Variable>(L"Variable", 3, L"Get the variable"),
        PropertyPut<&Face::put_Variable>(L"Variable", 3, L"Set the variable"),
    };
    return {Face::iid, L"ISPublicationProfileTarget", L"Interface ISPublicationProfileTarget", members};
}

TypeInfo ProfileTargetsInterface()
{
    using Face = ISPublicationProfileTargets;
    const CollectionHelp help = {NEXT_ITEM_HELP, L"Returns a profile target object based on its ordinal position."};
    const Members edits = {
        Function<&Face::Add>(L"Add", 1, L"Add a profile target object to the collection"),
        Method<&Face::Delete>(L"Delete", 2,
                              L"Delete a profile target object from the collection.  Index can be an ordinal position"),
        Method<&Face::Clear>(L"Clear", 3, CLEAR_HELP),
    };
    return {Face::iid, L"ISPublicationProfileTargets", L"Interface ISPublicationProfileTargets",
            CollectionMembers<Face>(help) + edits};
}

TypeInfo ProfileValueInterface()
{
    using Face = ISProfileValue;
    const Members members = {
        PropertyGet<&Face::get_ProfileID>(L"ProfileID", 1, L"Get the profile id"),
        PropertyPut<&Face::put_ProfileID>(L"ProfileID", 1, L"Set the profile id"),
        PropertyGet<&Face::get_Formula>(L"Formula", 2, L"Get the formula"),
        PropertyPut<&Face::put_Formula>(L"Formula", 2, L"Set the formula"),
    };
    return {Face::iid, L"ISProfileValue", L"Interface ISProfileValue", members};
}

TypeInfo ProfileValuesInterface()
{
    using Face = ISProfileValues;
    const CollectionHelp help = {NEXT_ITEM_HELP, L"Returns a profile value based on its ordinal position."};
    const Members edits = {
        Function<&Face::Add>(L"Add", 1, L"Add a profile object to the collection"),
        Method<&Face::Delete>(L"Delete", 2,
                              L"Delete a profile objectfrom the collection.  Index should be an ordinal position"),
        Method<&Face::Clear>(L"Clear", 3, CLEAR_HELP),
    };
    return {Face::iid, L"ISProfileValues", L"Interface ISProfileValues", CollectionMembers<Face>(help) + edits};
}

TypeInfo ScopeInterface()
{
    const Members members = {
        PropertyGet<&ISScope::get_Principals>(L"Principals", 1, L"Get the principal ids"),
        PropertyGet<&ISScope::get_ProfileValues>(L"ProfileValues", 2, L"Get the profile values"),
    };
    return {ISScope::iid, L"ISScope", L"IID_ISScope  Interface", members};
}

/// Unlike the other collections, it numbers its members from 1 and hides those that are restricted.
TypeInfo ScopesInterface()
{
    using Face = ISScopes;
    const Members members = {
        Method<&Face::Next>(L"Next", 1, L"Get next Scope in the enumeration").Restricted().Hidden(),
        Method<&Face::Reset>(L"Reset", 2, L"Reset enumeration iterator to the beginning").Restricted().Hidden(),
        Method<&Face::Skip>(L"Skip", 3, L"Skip items in the enumeration").Restricted().Hidden(),
        Function<&Face::Clone>(L"Clone", 4, L"Clone the Scopes collection").Restricted().Hidden(),
        PropertyGet<&Face::get_Count>(L"Count", 5, L"Number of Scope items available"),
        PropertyGet<&Face::get_Item>(L"Item", DISPID_VALUE,
                                     L"Get Scope given Index. Index can be ordinal position, or object reference")
            .Optional(1),
        Function<&Face::_NewEnum>(L"_NewEnum", DISPID_NEWENUM, L"Enumerator for the collection").Restricted().Hidden(),
    };
    return {Face::iid, L"ISScopes", L"IID_ISScopes  Interface", members};
}

std::vector<TypeInfo> Interfaces()
{
    return {
        PublicationInterface(),
        {ISPublicationBase::iid, L"ISPublicationBase", L"Interface ISPublicationBase",
         PublicationMembers<ISPublicationBase>()},
        ProfileTargetInterface(),
        ProfileTargetsInterface(),
        ProfileValueInterface(),
        ProfileValuesInterface(),
        ScopeInterface(),
        ScopesInterface(),
        {ISScopePrincipals::iid, L"ISScopePrincipals", L"Interface ISScopePrincipals",
         CollectionMembers<ISScopePrincipals>(ID_HELP)},
        {ISNoProfileUsers::iid, L"ISNoProfileUsers", L"Interface ISNoProfileUsers",
         CollectionMembers<ISNoProfileUsers>({ID_HELP.next, ID_HELP.item, L"Create a copy of the collection"})},
    };
}

/// Several classes are marked as creatable, but only Publication has a class object.
std::vector<CoClassInfo> CoClasses()
{
    const std::vector<IID> publication = {ISPublication::iid, ISDesktopPluginInfo::iid, ISCategoryContent::iid,
                                          ISPublicationBase::iid, ISInfoObject::iid};
    return {
        {CLSID_Publication, L"Publication", L"Publication Class", publication, true},
        {CLSID_PublicationProfileTarget, L"PublicationProfileTarget", L"ProfileTarget Class",
         std::vector{ISPublicationProfileTarget::iid}},
        {CLSID_PublicationProfileTargets, L"PublicationProfileTargets", L"ProfileTargets Class",
         std::vector{ISPublicationProfileTargets::iid}},
        {CLSID_ProfileValue, L"ProfileValue", L"Profile Value Class", {ISProfileValue::iid}},
        {CLSID_ProfileValues, L"ProfileValues", L"Profile values Class", {ISProfileValues::iid}},
        {CLSID_PublicationScope, L"PublicationScope", L"PublicationScope Class", {ISScope::iid}, true},
        {CLSID_PublicationScopes, L"PublicationScopes", L"PublicationScopes Class", {ISScopes::iid}, true},
        {CLSID_ScopePrincipals, L"ScopePrincipals", L"ScopePrincipals Class", {ISScopePrincipals::iid}, true},
        {CLSID_NoProfileUsers, L"NoProfileUsers", L"NoProfileUsers Class", {ISNoProfileUsers::iid}, true},
    };
}

std::vector<EnumInfo> Enums()
{
    const std::vector<EnumConstant> formats = {
        {L"qvOutputFormatFullClient", qvOutputFormatFullClient, L"Full Client"},
        {L"qvOutputFormatPDF", qvOutputFormatPDF, L"PDF format"},
        {L"qvOutputFormatHTML", qvOutputFormatHTML, L"HTML"},
        {L"qvOutputFormatXLS", qvOutputFormatXLS, L"XLS"},
    };
    const std::vector<EnumConstant> resolutions = {
        {L"qvTreeWalk", qvTreeWalk, L"Tree Walk"},
        {L"qvWalkMerge", qvWalkMerge, L"Tree Walk and Merge"},
    };
    return {
        {L"QvOutputFormat", L"Used when setting Output Format Type for scheduling publication", formats},
        {L"QvProfileResolutionType", L"Used to set the way the profile resolution is done on publication", resolutions},
    };
}

} // namespace

const TypeLibrary& QuarlinPublicationLib()
{
    static const TypeLibrary library = {.id = LIBID_QuarlinPublicationLib,
                                        .name = L"QuarlinPublicationLib",
                                        .version = {1, 0},
                                        .locale = 0x409,
                                        .help = L"Quarlin Vantor Publication PlugIn 11.5",
                                        .interfaces = Interfaces(),
                                        .coclasses = CoClasses(),
                                        .enums = Enums()};
    return library;
}
