#include "adminhelper/CopyMove.h"

#include "BasicPage/RequestText.h"
#include "adminhelper/AdminBasics.h"
#include "common/QueryPager.h"
#include "vklib/ErrorReporter.h"

namespace {

/// What must be unique in a folder. The ProgID is empty where kinds play no part.
struct Claim {
    SWCharString name;
    SWCharString progId;

    friend bool operator<(const Claim& left, const Claim& right)
    {
        return std::tie(left.name, left.progId) < std::tie(right.name, right.progId);
    }
};

const wchar_t* TableName(ObjectTable table)
{
    if (table == ObjectTable::SystemObjects)
        return L"DX_SYSTEMOBJECTS";
    return table == ObjectTable::AppObjects ? L"DX_APPOBJECTS" : L"DX_INFOOBJECTS";
}

/// Every name that is made from a wanted one contains it, so these are all the objects that can be in the way.
SWCharString RivalsQuery(const std::vector<Claim>& wanted, bool withKinds, LONG folderId, ObjectTable table)
{
    SWCharString similar;
    for (const Claim& claim : wanted)
        AppendSeparated(similar, L" OR", Concat({L" PX_NAME LIKE '%", LikeValue(claim.name), L"%'"}));
    return Concat({L"select PX_NAME, PX_ID", withKinds ? L", PX_KIND" : L"", L" from ", TableName(table),
                   L" where PX_INSTANCE = 0 AND PX_PARENTID =", SWCharStringConv::ToString(folderId), L" AND (",
                   similar, L")"});
}

PXSet<Claim> ReadTaken(const PageContext& page, ISObjectRepository* repository, SWCharString query, bool withKinds)
{
    PXSet<Claim> taken;
    page.Check(ForEachPage({std::move(query)}, repository, [&](ISObjectCollection* rows) {
        for (ISInfoObject* row : page.Require(GetItems(rows), OnFailure::GenericErrorPage)) {
            taken.Add({page.Require(Get(row, &ISInfoObject::get_Title)),
                       withKinds ? CompleteKindProgID(page.Require(Get(row, &ISInfoObject::get_Kind))) : L""});
        }
        return S_OK;
    }));
    return taken;
}

SWCharString FreeName(const Claim& wanted, NamingMode mode, const PXSet<Claim>& taken)
{
    Claim candidate = wanted;
    if (mode == NamingMode::Copy && taken.Lookup(candidate))
        candidate.name = LoadMessage(MSG_COPY_OF, wanted.name);
    for (LONG counter = 2; taken.Lookup(candidate); ++counter) {
        if (mode == NamingMode::Copy)
            candidate.name = LoadMessage(MSG_NUMBERED_COPY_OF, counter, wanted.name);
        else if (SVerify(mode == NamingMode::Move || mode == NamingMode::Shortcut, "false"))
            candidate.name = Concat({wanted.name, L"(", SWCharStringConv::ToString(counter), L")"});
        else
            break;
    }
    return candidate.name;
}

PXArray<SWCharString> FreeNames(const PageContext& page, NamingMode mode, ISObjectRepository* repository,
                                const std::vector<Claim>& wanted, bool withKinds, LONG folderId, ObjectTable table)
{
    if (wanted.empty())
        return {};
    PXSet<Claim> taken = ReadTaken(page, repository, RivalsQuery(wanted, withKinds, folderId, table), withKinds);
    PXArray<SWCharString> names;
    for (const Claim& claim : wanted) {
        const SWCharString name = FreeName(claim, mode, taken);
        taken.Add({name, claim.progId});
        names.Add(name);
    }
    return names;
}

CComPtr<ISInfoObject> CopyInto(const PageContext& page, ISObjectCollection* copies, ISInfoObject* object)
{
    auto copy = Get(copies, &ISObjectCollection::Copy, object, qvCopyNewObject);
    if (!copy)
        page.End(WriteCOMErrorPage(page.Writer(), page.ReportResult(copy.hr)));
    return std::move(copy.Value());
}

void PutUnder(const PageContext& page, ISInfoObject* object, LONG parentId)
{
    for (const wchar_t* name : {WP_PX_PARENTID_W, WP_PX_PARENT_FOLDER_W})
        page.Check(object->put_Property(CComBSTR(name), CComVariant(parentId)));
}

} // namespace

PXArray<SWCharString> GetCopyMoveNames(const PageContext& page, NamingMode mode, ISObjectRepository* repository,
                                       const PXArray<SWCharString>& names, LONG folderId, ObjectTable table)
{
    std::vector<Claim> wanted;
    for (const SWCharString& name : names)
        wanted.push_back({name});
    return FreeNames(page.For("GetCopyMoveNames"), mode, repository, wanted, false, folderId, table);
}

PXArray<SWCharString> GetCopyMoveNamesWithTypeConsideration(const PageContext& page, NamingMode mode,
                                                            ISObjectRepository* repository,
                                                            const PXArray<SWCharString>& items, LONG folderId,
                                                            ObjectTable table)
{
    std::vector<Claim> wanted;
    for (const SWCharString& item : items) {
        const std::size_t mark = item.rfind(L'?');
        wanted.push_back(
            {item.substr(0, mark), mark == SWCharString::npos ? L"" : CompleteKindProgID(item.substr(mark + 1))});
    }
    return FreeNames(page.For("GetCopyMoveNamesWithTypeConsideration"), mode, repository, wanted, true, folderId,
                     table);
}

void DoHTMLFolderCopy(const PageContext& caller, LONG folderId, LONG objectId, ISInfoObject* object,
                      ISObjectCollection* children, ISObjectCollection* objectCopies, ISObjectCollection* childCopies,
                      ISObjectRepository* repository)
{
    const PageContext page = caller.For("DoHTMLFolderCopy");
    const auto idOf = [&](ISInfoObject* of) { return page.Require(Get(of, &ISInfoObject::get_ID)); };

    const CComPtr<ISInfoObject> top = CopyInto(page, objectCopies, object);
    PutUnder(page, top, folderId);
    PXMap<LONG, LONG> copyIds;
    copyIds.SetAt(objectId, idOf(top));

    // A child may come before its parent, so all are copied before any is moved.
    std::vector<CComPtr<ISInfoObject>> copies;
    for (ISInfoObject* child : page.Require(GetItems(children))) {
        copies.push_back(CopyInto(page, childCopies, child));
        copyIds.SetAt(idOf(child), idOf(copies.back()));
    }
    for (ISInfoObject* copy : copies) {
        const CComVariant parent = page.Require(GetProperty(copy, WP_PX_PARENTID_W));
        SVerify(parent.vt == VT_I4, "VV_VT(pid_var) == VT_I4");
        const LONG* parentCopy = copyIds.Find(AsLong(parent).value_or(0));
        if (SVerify(parentCopy != nullptr, "false"))
            PutUnder(page, copy, *parentCopy);
    }

    const SWCharString title = page.Require(Get(object, &ISInfoObject::get_Title));
    const auto names =
        GetCopyMoveNames(page, NamingMode::Copy, repository, {title}, folderId, ObjectTable::InfoObjects);
    page.Check(top->put_Title(CComBSTR(names[0])));
}
