// The members of ISInfoObject.
#include "api/Access.h"
#include "repository/bag/BagView.h"
#include "repository/objects/Collection.h"
#include "repository/objects/ObjectViews.h"
#include "repository/schedule/Destination.h"
#include "repository/schedule/ScheduleSettings.h"

namespace repository {
namespace {

constexpr wchar_t PX_MARKED_AS_READ[] = L"PX_MARKED_AS_READ";
constexpr wchar_t PX_SEND_TO_DESTINATION[] = L"PX_SEND_TO_DESTINATION";

} // namespace

// Handing out the bag ends the untouched state for good, as callers can change properties through
// the view.
HRESULT InfoObject::get_Properties(ISPropertyCollection** bag) noexcept
{
    return Answer(bag, [&] { return MakeBagView(Content()); });
}

HRESULT InfoObject::get_Property(BSTR name, VARIANT* value) noexcept
{
    // Looks in the bag without asking what the query selected, so it does not raise the error that
    // the typed getters give for an unselected property.
    return Answer(value, [&] { return ValueIfFound(Content()->Find(BstrView(name))); });
}

HRESULT InfoObject::put_Property(BSTR name, VARIANT value) noexcept
{
    return PlatformCall([&] { Put(BstrView(name), value); });
}

HRESULT InfoObject::get_ID(LONG* id) noexcept
{
    return Answer(id, [&] { return Id(); });
}

HRESULT InfoObject::get_ParentID(LONG* id) noexcept
{
    return Answer(id, [&] { return ParentId(); });
}

HRESULT InfoObject::put_ParentID(LONG id) noexcept
{
    return PlatformCall([&] { Put(WP_PX_PARENTID_W, CComVariant(id)); });
}

HRESULT InfoObject::get_Title(BSTR* title) noexcept
{
    // An untouched object answers from its row, whose name is in UTF-8. Listing titles thus builds
    // no bags.
    return Answer(title, [&] {
        const Identity* identity = UntouchedIdentity();
        return identity ? FromUtf8(identity->name) : Text(WP_PX_NAME_W);
    });
}

HRESULT InfoObject::put_Title(BSTR title) noexcept
{
    return PlatformCall([&] { Put(WP_PX_NAME_W, CComVariant(BstrView(title))); });
}

HRESULT InfoObject::get_Description(BSTR* description) noexcept
{
    // Fails when the query did not select the description; an empty text means that it was
    // selected, or loaded, and is not there.
    return Answer(description, [&] { return Text(WP_PX_DESCRIPTION_W); });
}

HRESULT InfoObject::put_Description(BSTR description) noexcept
{
    return PlatformCall([&] { Put(WP_PX_DESCRIPTION_W, CComVariant(BstrView(description))); });
}

HRESULT InfoObject::get_Keyword(BSTR* keywords) noexcept
{
    return Answer(keywords, [&] { return Text(WP_PX_KEYWORD_W); });
}

HRESULT InfoObject::put_Keyword(BSTR keywords) noexcept
{
    return PlatformCall([&] { Put(WP_PX_KEYWORD_W, CComVariant(BstrView(keywords))); });
}

HRESULT InfoObject::get_MarkedAsRead(VARIANT_BOOL* read) noexcept
{
    // A missing mark counts as unread, also when the query did not select it.
    return Answer(read, [&] { return ToVariantBool(Content()->Long(PX_MARKED_AS_READ).value_or(0) != 0); });
}

HRESULT InfoObject::put_MarkedAsRead(VARIANT_BOOL read) noexcept
{
    // Any value but VARIANT_FALSE counts as true, not just VARIANT_TRUE.
    return PlatformCall([&] { Put(PX_MARKED_AS_READ, CComVariant(read != VARIANT_FALSE)); });
}

HRESULT InfoObject::get_Instance(VARIANT_BOOL* instance) noexcept
{
    return Answer(instance, [&] {
        const Identity* identity = UntouchedIdentity();
        // The comparison with 0 belongs to the bag's branch alone; the row holds the answer
        // already.
        return ToVariantBool(identity ? identity->instance : Content()->Long(WP_PX_INSTANCE_W).value_or(0) != 0);
    });
}

HRESULT InfoObject::get_Locale(LCID* locale) noexcept
{
    return Answer(locale, [] { return PLATFORM_LOCALE; });
}

HRESULT InfoObject::get_Kind(BSTR* kind) noexcept
{
    return Answer(kind, [&] { return m_kind.name; });
}

HRESULT InfoObject::get_ProgID(BSTR* progId) noexcept
{
    // The object of a plug-in stands for the kind that it is named after.
    return Answer(progId, [&] { return m_kind.name == KIND_PLUGIN ? Text(WP_PX_NAME_W) : m_kind.ProgID(); });
}

HRESULT InfoObject::get_ObjectType(LONG* type) noexcept
{
    return Answer(type, [&] { return m_kind.objectType; });
}

HRESULT InfoObject::get_CUID(BSTR* cuid) noexcept
{
    // CUID, GUID and RUID are all derived from the ID in the same way, so the three getters answer
    // the same text.
    return Answer(cuid, [&] { return CuidOf(Id()); });
}

HRESULT InfoObject::get_GUID(BSTR* guid) noexcept
{
    return Answer(guid, [&] { return CuidOf(Id()); });
}

HRESULT InfoObject::get_RUID(BSTR* ruid) noexcept
{
    return Answer(ruid, [&] { return CuidOf(Id()); });
}

HRESULT InfoObject::get_ParentCUID(BSTR* cuid) noexcept
{
    return Answer(cuid, [&] { return CuidOf(ParentObject(ParentId())); });
}

HRESULT InfoObject::Equals(ISInfoObject* other, VARIANT_BOOL* equal) noexcept
{
    // Compares IDs and no content, so a copy made under the same ID is equal to its original,
    // whatever was changed in either.
    return Answer(equal, [&] { return ToVariantBool(Get(other, &ISInfoObject::get_ID).OrThrow() == Id()); });
}

HRESULT InfoObject::get_Parent(ISInfoObject** parent) noexcept
{
    return Answer(parent, [&] {
        // The parent may be in any of the three tables, so all are searched. The ID is a number,
        // so it needs no quoting in the query. The parent is read anew, and does not show unsaved
        // changes made to another object in memory.
        const std::wstring query = L"SELECT * FROM DX_INFOOBJECTS, DX_SYSTEMOBJECTS, DX_APPOBJECTS WHERE PX_ID = " +
                                   std::to_wstring(ParentObject(ParentId()));
        return GetItemAt(RunQuery(m_session, query).OrThrow(), 1).OrThrow();
    });
}

HRESULT InfoObject::get_ParentInfoObjects(ISObjectCollection** collection) noexcept
{
    return Answer(collection, [&] { return ParentCollection(); });
}

HRESULT InfoObject::QueryProperties(VARIANT names) noexcept
{
    return PlatformCall([&] {
        const std::optional<std::wstring> text = AsText(names);
        // An empty text is accepted and loads nothing. A value that gives no text is refused with
        // a type mismatch, and the object stays as it was.
        if (text)
            LoadProperties(*text);
        return text ? S_OK : DISP_E_TYPEMISMATCH;
    });
}

HRESULT InfoObject::get_Picture(QvPictureType type, VARIANT* picture) noexcept
{
    return PlatformCall([&] {
        // Both accepted types get the same picture, that of the kind.
        if (!picture || (type != qvPictureGif && type != qvPictureLargeGif))
            return E_INVALIDARG;
        // Made before the caller's variant is cleared, so that a failure here leaves the old value
        // in place. Clearing frees that old value, so the caller has to pass an initialised
        // variant.
        CComVariant gif = CComVariant::Bytes(PictureOf(m_kind));
        RETURN_IF_FAILED(VariantClear(picture));
        *picture = gif.Detach();
        return S_OK;
    });
}

HRESULT InfoObject::get_Files(ISFiles** files) noexcept
{
    return Answer(files, [&] { return MakeFiles(PathOf(WP_PX_FILES_W)); });
}

HRESULT InfoObject::get_SchedulingInfo(ISScheduleSettings** schedule) noexcept
{
    // Like the other views made from PathOf, it builds the bag and fails if the query did not
    // select the property.
    return Answer(schedule, [&] { return MakeScheduleSettings(PathOf(WP_PX_SCHEDULEINFO_W)); });
}

HRESULT InfoObject::get_SendToDestination(ISDestination** destination) noexcept
{
    return Answer(destination, [&] { return MakeDestination(PathOf(PX_SEND_TO_DESTINATION)); });
}

HRESULT InfoObject::get_ProcessingInfo(ISProcessingSettings** processing) noexcept
{
    return Answer(processing, [&] { return MakeProcessingSettings(PathOf(WP_PX_PROCESSINFO_W)); });
}

HRESULT InfoObject::get_SecurityInfo(ISSecuritySettings** security) noexcept
{
    // Takes the object rather than a path, unlike its neighbours.
    return Answer(security, [&] { return MakeSecuritySettings(*this); });
}

HRESULT InfoObject::get_PluginInterface(BSTR /*name*/, IDispatch** face) noexcept
{
    // The name is ignored: an object without a plug-in answers itself for whatever is asked.
    return Answer(face, [&] { return CComPtr(this); });
}

// Only plug-ins have actions and pages.

HRESULT InfoObject::get_Actions(IUnknown** actions) noexcept
{
    // The lambda only throws, so its return type has to be spelled out; it would be deduced as
    // void.
    return Answer(actions, []() -> CComPtr<IUnknown> { throw ComError(E_NOTIMPL); });
}

HRESULT InfoObject::DoAction(LONG /*windowHandle*/, LONG /*actionId*/, VARIANT /*argument*/) noexcept
{
    return PlatformCall([] { return E_NOTIMPL; });
}

HRESULT InfoObject::DoHTMLAction(IWASRequest* /*request*/, LONG /*actionId*/, BSTR /*submitData*/) noexcept
{
    return PlatformCall([] { return E_NOTIMPL; });
}

HRESULT InfoObject::get_IsDirty(VARIANT_BOOL* dirty) noexcept
{
    // An untouched object is clean without building its bag. One whose bag was merely read is
    // compared with its baseline, and is clean too if nothing differs.
    return Answer(dirty, [&] { return ToVariantBool(!IsUntouched() && !PendingChange().IsEmpty()); });
}

HRESULT InfoObject::Save() noexcept
{
    // The first list holds what to store, the second what to delete.
    return PlatformCall([&] { Commit(*m_session, CommitMode::Plain, {this}, {}); });
}

HRESULT InfoObject::DeleteNow() noexcept
{
    // Deletes by a commit of its own, at once. The object is not in the list to store, so its
    // pending edits are not saved.
    return PlatformCall([&] { Commit(*m_session, CommitMode::Plain, {}, {this}); });
}

LONG InfoObject::ParentId()
{
    const Identity* identity = UntouchedIdentity();
    // Follows the bag once there is one, so a parent that was set but not yet saved is answered.
    return identity ? identity->parent : Required(Content()->Long(WP_PX_PARENTID_W));
}

std::wstring InfoObject::Text(std::wstring_view name)
{
    return ContentWith(name)->Text(name).value_or(L"");
}

/// A property that is there keeps its flags.
void InfoObject::Put(std::wstring_view name, const VARIANT& value)
{
    if (name.empty())
        throw ComError(E_INVALIDARG);
    // Does not ask for the property to have been selected, so an unselected one can be written.
    // The commit then has no read value to compare it with.
    const BagPtr content = Content();
    // Writing through the handle replaces the value of the existing property; only a new one is
    // put with what PropertyFrom gives it.
    if (const Bag::Handle property = content->HandleOf(name))
        content->Write(property, PropertyFrom(name, value));
    else
        content->Put(PropertyFrom(name, value));
}

} // namespace repository
