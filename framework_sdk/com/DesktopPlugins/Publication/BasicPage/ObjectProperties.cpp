#include "BasicPage/ObjectProperties.h"

#include <algorithm>

namespace {

constexpr LONG UNSHOWN_FOLDERS[] = {4, 43, 95, 96, 97, 98, SEC_ID_APPLICATIONS_FOLDER};

Result<PathLevel> ReadLevel(ISPropertyCollection* path, LONG level)
{
    const auto read = [&](std::wstring_view name) {
        return GetPropBagValueByName(path, Concat({name, SWCharStringConv::ToString(level)}));
    };
    const Result<CComVariant> name = read(WP_PX_FOLDER_NAME_W);
    if (!name)
        return {name.hr};
    const Result<CComVariant> id = read(WP_PX_FOLDER_ID_W);
    if (!id)
        return {id.hr};
    return Success(PathLevel{level, AsLong(id.Value()).value_or(0), AsText(name.Value()).value_or(L""),
                             AsLong(read(WP_PX_FOLDER_OBTYPE_W).Or({})).value_or(0)});
}

Result<SWCharString> ReadCategoryPathName(ISInfoObject* category, bool includeSelf)
{
    auto path = ReadFolderPath(category);
    if (!path)
        return {path.hr};
    if (includeSelf) {
        Result<SWCharString> title = Get(category, &ISInfoObject::get_Title);
        if (!title)
            return title;
        path.Value().push_back({.name = std::move(title.Value())});
    }
    return Success(JoinPathNames(path.Value()));
}

} // namespace

Result<CComVariant> GetPropBagValue(ISPropertyCollection* bag, const VARIANT& key)
{
    return Then(Get(bag, &ISPropertyCollection::get_Item, key), &ISPropertyItem::get_Value);
}

Result<CComVariant> GetPropBagValueByName(ISPropertyCollection* bag, std::wstring_view name)
{
    return GetPropBagValue(bag, CComVariant(name));
}

Result<CComPtr<ISPropertyCollection>> GetNamedPropertyBag(ISInfoObject* object, std::wstring_view name)
{
    auto properties = Get(object, &ISInfoObject::get_Properties);
    return properties ? GetNestedBag(properties.Value(), name) : std::move(properties);
}

Result<LONG> GetFolderPathDepth(ISPropertyCollection* path)
{
    const Result<CComVariant> depth = GetPropBagValueByName(path, WP_PX_NUM_FOLDERS_W);
    return Result<LONG>::Of(depth.hr, AsLong(depth.Or({})).value_or(0));
}

Result<std::vector<PathLevel>> ReadFolderPath(ISInfoObject* object)
{
    const auto path = GetNamedPropertyBag(object, WP_PX_PATH_W);
    if (!path)
        return {path.hr};
    const Result<LONG> depth = GetFolderPathDepth(path.Value());
    if (!SVERIFY(SUCCEEDED(depth.hr)))
        return {depth.hr};

    std::vector<PathLevel> levels;
    for (LONG level = depth.Value(); level > 0; --level) {
        Result<PathLevel> entry = ReadLevel(path.Value(), level);
        if (!entry)
            return {entry.hr};
        levels.push_back(std::move(entry.Value()));
    }
    return Success(std::move(levels));
}

std::optional<PathLevel> GetFolderPathEntry(ISPropertyCollection* path, LONG level)
{
    Result<PathLevel> entry = ReadLevel(path, level);
    if (!entry || std::ranges::count(UNSHOWN_FOLDERS, entry.Value().id) != 0)
        return std::nullopt;
    return std::move(entry.Value());
}

SWCharString JoinPathNames(const std::vector<PathLevel>& path)
{
    SWCharString text;
    for (const PathLevel& level : path)
        AppendSeparated(text, L"/", level.name);
    return text;
}

Result<SWCharString> BuildCategoryPathName(const PageContext& page, ISInfoObject* category, bool includeSelf)
{
    Result<SWCharString> name = ReadCategoryPathName(category, includeSelf);
    if (!name)
        page.For("CReportAdminPage::BuildCategoryPathName").ReportResult(name.hr);
    return name;
}
