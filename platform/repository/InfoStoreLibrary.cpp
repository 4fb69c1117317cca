/*
 * Describes the repository's interfaces to scripts as tables of members. Each function in the
 * unnamed namespace builds the entry of one interface: its ID, name, help text, and members with
 * their dispatch IDs. InfoStoreLibrary gathers these entries into one library on its first call
 * and hands out the same library from then on. Dispatch IDs are part of the contract with callers,
 * which may keep them, so a published number should not change its meaning.
 */
#include "repository/InfoStoreLibrary.h"

#include "api/Repository.h"
#include "api/Scheduling.h"
#include "api/WebRequest.h"

namespace repository {
namespace {

// Reading and writing a property share one ID, as 5 does for Title, because an automation call
// says separately which of the two it wants. IDs 1 to 34 are taken without a gap, so the next free
// one is 35. A property without a PropertyPut entry, such as ID, is described as read-only.
TypeInfo InfoObject()
{
    using I = ISInfoObject;
    return {I::iid,
            L"ISInfoObject",
            L"An object of the repository",
            {
                PropertyGet<&I::get_Properties>(L"Properties", 1),
                PropertyGet<&I::get_Property>(L"Property", 2),
                PropertyPut<&I::put_Property>(L"Property", 2),
                PropertyGet<&I::get_ID>(L"ID", 3),
                PropertyGet<&I::get_ParentID>(L"ParentID", 4),
                PropertyPut<&I::put_ParentID>(L"ParentID", 4),
                PropertyGet<&I::get_Title>(L"Title", 5),
                PropertyPut<&I::put_Title>(L"Title", 5),
                PropertyGet<&I::get_Description>(L"Description", 6),
                PropertyPut<&I::put_Description>(L"Description", 6),
                PropertyGet<&I::get_Instance>(L"Instance", 7),
                PropertyGet<&I::get_Locale>(L"Locale", 8),
                PropertyGet<&I::get_Actions>(L"Actions", 9),
                PropertyGet<&I::get_ParentInfoObjects>(L"ParentInfoObjects", 10),
                PropertyGet<&I::get_Picture>(L"Picture", 11),
                PropertyGet<&I::get_Files>(L"Files", 12),
                Method<&I::DoAction>(L"DoAction", 13).Optional(1),
                Method<&I::QueryProperties>(L"QueryProperties", 14),
                PropertyGet<&I::get_SchedulingInfo>(L"SchedulingInfo", 15),
                PropertyGet<&I::get_ProcessingInfo>(L"ProcessingInfo", 16),
                PropertyGet<&I::get_SecurityInfo>(L"SecurityInfo", 17),
                PropertyGet<&I::get_PluginInterface>(L"PluginInterface", 18).Optional(1),
                Method<&I::DoHTMLAction>(L"DoHTMLAction", 19).Hidden(),
                Function<&I::Equals>(L"Equals", 20),
                PropertyGet<&I::get_CUID>(L"CUID", 21),
                PropertyGet<&I::get_GUID>(L"GUID", 22),
                PropertyGet<&I::get_RUID>(L"RUID", 23),
                PropertyGet<&I::get_ParentCUID>(L"ParentCUID", 24),
                PropertyGet<&I::get_ProgID>(L"ProgID", 25),
                PropertyGet<&I::get_ObjectType>(L"ObjectType", 26),
                PropertyGet<&I::get_Keyword>(L"Keyword", 27),
                PropertyPut<&I::put_Keyword>(L"Keyword", 27),
                PropertyGet<&I::get_Parent>(L"Parent", 28),
                Method<&I::Save>(L"Save", 29),
                Method<&I::DeleteNow>(L"DeleteNow", 30),
                PropertyGet<&I::get_SendToDestination>(L"SendToDestination", 31),
                PropertyGet<&I::get_Kind>(L"Kind", 32),
                PropertyGet<&I::get_IsDirty>(L"IsDirty", 33),
                PropertyGet<&I::get_MarkedAsRead>(L"MarkedAsRead", 34),
                PropertyPut<&I::put_MarkedAsRead>(L"MarkedAsRead", 34),
            }};
}

// DISPID_VALUE, which is 0, marks the default member: a script that uses the item itself where a
// value is expected gets Value. Name, Flags and Properties have no put entry and can only be read.
TypeInfo PropertyItem()
{
    using I = ISPropertyItem;
    return {I::iid,
            L"ISPropertyItem",
            L"One property of a bag",
            {
                PropertyGet<&I::get_Value>(L"Value", DISPID_VALUE),
                PropertyPut<&I::put_Value>(L"Value", DISPID_VALUE),
                PropertyGet<&I::get_Name>(L"Name", 1),
                PropertyGet<&I::get_Flags>(L"Flags", 2),
                PropertyGet<&I::get_Properties>(L"Properties", 3),
            }};
}

// Item is the default member, so a script may write bag(key) for bag.Item(key). Unlike the table
// of ISObjectRelativeIDs, this one has no _NewEnum, so it offers For Each no enumerator.
TypeInfo PropertyCollection()
{
    using I = ISPropertyCollection;
    return {I::iid,
            L"ISPropertyCollection",
            L"A bag of named values",
            {
                PropertyGet<&I::get_Item>(L"Item", DISPID_VALUE),
                PropertyGet<&I::get_Count>(L"Count", 1),
                Function<&I::Add>(L"Add", 2).Optional(1),
                Method<&I::Delete>(L"Delete", 3),
            }};
}

// For Each asks for DISPID_NEWENUM, whatever the member is called, so _NewEnum must keep that ID.
// Members marked hidden still occupy their numbers: 5, 6 and 7 are not free for new ones.
TypeInfo ObjectRelativeIDs()
{
    using I = ISObjectRelativeIDs;
    return {I::iid,
            L"ISObjectRelativeIDs",
            L"The IDs of the objects that an object is related to",
            {
                PropertyGet<&I::get_Item>(L"Item", DISPID_VALUE).Optional(1),
                PropertyGet<&I::get_Count>(L"Count", 1),
                Method<&I::Add>(L"Add", 2),
                Method<&I::Delete>(L"Delete", 3),
                Method<&I::Clear>(L"Clear", 4),
                Method<&I::Reset>(L"Reset", 5).Hidden(),
                Method<&I::Skip>(L"Skip", 6).Hidden(),
                Function<&I::Clone>(L"Clone", 7).Hidden(),
                PropertyGet<&I::_NewEnum>(L"_NewEnum", DISPID_NEWENUM).Restricted(),
            }};
}

// The numbers 1 to 4 stand for other members in ISInfoObject. An ID has a meaning only together
// with its interface, so each table may start again at 1.
TypeInfo DesktopPluginInfo()
{
    using I = ISDesktopPluginInfo;
    return {I::iid,
            L"ISDesktopPluginInfo",
            L"What a plug-in says of its kind",
            {
                PropertyGet<&I::get_Category>(L"Category", 1),
                PropertyGet<&I::get_HasFileTypes>(L"HasFileTypes", 2),
                PropertyGet<&I::get_FileTypes>(L"FileTypes", 3),
                PropertyGet<&I::get_LocalizedName>(L"LocalizedName", 4),
            }};
}

// Both entries are for reading only, so the description lets a script fetch either property but
// not assign to it.
TypeInfo CategoryContent()
{
    using I = ISCategoryContent;
    return {I::iid,
            L"ISCategoryContent",
            L"An object that can be filed in categories",
            {
                PropertyGet<&I::get_CorporateCategories>(L"CorporateCategories", 1),
                PropertyGet<&I::get_PersonalCategories>(L"PersonalCategories", 2),
            }};
}

// As an interface of its own, it can be absent from an object; a COM caller finds out with
// QueryInterface before it calls the method.
TypeInfo VersionedInfoObject()
{
    using I = ISVersionedInfoObject;
    return {I::iid,
            L"ISVersionedInfoObject",
            L"An object that can be brought up to the current layout",
            {Method<&I::UpdateInfoObject>(L"UpdateInfoObject", 1)}};
}

} // namespace

const TypeLibrary& InfoStoreLibrary()
{
    // Built once, on the first call, even if several threads arrive together, and kept until the
    // process ends, so callers may hold on to the reference. An interface reaches scripts through
    // this library only if its function is listed under interfaces. The initializers must stay in
    // the order in which TypeLibrary declares its members.
    static const TypeLibrary library{
        .id = LIBID_QuarlinInfoStoreLib,
        .name = L"QuarlinInfoStoreLib",
        .version = {11, 5},
        .locale = 0,
        .help = L"The objects of the Vantor repository",
        .interfaces = {InfoObject(), PropertyItem(), PropertyCollection(), ObjectRelativeIDs(), DesktopPluginInfo(),
                       CategoryContent(), VersionedInfoObject()},
    };
    return library;
}

} // namespace repository
